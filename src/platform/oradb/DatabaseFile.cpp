#include "platform/oradb/DatabaseFile.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/oradb/Session.h"
#include "platform/oradb/WalView.h"

namespace oradb {

namespace {

namespace fs = std::filesystem;

// The catalog row that marks a database whose making finished.
constexpr const char* kMarkSql = "INSERT INTO \"ORADB$OBJECTS\" (kind, name) VALUES ('DATABASE', 'MADE')";

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw core::EDatabaseError("ORA-01157: cannot open the database " + path + ": " + why, 1157);
}

std::string Errno(int e) { return std::strerror(e); }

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
      sqlite3_prepare_v2(db, "SELECT 1 FROM \"ORADB$OBJECTS\" WHERE kind = 'DATABASE' AND name = 'MADE'", -1, &st,
                         nullptr) == SQLITE_OK)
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
// be writing them meanwhile (a commit, a checkpoint, a -wal begun anew), and
// a page read halfway through its writing looks malformed: a reading during
// which either file changed is taken again, a few times before it counts
// when the engine could read it, and for two seconds at most when it could
// not (what a torn page makes of a sound file), or until the process is
// asked to stop.
FileContents Read(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  FileContents c;
  for (int attempt = 0;; ++attempt) {
    const std::vector<long long> before = Stamp(path);
    c = ReadContents(path);
    if (Stamp(path) == before || (c.isDatabase && attempt >= 2) || core::StopRequested() != 0 ||
        std::chrono::steady_clock::now() - start > std::chrono::seconds(2))
      return c;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

// Why the side file of path cannot serve it, or "". *told: the cause says
// what to do itself.
std::string SideFileFault(const std::string& path, const SideFile& side, bool* told) {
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
  *told = true;
  if (::access(file.c_str(), R_OK | W_OK) != 0)
    return "its side file " + file + " cannot be read and written (" + Errno(errno) +
           "); give this user read and write permission on it";
  if (const std::string wal = WalRefusal(file); !wal.empty())
    return "its side file " + file + " has " + wal + "; open the database with the program that wrote it, or name "
           "another file";
  *told = false;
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
    bool told = false;
    const std::string fault = SideFileFault(path, side, &told);
    if (fault.empty()) continue;
    if (told) Refuse(path, fault);
    Refuse(path, fault + "; a database is its three files together: put back the side files that came with " + path +
                     " (" + path + kSideFiles[0].suffix + ", " + path + kSideFiles[1].suffix +
                     "), or name a file that does not exist to make a new database");
  }
}

}  // namespace

void WriteMadeMark(sqlite3* db) {
  char* err = nullptr;
  if (sqlite3_exec(db, kMarkSql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw core::EDatabaseError("ORA-00600: internal error: the database's mark cannot be written: " + msg, 600);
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
  if (const std::string wal = WalRefusal(path); !wal.empty())
    Refuse(path, "it has " + wal + "; open it with the program that wrote it, or name another file");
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

bool MadeWhole(const std::string& path) { return WalRefusal(path).empty() && Read(path).made; }

std::vector<std::string> StrayFiles(const std::string& path) {
  std::vector<std::string> stray;
  for (const std::string& file : DatabaseFiles(path)) {
    std::error_code error;
    if (file != path && fs::exists(file, error)) stray.push_back(file);
  }
  return stray;
}

void RefuseStrayFiles(const std::string& path) {
  std::string stray;
  for (const std::string& file : StrayFiles(path)) stray += (stray.empty() ? "" : ", ") + file;
  if (!stray.empty())
    throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: " + path + " does not exist, but files of a " +
                                   "database of that name do: " + stray + "; remove them or name another file",
                               1501);
}

std::string DatabasePathError(const std::string& option, const std::string& path) {
  std::error_code error;
  const fs::path folder = fs::absolute(path, error).lexically_normal().parent_path();
  if (!fs::is_directory(folder, error)) return option + " " + path + ": the folder " + folder.string() + " does not exist";
  if (!fs::exists(fs::symlink_status(path, error))) return "";
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return option + " " + path + " is a symbolic link to a file that does not exist";
  if (fs::is_directory(status)) return option + " " + path + " is a folder";
  if (!fs::is_regular_file(status)) return option + " " + path + " is not a regular file";
  return "";
}

}  // namespace oradb
