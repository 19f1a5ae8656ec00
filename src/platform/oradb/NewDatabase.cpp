#include "platform/oradb/NewDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/core/Exceptions.h"

namespace oradb {

namespace {

namespace fs = std::filesystem;

// The catalog row that marks a database whose making finished.
constexpr const char* kMarkSql = "INSERT INTO \"ORADB$OBJECTS\" (kind, name) VALUES ('DATABASE', 'MADE')";
constexpr const char* kLockSuffix = "-trava";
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

// What a database file's catalog says: whether it has one, and the mark.
struct CatalogState {
  bool isDatabase = false;  // the engine can read it
  std::string error;        // the engine's words when it cannot
  bool hasCatalog = false;
  bool made = false;
};

CatalogState ReadCatalog(const std::string& path) {
  CatalogState c;
  sqlite3* db = nullptr;
  // Opened without CREATE, and only read: another program's file is left as it is.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* st = nullptr;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    rc = sqlite3_prepare_v2(
        db, "SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND name = 'ORADB$OBJECTS'", -1,
        &st, nullptr);
  }
  if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    c.isDatabase = true;
    c.hasCatalog = sqlite3_column_int(st, 0) > 0;
  } else {
    c.error = db ? sqlite3_errmsg(db) : "cannot open";
  }
  sqlite3_finalize(st);
  st = nullptr;
  if (c.hasCatalog &&
      sqlite3_prepare_v2(db, "SELECT 1 FROM \"ORADB$OBJECTS\" WHERE kind = 'DATABASE' AND name = 'MADE'", -1,
                         &st, nullptr) == SQLITE_OK)
    c.made = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return c;
}

// An exclusive lock on PATH-trava for the making of PATH, waited for up to
// the lock timeout. The lock file is removed by its holder when the making
// ends; a waiter that got the lock of a file already removed tries again.
class MakingLock {
 public:
  MakingLock(const std::string& path, int timeoutMs, const std::function<void()>& checkpoint)
      : path_(path + kLockSuffix) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd_ < 0)
        throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: the lock file " + path_ +
                                       " cannot be made (" + Errno(errno) + ")",
                                   1501);
      while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) Fail("it cannot be locked (" + Errno(errno) + ")");
        if (checkpoint) {
          try {
            checkpoint();
          } catch (...) {
            ::close(fd_);
            throw;
          }
        }
        if (std::chrono::steady_clock::now() >= deadline)
          Fail("another process is making " + path + " and did not finish within " +
               std::to_string(timeoutMs / 1000) + " s; run again when it has ended");
        std::this_thread::sleep_for(kLockPoll);
      }
      struct stat held {
      }, named{};
      if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
          held.st_dev == named.st_dev)
        return;
      ::close(fd_);  // its maker removed it meanwhile: lock the file now under that name
    }
  }
  ~MakingLock() {
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  MakingLock(const MakingLock&) = delete;
  MakingLock& operator=(const MakingLock&) = delete;

 private:
  [[noreturn]] void Fail(const std::string& why) {
    ::close(fd_);
    throw core::EDatabaseError("ORA-00054: resource busy: the database " +
                                   path_.substr(0, path_.size() - std::strlen(kLockSuffix)) +
                                   " is being made by another process: " + why,
                               54);
  }

  std::string path_;
  int fd_ = -1;
};

bool AnyExists(const std::vector<std::string>& files) {
  struct stat st {};
  for (const std::string& f : files)
    if (::lstat(f.c_str(), &st) == 0) return true;
  return false;
}

// A name beside path that no file of a database uses yet.
std::string TemporaryName(const std::string& path) {
  for (int n = 0;; ++n) {
    std::string name = path + "-novo" + std::to_string(::getpid()) + (n > 0 ? "-" + std::to_string(n) : "");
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
    struct stat st {};
    if (::lstat(source[i].c_str(), &st) != 0) continue;
    if (::renameat2(AT_FDCWD, source[i].c_str(), AT_FDCWD, target[i].c_str(), RENAME_NOREPLACE) != 0) {
      const int e = errno;
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        ::renameat2(AT_FDCWD, target[*it].c_str(), AT_FDCWD, source[*it].c_str(), RENAME_NOREPLACE);
      throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: " + source[i] +
                                     " cannot take the name " + target[i] + " (" + Errno(e) + ")",
                                 1501);
    }
    moved.push_back(i);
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
  const CatalogState c = ReadCatalog(path);
  if (!c.isDatabase) Refuse(path, "it is not a database (" + c.error + "); name another file");
  if (!c.hasCatalog)
    Refuse(path,
           "it is a database of another program, not of this system; name another file, or one that does not "
           "exist to make a new database");
  if (!c.made)
    Refuse(path,
           "its making never finished (it was interrupted, or the file comes from an earlier version); "
           "remove it "
           "with its side files (" +
               path + "-integracao, " + path + "-sequencias) and run again to make it anew");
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

std::unique_ptr<Server> OpenFileDatabase(const ServerOptions& options, const NewDatabaseSteps& steps) {
  const std::string& path = options.path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return Server::Open(options);  // Server::Open checks it
  const int timeoutMs = options.busyTimeoutMs >= 0 ? options.busyTimeoutMs : ConfiguredLockTimeoutMs();
  MakingLock lock(path, timeoutMs, steps.checkpoint);
  // Made by another process while this one waited: opened as it is.
  if (::lstat(path.c_str(), &st) == 0) return Server::Open(options);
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
    MoveIntoPlace(temporary, path);
  } catch (...) {
    RemoveDatabaseFiles(temporary);
    throw;
  }
  return Server::Open(options);
}

}  // namespace oradb
