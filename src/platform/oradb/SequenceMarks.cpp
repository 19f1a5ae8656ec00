#include "platform/oradb/SequenceMarks.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Engine.h"
#include "platform/oradb/LockWait.h"

namespace oradb {

namespace {

// Of two positions of a sequence, the one further along its direction.
long long Further(long long a, long long b, long long increment) { return increment > 0 ? std::max(a, b) : std::min(a, b); }

// A statement prepared for one use and finalized on every way out.
struct Statement {
  sqlite3_stmt* st = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
  ~Statement() { sqlite3_finalize(st); }
};

// The file holds a SQLite database (or nothing yet).
bool IsSqliteFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  char head[16] = {};
  in.read(head, sizeof head);
  return in.gcount() == 0 || (in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0);
}

}  // namespace

SequenceMarks::SequenceMarks(const std::string& path, int busyTimeoutMs, std::function<bool()> cancelled)
    : path_(path), timeoutMs_(busyTimeoutMs), cancelled_(std::move(cancelled)) {
  std::map<std::string, long long> legacy;
  if (!IsSqliteFile(path)) {
    std::ifstream in(path);
    std::string name;
    long long mark = 0;
    while (in >> name >> mark) legacy[name] = mark;
    std::remove(path.c_str());
  }
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "cannot open";
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw core::EDatabaseError("ORA-01114: IO error opening the sequence marks " + path + ": " + message, 1114);
  }
  sqlite3_busy_handler(
      db_,
      [](void* self, int count) {
        const auto& marks = *static_cast<const SequenceMarks*>(self);
        return LockWaitTurn(count, marks.timeoutMs_, marks.cancelled_ && marks.cancelled_());
      },
      this);
  try {
    // A mark only needs to survive the process, not the machine: the
    // database itself keeps every value at a clean close.
    Exec("PRAGMA synchronous=OFF");
    Exec("CREATE TABLE IF NOT EXISTS MARCA (SEQUENCIA TEXT PRIMARY KEY, PROXIMO INTEGER NOT NULL)");
    for (const auto& [name, mark] : legacy) {
      Exec("BEGIN IMMEDIATE");
      long long known = 0;
      if (!ReadMark(name, &known)) WriteMark(name, mark);
      Exec("COMMIT");
    }
  } catch (...) {
    // Never opened (a wait given up, the file failing): its connection goes with it.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

SequenceMarks::~SequenceMarks() { sqlite3_close_v2(db_); }

// A wait for another process's lock given up is told as such (cancelled, or
// the lock timeout over), naming the file; any other failure as an IO error.
void SequenceMarks::Fail(const std::string& what, int rc, const std::string& message) const {
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
    if (cancelled_ && cancelled_()) throw core::EDatabaseError(ServerImpl::kCancelledText, 1013);
    throw core::EDatabaseError("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the "
                               "sequence marks " + path_ + " are locked by another process (" + what + ")",
                               54);
  }
  throw core::EDatabaseError("ORA-01114: IO error on the sequence marks " + path_ + " (" + what + "): " + message, 1114);
}

void SequenceMarks::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const int rc = sqlite3_errcode(db_);
    const std::string message = sqlite3_errmsg(db_);
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Fail(sql, rc, message);
  }
}

bool SequenceMarks::ReadMark(const std::string& name, long long* mark) {
  Statement q(db_, "SELECT PROXIMO FROM MARCA WHERE SEQUENCIA = ?1");
  if (q.st == nullptr) Fail("read " + name, sqlite3_errcode(db_), sqlite3_errmsg(db_));
  sqlite3_bind_text(q.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(q.st);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) Fail("read " + name, rc, sqlite3_errmsg(db_));
  *mark = sqlite3_column_int64(q.st, 0);
  return true;
}

void SequenceMarks::WriteMark(const std::string& name, long long mark) {
  Statement q(db_, "INSERT OR REPLACE INTO MARCA (SEQUENCIA, PROXIMO) VALUES (?1, ?2)");
  if (q.st == nullptr) Fail("write " + name, sqlite3_errcode(db_), sqlite3_errmsg(db_));
  sqlite3_bind_text(q.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(q.st, 2, mark);
  if (const int rc = sqlite3_step(q.st); rc != SQLITE_DONE) Fail("write " + name, rc, sqlite3_errmsg(db_));
}

long long SequenceMarks::Reserve(const std::string& name, long long next, long long increment, long long count, long long* end) {
  Exec("BEGIN IMMEDIATE");  // the file's write lock: one process reserves at a time
  try {
    long long mark = 0;
    long long first = ReadMark(name, &mark) ? Further(next, mark, increment) : next;
    *end = first + count * increment;
    WriteMark(name, *end);
    Exec("COMMIT");
    return first;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

long long SequenceMarks::Release(const std::string& name, long long next, long long increment, long long blockEnd) {
  Exec("BEGIN IMMEDIATE");
  try {
    long long mark = 0;
    long long keep = next;
    if (ReadMark(name, &mark)) {
      if (mark == blockEnd) WriteMark(name, next);  // our block is the last reserved: its rest goes back
      else keep = Further(next, mark, increment);
    }
    Exec("COMMIT");
    return keep;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SequenceMarks::Forget(const std::string& name) {
  Statement q(db_, "DELETE FROM MARCA WHERE SEQUENCIA = ?1");
  if (q.st == nullptr) Fail("forget " + name, sqlite3_errcode(db_), sqlite3_errmsg(db_));
  sqlite3_bind_text(q.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  if (const int rc = sqlite3_step(q.st); rc != SQLITE_DONE) Fail("forget " + name, rc, sqlite3_errmsg(db_));
}

}  // namespace oradb
