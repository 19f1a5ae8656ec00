#include "platform/oradb/NewDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/oradb/WalView.h"

namespace oradb {

namespace {

namespace fs = std::filesystem;

// The catalog row that marks a database whose making finished.
constexpr const char* kMarkSql = "INSERT INTO \"ORADB$OBJECTS\" (kind, name) VALUES ('DATABASE', 'MADE')";
constexpr const char* kLockSuffix = "-trava";
constexpr const char* kTemporaryInfix = "-novo";
constexpr auto kLockPoll = std::chrono::milliseconds(20);

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw core::EDatabaseError("ORA-01157: cannot open the database " + path + ": " + why, 1157);
}

std::string Errno(int e) {
  return std::strerror(e);
}

// The folder a database's journals are made in.
std::string FolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// The side files a database of this system keeps beside its main file, each
// with the table its making puts in it first.
struct SideFile {
  const char* suffix;
  const char* table;
};
constexpr SideFile kSideFiles[] = {{"-integracao", "ORADB$LOCK"}, {"-sequencias", "MARCA"}};

bool Exists(const std::string& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0;
}

// path as a URI that opens it read-only and immutable: the engine then takes
// no lock and neither folds a -wal nor replays a hot -journal beside it (the
// view of WalView.h reads the -wal's committed frames itself), so a file it
// reads is left exactly as it was, journals included.
std::string ReadOnlyUri(const std::string& path) {
  std::string uri = path.rfind('/', 0) == 0 ? "file://" : "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + "?immutable=1";
}

// What the engine reads in a file: whether it is a database, its tables and
// (in a main file) the mark of completion.
struct FileContents {
  bool isDatabase = false;  // the engine can read it
  std::string error;        // the engine's words when it cannot
  std::set<std::string> tables;
  bool made = false;
};

// What the engine reads in the file at path, through the view of it with
// its -wal (WalView.h): only read, without a lock.
FileContents ReadContents(const std::string& path) {
  FileContents c;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(ReadOnlyUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           WalViewVfs());
  sqlite3_stmt* st = nullptr;
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table'", -1, &st, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    c.tables.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    rc = SQLITE_OK;
  }
  c.isDatabase = rc == SQLITE_DONE;
  if (!c.isDatabase) c.error = db ? sqlite3_errmsg(db) : "cannot open";
  sqlite3_finalize(st);
  st = nullptr;
  if (c.tables.count("ORADB$OBJECTS") &&
      sqlite3_prepare_v2(db, "SELECT 1 FROM \"ORADB$OBJECTS\" WHERE kind = 'DATABASE' AND name = 'MADE'", -1,
                         &st, nullptr) == SQLITE_OK)
    c.made = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return c;
}

// What changes when a process writes file or its -wal: their identities,
// sizes and times of change.
std::vector<long long> Stamp(const std::string& file) {
  std::vector<long long> stamp;
  for (const std::string& f : {file, file + "-wal"}) {
    struct stat st {};
    if (::stat(f.c_str(), &st) != 0) {
      stamp.push_back(-1);
      continue;
    }
    for (const long long n : {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                              static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                              static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
                              static_cast<long long>(st.st_ctim.tv_nsec)})
      stamp.push_back(n);
  }
  return stamp;
}

// The contents of a file with its -wal, read once, without a lock and
// without writing or copying either. Another process of this system may
// be writing them meanwhile (a commit, a checkpoint, a -wal begun anew), so
// a reading during which either file changed is taken again, a few times
// before it counts, unless the process was asked to stop.
FileContents Read(const std::string& path) {
  FileContents c;
  for (int attempt = 0;; ++attempt) {
    const std::vector<long long> before = Stamp(path);
    c = ReadContents(path);
    if (Stamp(path) == before || attempt == 2 || core::StopRequested() != 0) return c;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

// The process id text at the start of a lock file as its holder writes it
// ("PID\n", PID as a positive number is written), or 0.
pid_t PidIn(const std::string& text) {
  const size_t end = text.find('\n');
  if (end == std::string::npos || end == 0 || end > 9 || text[0] == '0') return 0;
  for (size_t i = 0; i < end; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
  return static_cast<pid_t>(std::stol(text.substr(0, end)));
}

// Whether a process of this id still runs (this process counts as one).
bool ProcessRuns(pid_t pid) {
  return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH;
}

// An exclusive lock on PATH-trava for the making of PATH. Its holder writes
// its process id into the file, so a process that waits in vain can name
// it, and removes the file when it lets go; a waiter that got the lock of a
// file already removed tries again. A lock dies with its process: the file a
// killed holder leaves is taken and removed by the next process, which
// learns from it whose making was cut. A file of that name that is no lock
// of this system (not a regular file, or holding anything but a process
// id) is never locked, written or removed.
class MakingLock {
 public:
  struct NoWait {};

  //! Waits up to timeoutMs, calling checkpoint meanwhile; raises ORA-00054
  //! naming the holder when the time is up, ORA-01501 naming the file when
  //! it is no lock of this system.
  MakingLock(const std::string& path, int timeoutMs, const std::function<void()>& checkpoint)
      : database_(path), path_(path + kLockSuffix) {
    Take(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs), timeoutMs, &checkpoint);
  }
  //! Takes the lock only when no process holds it now (Held says whether).
  MakingLock(const std::string& path, NoWait) : database_(path), path_(path + kLockSuffix) {
    try {
      Take({}, 0, nullptr);
    } catch (const core::EDatabaseError&) {
      // A lock file that cannot be made or locked, or is none, is no leftover this process can clear.
    }
  }
  //! Removes the lock file unless it still names a dead maker whose files
  //! were not cleared (a clearing that failed): the next holder clears them.
  ~MakingLock() {
    if (!Held()) return;
    if (announced_ || previous_ == 0) ::unlink(path_.c_str());
    ::close(fd_);
  }
  MakingLock(const MakingLock&) = delete;
  MakingLock& operator=(const MakingLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  //! The process the lock file named when this one took it: the last
  //! maker, whose making was cut if its files are still there (0: none).
  //! The file keeps naming it until Announce, so a holder killed before it
  //! cleared them leaves them known to the next.
  pid_t Previous() const { return previous_; }
  //! Writes this process's id into the lock file, as the maker from now
  //! on: once the last maker's files are cleared.
  void Announce() {
    announced_ = true;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
      // The id names this process to a waiter and its leftovers to the next holder; the lock holds without it.
    }
  }

 private:
  // checkpoint null: one try, no wait.
  void Take(std::chrono::steady_clock::time_point deadline, int timeoutMs, const std::function<void()>* checkpoint) {
    for (;;) {
      fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd_ < 0)
        throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: the lock file " + path_ +
                                       " cannot be made (" + Errno(errno) + ")",
                                   1501);
      RefuseAnyOtherFile();
      while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
          Fail("the lock file " + path_ + " cannot be locked (" + Errno(errno) + ")");
        if (checkpoint == nullptr) return Release();
        if (*checkpoint) {
          try {
            (*checkpoint)();
          } catch (...) {
            Release();
            throw;
          }
        }
        if (std::chrono::steady_clock::now() >= deadline)
          Fail(Holder() + " is making the database " + database_ + " and did not finish within " +
               Duration(timeoutMs) + "; run again when it has ended");
        std::this_thread::sleep_for(kLockPoll);
      }
      struct stat held {
      }, named{};
      if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
          held.st_dev == named.st_dev) {
        RefuseAnyOtherFile();  // written by someone else while this process waited
        previous_ = PidIn(Text());
        return;
      }
      Release();  // its maker removed it meanwhile: lock the file now under that name
    }
  }

  // The lock file's first bytes: more than a holder ever writes (a
  // process id and a newline) when the file holds more.
  std::string Text() const {
    char text[32] = {};
    const ssize_t n = ::pread(fd_, text, sizeof text, 0);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
  }

  // Raises ORA-01501 when the file open under the lock's name is no lock of
  // this system: a holder leaves it empty or holding its process id only.
  void RefuseAnyOtherFile() {
    struct stat st {};
    std::string why;
    if (::fstat(fd_, &st) != 0)
      why = "it cannot be read (" + Errno(errno) + ")";
    else if (!S_ISREG(st.st_mode))
      why = "it is not a regular file";
    else if (const std::string text = Text(); !text.empty() && (PidIn(text) == 0 || text.find('\n') + 1 != text.size()))
      why = "it holds something other than the process id a making writes";
    if (why.empty()) return;
    Release();
    throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: " + path_ + " stands where the making of " +
                                   database_ + " keeps its lock, and is no lock of this system (" + why +
                                   "); move it away, or name another file",
                               1501);
  }

  // The process the lock file names, as the message says it (one that
  // no longer runs was the last maker, not the holder).
  std::string Holder() const {
    const pid_t pid = PidIn(Text());
    return pid > 0 && ProcessRuns(pid) ? "process " + std::to_string(pid) : "another process";
  }

  static std::string Duration(int ms) {
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
  }

  void Release() {
    ::close(fd_);
    fd_ = -1;
  }

  [[noreturn]] void Fail(const std::string& why) {
    const std::string message = "ORA-00054: resource busy: " + why;
    Release();
    throw core::EDatabaseError(message, 54);
  }

  std::string database_;
  std::string path_;
  int fd_ = -1;
  pid_t previous_ = 0;
  bool announced_ = false;
};

bool AnyExists(const std::vector<std::string>& files) {
  for (const std::string& f : files)
    if (Exists(f)) return true;
  return false;
}

// A name beside path that no file of a database uses yet.
std::string TemporaryName(const std::string& path) {
  for (int n = 0;; ++n) {
    std::string name =
        path + kTemporaryInfix + std::to_string(::getpid()) + (n > 0 ? "-" + std::to_string(n) : "");
    if (!AnyExists(DatabaseFiles(name))) return name;
  }
}

// Renames the files of the database made at from to the names of to, the
// main file last; a rename that fails puts back those already moved. No
// existing file is replaced.
void MoveIntoPlace(const std::string& from, const std::string& to) {
  const std::vector<std::string> source = DatabaseFiles(from), target = DatabaseFiles(to);
  std::vector<size_t> order;
  for (size_t i = 1; i < source.size(); ++i) order.push_back(i);
  order.push_back(0);  // DatabaseFiles lists the main file first
  std::vector<size_t> moved;
  for (size_t i : order) {
    if (!Exists(source[i])) continue;
    if (::renameat2(AT_FDCWD, source[i].c_str(), AT_FDCWD, target[i].c_str(), RENAME_NOREPLACE) != 0) {
      const int e = errno;
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        ::renameat2(AT_FDCWD, target[*it].c_str(), AT_FDCWD, source[*it].c_str(), RENAME_NOREPLACE);
      throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: " + source[i] +
                                     " cannot take the name " + target[i] + " (" + Errno(e) + ")",
                                 1501);
    }
    moved.push_back(i);
    core::StopHereForTest("renamed" + target[i].substr(to.size()));
  }
}

// The number at name[at...] written as std::to_string writes a positive
// one (no sign, no leading zero), or 0 when there is none; at moves past it.
long PositiveAt(const std::string& name, size_t& at) {
  const size_t from = at;
  while (at < name.size() && at - from < 10 && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
  if (at == from || name[from] == '0') return 0;
  return std::stol(name.substr(from, at - from));
}

// The files a making of path under one temporary name left behind.
struct LeftMaking {
  pid_t pid = 0;                   // the making's process
  std::vector<std::string> files;  // those of its files that exist (regular files only)
};

// The temporary databases that makings of path may have left behind, by
// temporary name: files named exactly as a making names them (path-novoPID
// or path-novoPID-N, then a suffix of a database's files), whatever made them.
std::map<std::string, LeftMaking> LeftMakings(const std::string& path) {
  std::map<std::string, LeftMaking> left;
  std::set<std::string> suffixes;
  for (const std::string& file : DatabaseFiles("")) suffixes.insert(file);
  const std::string base = fs::path(path).filename().string();
  const std::string prefix = base + kTemporaryInfix;
  std::error_code error;
  for (fs::directory_iterator it(FolderOf(path), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    size_t at = prefix.size();
    const long pid = PositiveAt(name, at);
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) continue;
    if (at + 1 < name.size() && name[at] == '-' && std::isdigit(static_cast<unsigned char>(name[at + 1]))) {
      ++at;
      if (PositiveAt(name, at) == 0) continue;
    }
    std::error_code kind;
    if (!suffixes.count(name.substr(at)) || !it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    // Named as path is (a relative path stays relative).
    LeftMaking& making = left[path + name.substr(base.size(), at - base.size())];
    making.pid = static_cast<pid_t>(pid);
    making.files.push_back(path + name.substr(base.size()));
  }
  return left;
}

// Whether the files under temporary are what a making of this system left
// when its process died: that process no longer runs, and the lock file
// named it as the last maker (a making writes its id there before it makes
// anything, and the next holder clears its files before it writes its own).
// Files of another name, of a process that runs, or that no lock names are
// no leftovers, whoever made them and whatever they hold.
bool LeftByDeadMaking(const LeftMaking& making, pid_t lockedBy) {
  return making.pid == lockedBy && !ProcessRuns(making.pid);
}

// A making of path killed between its renames: its main file is still under
// the temporary name, whole (renaming begins once the database is closed
// with its mark), while some of its side files already bear the final names
// and none of those names is taken twice.
bool CutBetweenRenames(const std::string& temporary, const std::string& path) {
  const std::vector<std::string> source = DatabaseFiles(temporary), target = DatabaseFiles(path);
  if (Exists(path) || !Exists(source[0])) return false;
  bool moved = false;
  for (size_t i = 1; i < source.size(); ++i) {
    if (!Exists(target[i])) continue;
    if (Exists(source[i])) return false;
    moved = true;
  }
  return moved && Read(source[0]).made;
}

// With the making's lock held (found naming lockedBy), no process is making
// path: what dead makings of it left is finished when it was cut between its
// renames, else removed.
void ClearLeftMakings(const std::string& path, pid_t lockedBy) {
  for (const auto& [temporary, making] : LeftMakings(path)) {
    if (!LeftByDeadMaking(making, lockedBy)) continue;
    if (CutBetweenRenames(temporary, path)) {
      MoveIntoPlace(temporary, path);
      continue;
    }
    for (const std::string& file : making.files) ::unlink(file.c_str());
  }
}

// Beside an existing database: a lock file and temporary databases of
// makings whose processes ended are removed, when no process holds the lock.
void ClearLeftoversBeside(const std::string& path) {
  if (!Exists(path + kLockSuffix)) return;  // without it no leftover is known as one
  MakingLock lock(path, MakingLock::NoWait{});
  if (!lock.Held()) return;
  ClearLeftMakings(path, lock.Previous());
  lock.Announce();  // cleared: the lock file goes with the lock
}

// Why the side file of path cannot serve it, or "".
std::string SideFileFault(const std::string& path, const SideFile& side) {
  const std::string file = path + side.suffix;
  struct stat link {
  }, st{};
  if (::lstat(file.c_str(), &link) != 0) {
    if (errno == ENOENT) return "its side file " + file + " does not exist";
    return "its side file " + file + " cannot be reached (" + Errno(errno) + ")";
  }
  if (::stat(file.c_str(), &st) != 0)
    return S_ISLNK(link.st_mode) && errno == ENOENT
               ? "its side file " + file + " is a symbolic link to a file that does not exist"
               : "its side file " + file + " cannot be reached (" + Errno(errno) + ")";
  if (!S_ISREG(st.st_mode)) return "its side file " + file + " is not a regular file";
  if (::access(file.c_str(), R_OK | W_OK) != 0)
    return "its side file " + file + " cannot be read and written (" + Errno(errno) +
           "); give this user read and write permission on it";
  if (st.st_size == 0) return "its side file " + file + " is an empty file, not a side file of this system";
  const std::string table = side.table;
  const FileContents c = Read(file);
  if (!c.isDatabase) return "its side file " + file + " is not a database (" + c.error + ")";
  if (!c.tables.count(table)) return "its side file " + file + " is a database of another program";
  return "";
}

// Every side file of path is there and is one of this system.
void CheckSideFiles(const std::string& path) {
  for (const SideFile& side : kSideFiles) {
    const std::string fault = SideFileFault(path, side);
    if (fault.empty()) continue;
    if (fault.find("give this user") != std::string::npos) Refuse(path, fault);
    Refuse(path, fault + "; a database is its three files together: put back the side files that came with " +
                     path + " (" + path + kSideFiles[0].suffix + ", " + path + kSideFiles[1].suffix +
                     "), or name a file that does not exist to make a new database");
  }
}

}  // namespace

void WriteMadeMark(sqlite3* db) {
  char* err = nullptr;
  if (sqlite3_exec(db, kMarkSql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw core::EDatabaseError("ORA-00600: internal error: the database's mark cannot be written: " + msg,
                               600);
  }
}

void CheckDatabaseFile(const std::string& path) {
  struct stat link {
  }, st{};
  if (::lstat(path.c_str(), &link) != 0) Refuse(path, Errno(errno));
  if (::stat(path.c_str(), &st) != 0) {
    if (S_ISLNK(link.st_mode) && errno == ENOENT)
      Refuse(path, "it is a symbolic link to a file that does not exist; name the database file itself");
    Refuse(path, Errno(errno));
  }
  if (!S_ISREG(st.st_mode)) Refuse(path, "it is not a regular file; name a database file");
  if (::access(path.c_str(), R_OK | W_OK) != 0)
    Refuse(path, "it cannot be read and written (" + Errno(errno) +
                     "); give this user read and write permission on it "
                     "and its side files");
  const std::string folder = FolderOf(path);
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    Refuse(path, "its folder " + folder + " cannot be written (" + Errno(errno) +
                     "), and the engine keeps its journals "
                     "there; give this user write permission on the folder");
  if (st.st_size == 0)
    Refuse(path,
           "it is an empty file, not a database; remove it, or name a file that does not exist to make a new "
           "database");
  const FileContents c = Read(path);
  if (!c.isDatabase) Refuse(path, "it is not a database (" + c.error + "); name another file");
  if (!c.tables.count("ORADB$OBJECTS"))
    Refuse(path,
           "it is a database of another program, not of this system; name another file, or one that does not "
           "exist to make a new database");
  if (!c.made)
    Refuse(path,
           "its making never finished (it was interrupted, or the file comes from an earlier version); "
           "remove it "
           "with its side files (" +
               path + "-integracao, " + path + "-sequencias) and run again to make it anew");
  CheckSideFiles(path);
}

void RefuseStrayFiles(const std::string& path) {
  std::string stray;
  for (const std::string& file : DatabaseFiles(path)) {
    std::error_code error;
    if (file != path && fs::exists(file, error)) stray += (stray.empty() ? "" : ", ") + file;
  }
  if (!stray.empty())
    throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: " + path +
                                   " does not exist, but files of a " + "database of that name do: " + stray +
                                   "; remove them or name another file",
                               1501);
}

std::string DatabasePathError(const std::string& option, const std::string& path) {
  std::error_code error;
  const fs::path folder = fs::absolute(path, error).lexically_normal().parent_path();
  if (!fs::is_directory(folder, error))
    return option + " " + path + ": the folder " + folder.string() + " does not exist";
  if (!fs::exists(fs::symlink_status(path, error))) return "";
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return option + " " + path + " is a symbolic link to a file that does not exist";
  if (fs::is_directory(status)) return option + " " + path + " is a folder";
  if (!fs::is_regular_file(status)) return option + " " + path + " is not a regular file";
  return "";
}

void RemoveLeftTemporaryDatabases(const std::string& folder) {
  static std::once_flag once;
  std::call_once(once, [&] {
    std::set<std::string> suffixes;
    for (const std::string& file : DatabaseFiles("")) suffixes.insert(file);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      // oradb-PID-N-M.db and the files named after it (Server::Open names them so).
      const std::string name = it->path().filename().string();
      if (name.rfind("oradb-", 0) != 0) continue;
      size_t at = 6;
      long pid = 0;
      bool whole = true;
      for (int part = 0; part < 3 && whole; ++part) {
        const size_t from = at;
        while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
        if (part == 0 && at > from && at - from < 10) pid = std::stol(name.substr(from, at - from));
        whole = at > from && at < name.size() && name[at] == (part < 2 ? '-' : '.');
        ++at;
      }
      if (!whole || name.compare(at - 1, 3, ".db") != 0 || !suffixes.count(name.substr(at + 2))) continue;
      if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      ::unlink(it->path().c_str());
    }
  });
}

std::unique_ptr<Server> OpenFileDatabase(const ServerOptions& options, const NewDatabaseSteps& steps) {
  const std::string& path = options.path;
  if (Exists(path)) {
    CheckDatabaseFile(path);
    ClearLeftoversBeside(path);
    return Server::Open(options);  // checks it again, as it checks every file it opens
  }
  const int timeoutMs = options.busyTimeoutMs >= 0 ? options.busyTimeoutMs : ConfiguredLockTimeoutMs();
  MakingLock lock(path, timeoutMs, steps.checkpoint);
  core::StopHereForTest("locked");
  ClearLeftMakings(path, lock.Previous());
  lock.Announce();
  // Made by another process while this one waited, or by a making cut between its renames: opened as it is.
  if (Exists(path)) return Server::Open(options);
  RefuseStrayFiles(path);
  const std::string temporary = TemporaryName(path);
  try {
    {
      ServerOptions making = options;
      making.path = temporary;
      auto server = Server::Open(making);
      if (steps.checkpoint) steps.checkpoint();
      if (steps.fill) steps.fill(*server);
      if (steps.checkpoint) steps.checkpoint();
    }  // closed: its journals are folded into its files
    if (steps.checkpoint) steps.checkpoint();
    core::StopHereForTest("made");
    MoveIntoPlace(temporary, path);
  } catch (...) {
    RemoveDatabaseFiles(temporary);
    throw;
  }
  return Server::Open(options);
}

}  // namespace oradb
