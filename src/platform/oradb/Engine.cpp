#include "platform/oradb/Engine.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/oradb/Leftovers.h"
#include "platform/oradb/LockWait.h"
#include "platform/oradb/NewDatabase.h"
#include "platform/oradb/Parser.h"
#include "platform/oradb/ScriptReader.h"

namespace oradb {

namespace {

void ExecOn(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    if (sqlite3_errcode(db) == SQLITE_INTERRUPT) throw core::EDatabaseError(ServerImpl::kCancelledText, 1013);
    throw core::EDatabaseError("ORA-00600: internal error: " + msg, 600);
  }
}

// The wait for another session's or process's write lock: the engine's own
// back-off (sleeps of 1 to 25 ms) for up to the lock timeout, given up at
// once when the caller cancels. count is how often it was called for this
// wait; the sleeps before it are summed from it, as the engine's own handler does.
int WaitForWriteLock(void* server, int count) {
  const auto& s = *static_cast<const ServerImpl*>(server);
  if (count == 0) s.NoteLockWaitBegun();
  return LockWaitTurn(count, s.BusyTimeoutMs(), s.Cancelled());
}

// Every few thousand steps of a running statement: a nonzero answer stops it
// (SQLITE_INTERRUPT).
int StopWhenCancelled(void* server) { return static_cast<const ServerImpl*>(server)->Cancelled() ? 1 : 0; }

//! Runs sql once with texts bound to ?1, ?2, ... and, when given, a number
//! after them; raises ORA-00600 with the engine's message when it fails.
void ExecBound(sqlite3* db, const char* sql, const std::vector<std::string>& texts, std::optional<long long> number = {}) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  int i = 0;
  for (const std::string& t : texts)
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st, ++i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  if (rc == SQLITE_OK && number) rc = sqlite3_bind_int64(st, ++i, *number);
  if (rc == SQLITE_OK) rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  const std::string msg = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) throw core::EDatabaseError("ORA-00600: internal error: " + msg, 600);
}

// One statement of a DDL on the session's connection; a failure raises
// Oracle's error of its cause (the failing row's own error for a CREATE
// TABLE AS SELECT, a name in use), never the engine's bare text.
void RunDdl(SessionImpl& session, const std::string& sql) {
  session.lastFunctionError = 0;
  int rc = sqlite3_exec(session.db(), sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) session.RaiseSqlite(rc, nullptr);
}

// A sequence's next number into the object list, when the row is still the
// sequence's (name and stamp: increment and identity).
constexpr const char* kSaveSequenceSql =
    "UPDATE \"ORADB$OBJECTS\" SET value = ?1 WHERE kind = 'SEQUENCE' AND name = ?2 AND info = ?3";

// The column types a view's row of the object list holds ("type,size,precision,scale;" by column).
void ApplyViewTypes(TableInfo& view, const std::string& info) {
  std::stringstream ss(info);
  std::string item;
  size_t i = 0;
  while (std::getline(ss, item, ';') && i < view.columns.size()) {
    int type = 0, size = 0, prec = 0, scale = 0;
    std::sscanf(item.c_str(), "%d,%d,%d,%d", &type, &size, &prec, &scale);
    Column& c = view.columns[i++];
    c.type = static_cast<ColumnType>(type);
    c.size = size;
    c.precision = prec;
    c.scale = scale;
  }
}

// Whether the engine can read the view on db (its tables are there with the
// columns it names): SQLITE_OK when it can, SQLITE_ERROR when its tables do
// not give what it reads, another code when the engine could not tell
// (busy, an IO error).
int ViewState(sqlite3* db, const std::string& physical) {
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT * FROM main." + QuoteIdent(physical);
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  sqlite3_finalize(st);
  return rc;
}

// Whether the engine can read the view on db (ViewState).
bool ViewReads(sqlite3* db, const std::string& physical) { return ViewState(db, physical) == SQLITE_OK; }

long long ReadCatalogMark(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  long long mark = 0;
  if (sqlite3_prepare_v2(db, ServerImpl::kCatalogMarkSql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    mark = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return mark;
}

// A statement of the catalog's read failed: the engine's code (busy, the
// schema moved under a prepare, an IO error) and its message.
struct CatalogReadFailed {
  int rc;
  std::string message;
};

[[noreturn]] void FailCatalogRead(sqlite3* db) { throw CatalogReadFailed{sqlite3_errcode(db), sqlite3_errmsg(db)}; }

// A query of the catalog's read, finalized on every way out; a failure
// raises CatalogReadFailed.
class CatalogQuery {
 public:
  CatalogQuery(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) FailCatalogRead(db);
  }
  ~CatalogQuery() { sqlite3_finalize(st_); }
  CatalogQuery(const CatalogQuery&) = delete;
  CatalogQuery& operator=(const CatalogQuery&) = delete;
  //! Steps to the next row; false at the end.
  bool Next() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) FailCatalogRead(db_);
    return false;
  }
  std::string Text(int i) const {
    const unsigned char* p = sqlite3_column_text(st_, i);
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  long long Number(int i) const { return sqlite3_column_int64(st_, i); }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// Whether a failed read may succeed when made again: another process held a
// lock, or changed the schema between a prepare and its step.
bool ReadAgainAfter(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_SCHEMA;
}

// The server's own connection runs no Oracle functions of a session.
class AdminHost : public FunctionHost {
 public:
  explicit AdminHost(ServerImpl& s) : server_(s) {}
  double SysDate() override { return WholeSecondDay(server_.Now()); }
  const std::string& UserName() override { return user_; }
  const Nls& SessionNls() override { return nls_; }
  long long NextVal(const std::string& sequence) override { return server_.NextVal(sequence); }
  long long CurrVal(const std::string&) override { throw core::EDatabaseError("ORA-08002: sequence CURRVAL is not yet defined in this session", 8002); }
  core::Variant CallRoutine(const std::string& name, const std::vector<core::Variant>&) override {
    throw core::EDatabaseError("ORA-06550: " + name + " cannot run here", 6550);
  }

 private:
  ServerImpl& server_;
  std::string user_ = "SYS";
  Nls nls_;
};

//! The whole number of setting name, from least to most; fallback when the
//! setting is not given. Any other text raises EDatabaseError.
int NumberSetting(const char* name, const char* unit, long least, long most, int fallback) {
  std::optional<std::string> setting = core::CurrentEnv().GetEnv(name);
  if (!setting || setting->empty()) return fallback;
  char* end = nullptr;
  long value = std::strtol(setting->c_str(), &end, 10);
  if (*end != '\0' || value < least || value > most)
    throw core::EDatabaseError(std::string(name) + " must be a number of " + unit + " from " + std::to_string(least) +
                                   " to " + std::to_string(most) + ", not \"" + *setting + "\"",
                               0);
  return static_cast<int>(value);
}

std::atomic<int> g_tempCounter{0};  // only makes temporary file names unique

// The side files of a database file, named after it (DatabaseFiles).
constexpr const char* kSideFile = "-integracao";
constexpr const char* kMarksFile = "-sequencias";

// The procedures of a package body become routines named
// SCHEMA.PACKAGE.PROCEDURE (the default schema when the name has none). A call runs
// the procedure as an anonymous block in the calling session, its parameters
// declared as variables that take the call's arguments, so the procedure's
// work is part of the caller's statement and transaction.
void AddPackageProcedures(Catalog& catalog, const ast::Stmt& st, const std::string& defaultSchema) {
  std::string package = core::UpperCase(st.name2);
  if (package.find('.') == std::string::npos) package = defaultSchema + "." + package;
  for (const ast::ProcedureDef& p : st.procedures) {
    std::string block = "DECLARE\n";
    for (size_t i = 0; i < p.params.size(); ++i) {
      // A parameter's text type has no size: it takes any text, as a variable of the largest size does.
      std::string type = p.params[i].second;
      const std::string upper = core::UpperCase(type);
      if (upper == "VARCHAR2" || upper == "VARCHAR" || upper == "CHAR" || upper == "NVARCHAR2") type += "(32767)";
      block += "  " + p.params[i].first + " " + type + " := :ARG" + std::to_string(i + 1) + ";\n";
    }
    block += p.body + ";";
    const int count = static_cast<int>(p.params.size());
    catalog.AddRoutine(Routine{package + "." + core::UpperCase(p.name), false, ColumnType::Unknown, count, count,
                               [block, count](RoutineContext& ctx, const std::vector<core::Variant>& args) {
                                 Binds binds;
                                 for (int i = 0; i < count; ++i)
                                   binds.push_back(Bind{"ARG" + std::to_string(i + 1),
                                                        static_cast<size_t>(i) < args.size() ? args[i] : core::Variant::Null()});
                                 ctx.session.Execute(block, binds);
                                 return core::Variant();
                               }});
  }
}

}  // namespace

// 6 MB holds the pages a statement over 100,000 rows reads again (a
// technical sheet's tree, the product list, an import's checks) while the
// pages an import writes in its transaction, all held until the commit,
// keep the process small.
int ConfiguredCacheMb() { return NumberSetting("PATCHES_DB_CACHE_MB", "megabytes", 1, 65536, 6); }
int ConfiguredLockTimeoutMs() { return NumberSetting("PATCHES_DB_LOCK_TIMEOUT", "seconds", 0, 86400, 60) * 1000; }

std::unique_ptr<Server> Server::Open(const ServerOptions& options) { return std::make_unique<ServerImpl>(options); }

std::vector<std::string> DatabaseFiles(const std::string& path) {
  std::vector<std::string> files;
  for (const std::string& file : {path, path + kSideFile, path + kMarksFile})
    for (const char* journal : {"", "-wal", "-shm", "-journal"}) files.push_back(file + journal);
  return files;
}

void RemoveDatabaseFiles(const std::string& path) {
  for (const std::string& file : DatabaseFiles(path)) std::remove(file.c_str());
}

// ---------------------------------------------------------------------------
// Server
// ---------------------------------------------------------------------------

ServerImpl::ServerImpl(const ServerOptions& options) : options_(options) {
  if (options_.busyTimeoutMs < 0) {
    // Waiting for a lock or a writer: generous by default, a setting to change it.
    options_.busyTimeoutMs = ConfiguredLockTimeoutMs();
  }
  lockTimeoutMs_ = options_.busyTimeoutMs;
  if (options_.cacheMb < 0) options_.cacheMb = ConfiguredCacheMb();
  options_.schema.defaultSchema = core::UpperCase(options_.schema.defaultSchema);
  options_.schema.sideTablespace = core::UpperCase(options_.schema.sideTablespace);
  for (ProtectedRole& r : options_.schema.protectedRoles) r.role = core::UpperCase(r.role);
  catalog_.defaultSchema = options_.schema.defaultSchema;
  if (options.path.empty()) {
    temporary_ = true;
    std::string folder = core::CurrentEnv().TempFolder();
    RemoveLeftTemporaryDatabases(folder);  // of runs that were killed
    mainPath_ = folder + "/oradb-" + std::to_string(getpid()) + "-" + std::to_string(++g_tempCounter) + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(this) & 0xffffff) + ".db";
  } else {
    mainPath_ = options.path;
  }
  auxPath_ = mainPath_ + kSideFile;
  seqPath_ = mainPath_ + kMarksFile;
  if (temporary_) RemoveDatabaseFiles(mainPath_);
  // A new database is made with all its files or not at all: a failure from
  // here on removes what was made.
  std::error_code error;
  const bool creating = !std::filesystem::exists(std::filesystem::symlink_status(mainPath_, error));
  if (creating && !temporary_) RefuseStrayFiles(mainPath_);
  // An existing file is checked before anything writes to it.
  if (!creating && !temporary_) CheckDatabaseFile(mainPath_);
  // An existing one that fails to open (a wait for the marks file given up)
  // closes what it opened.
  struct Discard {
    ServerImpl* server;
    bool creating;
    ~Discard() {
      if (server == nullptr) return;
      if (creating) {
        server->DiscardNewDatabase();
        return;
      }
      server->marks_.reset();
      sqlite3_close_v2(server->admin_);
      server->admin_ = nullptr;
    }
  } discard{this, creating};
  if (!options_.image.empty() && creating) CopyImage(options_.image);
  adminHost_ = std::make_unique<AdminHost>(*this);
  admin_ = OpenConnection(adminHost_.get());
  // Only a file made here is given a catalog; an existing one was checked to hold one.
  const bool isNew = creating && MakeCatalogTables();
  if (creating && !isNew && options_.image.empty()) {
    // Another process made the file meanwhile: its files are its own, and
    // it is checked as every existing file is.
    discard.creating = false;
    if (!temporary_) CheckDatabaseFile(mainPath_);
  }
  LoadCatalog(admin_);
  if (!temporary_) marks_ = std::make_unique<SequenceMarks>(seqPath_, options_.busyTimeoutMs, [this] { return Cancelled(); });
  if (options_.schema.registerRoutines) options_.schema.registerRoutines(*this);
  generation_ = ++catalog_.generation;
  if (isNew && !options.schemaFolder.empty()) BuildFromSchemaFolder(options.schemaFolder);
  if (isNew) WriteMadeMark(admin_);
  discard.server = nullptr;  // made: kept
}

void ServerImpl::DiscardNewDatabase() noexcept {
  marks_.reset();
  sqlite3_close_v2(admin_);
  admin_ = nullptr;
  RemoveDatabaseFiles(mainPath_);
}

void ServerImpl::Register(SessionImpl* s) {
  std::lock_guard<std::mutex> lock(sessionsMu_);
  sessions_.insert(s);
}

void ServerImpl::Unregister(SessionImpl* s) {
  std::lock_guard<std::mutex> lock(sessionsMu_);
  sessions_.erase(s);
}

ServerImpl::~ServerImpl() {
  std::set<SessionImpl*> open;
  {
    std::lock_guard<std::mutex> lock(sessionsMu_);
    open = sessions_;
  }
  for (SessionImpl* s : open) {
    try {
      s->Close();
    } catch (...) {
      // Closing rolls back; nothing is left to undo when it fails.
    }
  }
  try {
    SaveSequences();
  } catch (...) {
    // Closing must not throw; the sequences of a file database restart from their last saved value.
  }
  for (auto& [k, st] : cache_) (void)k, (void)st;
  sqlite3_close_v2(admin_);
  if (temporary_) RemoveDatabaseFiles(mainPath_);
}

sqlite3* ServerImpl::OpenConnection(FunctionHost* host) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(mainPath_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close_v2(db);
    throw core::EDatabaseError("ORA-12154: TNS:could not resolve the connect identifier specified (" + msg + ")", 12154);
  }
  sqlite3_busy_handler(db, WaitForWriteLock, this);
  try {
    std::string sync = temporary_ ? "OFF" : "NORMAL";
    ExecOn(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=" + sync + "; PRAGMA case_sensitive_like=ON; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-" + std::to_string(options_.cacheMb * 1024) + ";");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS aux", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, auxPath_.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    ExecOn(db, "PRAGMA aux.journal_mode=WAL; PRAGMA aux.synchronous=" + sync + ";");
  } catch (...) {
    sqlite3_close_v2(db);  // no journal of a connection that never served is left behind
    throw;
  }
  RegisterFunctions(db, host);
  RegisterRowFunctions(db, host);
  return db;
}

void ServerImpl::StopStatementsOnCancel(sqlite3* db) {
  if (options_.cancelled) sqlite3_progress_handler(db, 1000, StopWhenCancelled, this);
}

[[noreturn]] void ServerImpl::RaiseCatalogError(const char* doing, int rc, const std::string& message) const {
  CheckCancel();
  const int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    throw core::EDatabaseError("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the "
                               "database " + mainPath_ + " is locked by another process",
                               54);
  throw core::EDatabaseError("ORA-01157: cannot " + std::string(doing) + " the catalog of the database " + mainPath_ + ": " + message, 1157);
}

bool ServerImpl::MakeCatalogTables() {
  // The write lock of both files is waited for as every lock is.
  if (sqlite3_exec(admin_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    RaiseCatalogError("make", sqlite3_errcode(admin_), sqlite3_errmsg(admin_));
  bool made = false;
  try {
    {
      CatalogQuery found(admin_, "SELECT 1 FROM main.sqlite_master WHERE name = 'ORADB$OBJECTS'");
      made = !found.Next();
    }
    if (made)
      ExecOn(admin_, "CREATE TABLE \"ORADB$OBJECTS\" (kind TEXT NOT NULL, name TEXT NOT NULL, info TEXT, value INTEGER, PRIMARY KEY (kind, name))");
    // Sessions take the side file's write lock by an empty DELETE on this table.
    ExecOn(admin_, "CREATE TABLE IF NOT EXISTS aux.\"ORADB$LOCK\" (x)");
    if (sqlite3_exec(admin_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) FailCatalogRead(admin_);
  } catch (const CatalogReadFailed& failed) {
    sqlite3_exec(admin_, "ROLLBACK", nullptr, nullptr, nullptr);
    RaiseCatalogError("make", failed.rc, failed.message);
  } catch (...) {
    sqlite3_exec(admin_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return made;
}

void ServerImpl::LoadCatalog(sqlite3* db) {
  std::lock_guard<std::mutex> lock(mu_);
  ReadWholeCatalog(db);
}

void ServerImpl::ReadWholeCatalog(sqlite3* db) {
  const Catalog kept = catalog_;
  const long long keptMark = catalogMark_;
  const auto start = std::chrono::steady_clock::now();
  for (int count = 0;; ++count) {
    CatalogReadFailed failed;
    try {
      // Both files' snapshots are taken first, one right after the other,
      // by statements that read no schema (so none of them is prepared
      // again when another process changes it): every read after them sees
      // the catalog as it was then, and a DDL another process commits
      // meanwhile is followed by its change mark.
      if (sqlite3_exec(db, "BEGIN; PRAGMA main.schema_version; PRAGMA aux.schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)
        FailCatalogRead(db);
      catalog_.ForgetStored();
      ReadCatalog(db);
      if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) FailCatalogRead(db);
      return;
    } catch (CatalogReadFailed& f) {
      failed = std::move(f);
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      catalog_ = kept;
      catalogMark_ = keptMark;
      throw;
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    catalog_ = kept;
    catalogMark_ = keptMark;
    // Another process's lock is waited for by the lock rules (its time, the
    // cancel). A busy answer may come after the busy handler has already
    // waited, so the time is counted from the first try, not by turns.
    const long long waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!ReadAgainAfter(failed.rc) || waited >= BusyTimeoutMs() ||
        !LockWaitTurn(count, BusyTimeoutMs(), Cancelled()))
      RaiseCatalogError("read", failed.rc, failed.message);
  }
}

void ServerImpl::FollowCatalog(long long mark) {
  std::lock_guard<std::mutex> lock(mu_);
  if (mark <= catalogMark_) return;
  const std::map<std::string, SequenceInfo> numbers = catalog_.Sequences();
  ReadWholeCatalog(admin_);
  // A sequence dropped and made again is another sequence: it starts afresh.
  for (auto& [name, seq] : catalog_.Sequences()) {
    auto kept = numbers.find(name);
    if (kept != numbers.end() && kept->second.identity == seq.identity) seq = kept->second;
  }
  generation_ = ++catalog_.generation;
}

void ServerImpl::ReadCatalog(sqlite3* db) {
  {
    CatalogQuery mark(db, kCatalogMarkSql);
    catalogMark_ = mark.Next() ? mark.Number(0) : 0;
  }
  for (const char* schema : {"main", "aux"}) {
    std::vector<std::tuple<std::string, std::string, std::string>> objs;
    {
      CatalogQuery q(db, std::string("SELECT name, type, sql FROM ") + schema +
                             ".sqlite_master WHERE type IN ('table','view') AND instr(name, '.') > 0");
      while (q.Next()) objs.emplace_back(q.Text(0), q.Text(1), q.Text(2));
    }
    for (auto& [name, type, sql] : objs) {
      auto t = std::make_shared<TableInfo>();
      t->physical = name;
      auto dot = name.find('.');
      t->schema = name.substr(0, dot);
      t->name = name.substr(dot + 1);
      t->isView = type == "view";
      t->independent = std::string(schema) == "aux";
      // A view whose tables do not give what it reads has no columns to read.
      const int columns = ReadColumns(db, schema, *t);
      if (columns != SQLITE_OK && !(t->isView && columns == SQLITE_ERROR)) FailCatalogRead(db);
      if (t->isView) {
        const int reads = ViewState(db, t->physical);
        // Not read for its tables' sake: broken; for any other, the read fails.
        if (reads != SQLITE_OK && reads != SQLITE_ERROR) FailCatalogRead(db);
        t->broken = reads != SQLITE_OK;
      }
      if (!t->isView && sql.rfind("CREATE TABLE", 0) == 0) t->gttDdl = "CREATE TEMP TABLE" + sql.substr(12);
      catalog_.AddTable(t);
    }
  }
  // A seam for the tests: both files' tables are read, their triggers,
  // views' types and sequences not yet.
  core::StopHereForTest("catalog-tables-read");
  std::vector<std::string> triggerTexts, packageTexts;
  CatalogQuery objects(db, "SELECT kind, name, info, value FROM main.\"ORADB$OBJECTS\" ORDER BY rowid");
  while (objects.Next()) {
    std::string kind = objects.Text(0), name = objects.Text(1), info = objects.Text(2);
    if (kind == "SEQUENCE") {
      catalog_.AddSequence(name, objects.Number(3), info);
    } else if (kind == "GTT") {
      TableInfoP t = catalog_.FindTable({name.substr(0, name.find('.')), name.substr(name.find('.') + 1)});
      if (t) { t->isGtt = true; t->gttDeleteOnCommit = info == "DELETE"; }
    } else if (kind == "UNIQUE") {
      auto bar = info.find('|');
      std::string phys = info.substr(0, bar);
      TableInfoP t = catalog_.Tables().count(phys) ? catalog_.Tables().at(phys) : nullptr;
      if (t) {
        std::vector<std::string> cols;
        std::stringstream ss(info.substr(bar + 1));
        std::string c;
        while (std::getline(ss, c, ',')) cols.push_back(c);
        t->uniques.emplace_back(name, cols);
      }
    } else if (kind == "TRIGGER") {
      triggerTexts.push_back(info);
    } else if (kind == "PACKAGE BODY") {
      packageTexts.push_back(info);
    } else if (kind == "VIEWCOLS") {
      TableInfoP t = catalog_.Tables().count(name) ? catalog_.Tables().at(name) : nullptr;
      if (t) ApplyViewTypes(*t, info);
    }
  }
  for (const std::string& text : triggerTexts) {
    ast::StmtP stmt = ParseStatement(text);
    // The side file's snapshot is taken after the main file's: a trigger of
    // a table another process dropped from it since is left out, as its
    // table is, until the catalog is followed to that drop's mark.
    if (catalog_.FindTable(stmt->table)) AddTrigger(MakeTrigger(*stmt));
  }
  for (const std::string& text : packageTexts) AddPackageProcedures(catalog_, *ParseStatement(text), options_.schema.defaultSchema);
}

// Called under mu_ (or before the server is shared).
TriggerInfoP ServerImpl::MakeTrigger(const ast::Stmt& st) {
  TableInfoP t = catalog_.FindTable(st.table);
  if (!t || t->isView) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
  auto trg = std::make_shared<TriggerInfo>();
  std::string schema = st.name2.find('.') == std::string::npos ? t->schema : core::UpperCase(st.name2.substr(0, st.name2.find('.')));
  trg->name = schema + "." + core::UpperCase(st.name2.substr(st.name2.find('.') == std::string::npos ? 0 : st.name2.find('.') + 1));
  trg->table = t->physical;
  trg->before = st.objectKind == "BEFORE";
  for (const std::string& e : st.events) {
    if (e == "INSERT") trg->onInsert = true;
    else if (e == "UPDATE") trg->onUpdate = true;
    else if (e == "DELETE") trg->onDelete = true;
  }
  for (const std::string& c : st.columns) {
    if (t->FindColumn(core::UpperCase(c)) < 0) throw core::EDatabaseError("ORA-00904: \"" + core::UpperCase(c) + "\": invalid identifier", 904);
    trg->updateColumns.push_back(core::UpperCase(c));
  }
  trg->stmt = std::make_shared<ast::Stmt>(st);
  trg->text = st.text;
  return trg;
}

// Called under mu_: adds or replaces the trigger on its table.
void ServerImpl::AddTrigger(const TriggerInfoP& trg) {
  RemoveTrigger(trg->name);
  catalog_.triggers[trg->name] = trg;
  auto it = catalog_.Tables().find(trg->table);
  if (it != catalog_.Tables().end()) it->second->triggers.push_back(trg);
}

// Called under mu_.
void ServerImpl::RemoveTrigger(const std::string& name) {
  auto old = catalog_.triggers.find(name);
  if (old == catalog_.triggers.end()) return;
  auto it = catalog_.Tables().find(old->second->table);
  if (it != catalog_.Tables().end()) {
    auto& list = it->second->triggers;
    list.erase(std::remove(list.begin(), list.end(), old->second), list.end());
  }
  catalog_.triggers.erase(old);
}

// Called under mu_, on the connection of the DDL that may have changed what
// views read: each view checked (all, or only those broken) has its state
// set anew, and one that reads again gets its columns back.
void ServerImpl::CheckViews(sqlite3* db, bool all) {
  std::vector<TableInfoP> changed;
  for (const auto& [name, t] : catalog_.Tables()) {
    if (!t->isView || !(all || t->broken)) continue;
    const bool reads = ViewReads(db, t->physical);
    if (reads == !t->broken) continue;
    auto view = std::make_shared<TableInfo>(*t);
    view->broken = !reads;
    if (reads && view->columns.empty()) {
      ReadColumns(db, "main", *view);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT info FROM main.\"ORADB$OBJECTS\" WHERE kind = 'VIEWCOLS' AND name = ?1", -1, &st, nullptr);
      sqlite3_bind_text(st, 1, view->physical.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) ApplyViewTypes(*view, reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      sqlite3_finalize(st);
    }
    changed.push_back(view);
  }
  for (TableInfoP& view : changed) catalog_.AddTable(view);
}

bool ServerImpl::SaveSequences() {
  std::lock_guard<std::mutex> lock(mu_);
  sqlite3_stmt* st = nullptr;
  // Only the sequence the numbers came from: one another process dropped and
  // made again under the name keeps its own.
  if (sqlite3_prepare_v2(admin_, kSaveSequenceSql, -1, &st, nullptr) != SQLITE_OK) return false;
  bool saved = true;
  for (auto& [name, seq] : catalog_.Sequences()) {
    if (!seq.dirty) continue;
    // Never below a number another process handed out from a later block.
    long long keep = marks_ ? marks_->Release(seq.MarkKey(), seq.next, seq.increment, seq.blockEnd) : seq.next;
    sqlite3_bind_int64(st, 1, keep);
    sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, seq.stamp.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_DONE) seq.dirty = false;
    else saved = false;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  return saved;
}

void ServerImpl::BuildFromSchemaFolder(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".sql") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  // One session and one transaction for the whole folder.
  auto session = OpenSession("SYSTEM");
  static_cast<SessionImpl*>(session.get())->SetScriptMode(true);
  session->StartTransaction();
  for (const auto& f : files) RunScriptIn(*session, ReadScriptFile(f));
  session->Commit();
}

void ServerImpl::CopyImage(const std::string& image) {
  for (const auto& [from, to] : {std::pair{image, mainPath_}, std::pair{image + kSideFile, auxPath_}}) {
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
      throw core::EDatabaseError("ORA-12154: TNS:could not resolve the connect identifier specified (the image \"" + from +
                                 "\" cannot be copied: " + error.message() + ")", 12154);
  }
}

void ServerImpl::SaveImage(const std::string& path) {
  std::lock_guard<std::mutex> lock(mu_);
  // Each file is written whole under another name first, so a failed write
  // leaves no half image behind. The sequences' next numbers are written into
  // the image's copy: the database itself is not written, so a session's open
  // transaction does not hold the image up.
  for (const auto& [schema, file] : {std::pair{"main", path}, std::pair{"aux", path + kSideFile}}) {
    const std::string part = file + ".part";
    std::remove(part.c_str());
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(admin_, (std::string("VACUUM ") + schema + " INTO ?1").c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(st, 1, part.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(admin_);
    }
    std::string msg = rc == SQLITE_OK ? "" : sqlite3_errmsg(admin_);
    sqlite3_finalize(st);
    if (msg.empty() && std::string(schema) == "main") msg = WriteSequences(part);
    if (msg.empty() && std::rename(part.c_str(), file.c_str()) != 0) msg = "cannot rename " + part;
    if (!msg.empty()) {
      std::remove(part.c_str());
      throw core::EDatabaseError("ORA-00600: internal error: the image \"" + file + "\" cannot be written: " + msg, 600);
    }
  }
}

// Called under mu_: the next number of each sequence into the image's file.
std::string ServerImpl::WriteSequences(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, kSaveSequenceSql, -1, &st, nullptr);
  for (auto it = catalog_.Sequences().begin(); rc == SQLITE_OK && it != catalog_.Sequences().end(); ++it) {
    sqlite3_bind_int64(st, 1, it->second.next);
    sqlite3_bind_text(st, 2, it->first.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, it->second.stamp.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_reset(st);
  }
  std::string msg = rc == SQLITE_OK ? "" : db ? sqlite3_errmsg(db) : "cannot open";
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return msg;
}

std::unique_ptr<Session> ServerImpl::OpenSession(std::string_view user) {
  return std::make_unique<SessionImpl>(*this, core::UpperCase(user));
}

std::unique_ptr<Session> ServerImpl::Connect(std::string_view user, std::string_view password) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = users_.find(core::UpperCase(user));
    bool ok = it != users_.end() && it->second.size() == password.size();
    if (ok) {
      unsigned diff = 0;
      for (size_t i = 0; i < password.size(); ++i) diff |= static_cast<unsigned char>(it->second[i] ^ password[i]);
      ok = diff == 0;
    }
    if (!ok) throw core::EDatabaseError("ORA-01017: invalid username/password; logon denied", 1017);
  }
  return OpenSession(user);
}

void ServerImpl::CreateUser(std::string_view user, std::string_view password) {
  std::lock_guard<std::mutex> lock(mu_);
  users_[core::UpperCase(user)] = std::string(password);
}

void ServerImpl::RunScript(std::string_view script) {
  auto session = OpenSession("SYSTEM");
  static_cast<SessionImpl*>(session.get())->SetScriptMode(true);
  session->StartTransaction();
  RunScriptIn(*session, script);
  session->Commit();
}

void ServerImpl::RunScriptIn(Session& session, std::string_view script) {
  for (const std::string& stmt : ReadStatements(script)) {
    try {
      session.Execute(stmt);
    } catch (const core::EDatabaseError& e) {
      session.Rollback();
      std::string head = stmt.substr(0, 80);
      std::replace(head.begin(), head.end(), '\n', ' ');
      throw core::EDatabaseError(std::string(e.what()) + " [in: " + head + "]", e.OracleCode());
    }
  }
}

std::string ServerImpl::ReadScriptFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw core::EDatabaseError("SP2-0310: unable to open file \"" + path + "\"", 0);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void ServerImpl::RunScriptFile(const std::string& path) { RunScript(ReadScriptFile(path)); }

void ServerImpl::SetClock(std::function<core::TDateTime()> clock) {
  std::lock_guard<std::mutex> lock(mu_);
  clock_ = std::move(clock);
}

void ServerImpl::InjectFault(FaultInjector injector) {
  std::lock_guard<std::mutex> lock(faultMu_);
  fault_ = injector ? std::make_shared<const FaultInjector>(std::move(injector)) : nullptr;
  faultCount_ = 0;
  faultArmed_ = fault_ != nullptr;
}

void ServerImpl::RaiseInjectedFault(Session& session, std::string_view sql) {
  std::shared_ptr<const FaultInjector> injector;
  {
    std::lock_guard<std::mutex> lock(faultMu_);
    injector = fault_;
  }
  if (!injector) return;
  std::string text = (*injector)(StatementProbe{session, sql, ++faultCount_});
  if (text.empty()) return;
  int code = 0;
  if (text.rfind("ORA-", 0) == 0)
    for (size_t i = 4; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) code = code * 10 + (text[i] - '0');
  throw core::EDatabaseError(text, code);
}

core::TDateTime ServerImpl::Now() {
  std::function<core::TDateTime()> c;
  {
    std::lock_guard<std::mutex> lock(mu_);
    c = clock_;
  }
  return c ? c() : core::CurrentEnv().Now();
}

void ServerImpl::RegisterRoutine(Routine routine) {
  std::lock_guard<std::mutex> lock(mu_);
  catalog_.AddRoutine(std::move(routine));
  generation_ = catalog_.generation;
}

CachedStatementP ServerImpl::Prepare(std::string_view sql) {
  std::string key(sql);
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second->generation == generation_.load()) return it->second;
  }
  auto entry = std::make_shared<CachedStatement>();
  entry->stmt = ParseStatement(sql);
  using ast::SK;
  SK k = entry->stmt->kind;
  std::lock_guard<std::mutex> lock(mu_);
  entry->generation = generation_.load();
  if (k == SK::Select || k == SK::Insert || k == SK::Update || k == SK::Delete) {
    entry->translated = std::make_shared<Translated>(TranslateStatement(*entry->stmt, catalog_, nullptr));
    // It runs from its translation: the tree (about a kilobyte a term of a
    // long condition) is not kept with it, only its kind.
    auto kindOnly = std::make_shared<ast::Stmt>();
    kindOnly->kind = k;
    entry->stmt = std::move(kindOnly);
  }
  // A SET ROLE text holds a password: it is never kept.
  if (k != SK::SetRole) {
    if (cache_.size() > 5000) cache_.clear();
    cache_[key] = entry;
  }
  return entry;
}

std::shared_ptr<const Translated> ServerImpl::TranslateInner(const ast::Stmt* stmt, const ast::Select* sel,
                                                             const ast::Expr* expr, bool asCondition, VarScope* vars) {
  std::lock_guard<std::mutex> lock(mu_);
  if (stmt) return std::make_shared<Translated>(TranslateStatement(*stmt, catalog_, vars));
  if (sel) return std::make_shared<Translated>(TranslateSelect(*sel, catalog_, vars));
  return std::make_shared<Translated>(TranslateExpression(*expr, catalog_, vars, asCondition));
}

long long ServerImpl::NextVal(const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  auto& seqs = catalog_.Sequences();
  auto it = seqs.find(name);
  if (it == seqs.end()) throw core::EDatabaseError("ORA-02289: sequence does not exist", 2289);
  SequenceInfo& seq = it->second;
  if (!temporary_ && seq.reserved <= 0) {
    // Numbers are reserved on disk in blocks before any of them is handed out:
    // 20 at first, doubling while the sequence stays busy (up to 5,000), so a
    // bulk insert writes the marks a few dozen times, not once per 20 rows.
    constexpr long long kPrimeiroBloco = 20, kMaiorBloco = 5000;
    // The block starts past every number another process reserved.
    seq.block = seq.block <= 0 ? kPrimeiroBloco : std::min(seq.block * 2, kMaiorBloco);
    seq.next = marks_->Reserve(seq.MarkKey(), seq.next, seq.increment, seq.block, &seq.blockEnd);
    seq.reserved = seq.block;
  }
  long long v = seq.next;
  seq.next += seq.increment;
  --seq.reserved;
  seq.dirty = true;
  return v;
}

bool ServerImpl::FindRoutine(const std::string& name, Routine* out) {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> chain;
  std::stringstream ss(name);
  std::string part;
  while (std::getline(ss, part, '.')) chain.push_back(part);
  int i = catalog_.FindRoutine(chain);
  if (i < 0) return false;
  *out = catalog_.GetRoutine(i);
  return true;
}

bool ServerImpl::FindRoutineChain(const std::vector<std::string>& chain, Routine* out) {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> upper;
  for (const auto& c : chain) upper.push_back(core::UpperCase(c));
  int i = catalog_.FindRoutine(upper);
  if (i < 0) return false;
  *out = catalog_.GetRoutine(i);
  return true;
}

TableInfoP ServerImpl::FindTable(const std::vector<std::string>& chain) {
  std::lock_guard<std::mutex> lock(mu_);
  return catalog_.FindTable(chain);
}

std::vector<TableInfoP> ServerImpl::Gtts() {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<TableInfoP> r;
  for (const auto& [name, t] : catalog_.Tables())
    if (t->isGtt) r.push_back(t);
  return r;
}

std::function<void()> ServerImpl::ExecuteDdl(SessionImpl& session, const ast::Stmt& st) {
  using ast::SK;
  sqlite3* db = session.db();
  auto physical = [&](const std::vector<std::string>& chain) {
    if (chain.size() == 2) return core::UpperCase(chain[0]) + "." + core::UpperCase(chain[1]);
    return options_.schema.defaultSchema + "." + core::UpperCase(chain.back());
  };
  // The object list is written with the names bound, never spliced into the
  // statement: a quoted name may hold any character.
  auto record = [&](const std::string& kind, const std::string& name, const std::string& info, long long value) {
    ExecBound(db, "INSERT OR REPLACE INTO main.\"ORADB$OBJECTS\" (kind, name, info, value) VALUES (?1, ?2, ?3, ?4)",
              {kind, name, info}, value);
  };
  auto forget = [&](const std::string& kind, const std::string& name) {
    ExecBound(db, "DELETE FROM main.\"ORADB$OBJECTS\" WHERE kind = ?1 AND name = ?2", {kind, name});
  };
  // What the catalog learns once the statement is committed (under mu_). The
  // statement moves the catalog's change mark, so that other processes read
  // their catalogs again.
  auto publish = [this, db](std::function<void()> change) -> std::function<void()> {
    if (!change) return nullptr;
    ExecOn(db, "INSERT INTO main.\"ORADB$OBJECTS\" (kind, name, value) VALUES ('CATALOG', 'CHANGES', 1) "
               "ON CONFLICT (kind, name) DO UPDATE SET value = value + 1");
    const long long mark = ReadCatalogMark(db);
    return [this, mark, change = std::move(change)] {
      std::lock_guard<std::mutex> lock(mu_);
      change();
      catalogMark_ = std::max(catalogMark_, mark);
      generation_ = ++catalog_.generation;
    };
  };
  switch (st.kind) {
    case SK::CreateTable: {
      std::string phys = physical(st.table);
      {
        std::lock_guard<std::mutex> lock(mu_);
        if (catalog_.NameInUse(phys)) throw core::EDatabaseError("ORA-00955: name is already used by an existing object", 955);
      }
      bool independent = !options_.schema.sideTablespace.empty() &&
                         core::UpperCase(st.tablespace) == options_.schema.sideTablespace && !st.temporary;
      auto t = std::make_shared<TableInfo>();
      t->physical = phys;
      t->schema = phys.substr(0, phys.find('.'));
      t->name = phys.substr(phys.find('.') + 1);
      t->isGtt = st.temporary;
      t->gttDeleteOnCommit = st.temporary && st.onCommitDelete;
      t->independent = independent;
      std::string body;
      std::vector<std::string> pkCols;
      std::string pkName;
      for (const auto& c : st.columnDefs)
        if (c.primaryKey) { pkCols.push_back(core::UpperCase(c.name)); pkName = c.constraintName; }
      for (const auto& tc : st.constraints)
        if (tc.kind == "PRIMARY") { for (auto& c : tc.columns) pkCols.push_back(core::UpperCase(c)); pkName = tc.name; }
      for (const auto& c : st.columnDefs) {
        std::string decl = DeclFor(c.type);
        Column col = ColumnFromDecl(core::UpperCase(c.name), decl);
        bool notNull = c.notNull || std::find(pkCols.begin(), pkCols.end(), core::UpperCase(c.name)) != pkCols.end();
        col.nullable = !notNull;
        t->columns.push_back(col);
        body += (body.empty() ? "" : ", ") + QuoteIdent(core::UpperCase(c.name)) + " " + decl;
        if (notNull) body += " NOT NULL";
        t->defaults.emplace_back();
        if (c.defaultValue) {
          std::lock_guard<std::mutex> lock(mu_);
          t->defaults.back() = TranslateDefault(*c.defaultValue, catalog_);
          body += " DEFAULT " + t->defaults.back();
        }
        if (c.unique) {
          std::string cn = c.constraintName.empty() ? "SYS_C" + std::to_string(1000 + t->uniques.size()) : core::UpperCase(c.constraintName);
          t->uniques.emplace_back(cn, std::vector<std::string>{core::UpperCase(c.name)});
        }
      }
      if (!pkCols.empty()) {
        std::string cols;
        for (auto& c : pkCols) cols += (cols.empty() ? "" : ", ") + QuoteIdent(c);
        body += ", PRIMARY KEY (" + cols + ")";
        t->uniques.insert(t->uniques.begin(), {pkName.empty() ? "PK_" + t->name : core::UpperCase(pkName), pkCols});
      }
      for (const auto& tc : st.constraints) {
        if (tc.kind != "UNIQUE") continue;
        std::string cols;
        std::vector<std::string> up;
        for (auto& c : tc.columns) { cols += (cols.empty() ? "" : ", ") + QuoteIdent(core::UpperCase(c)); up.push_back(core::UpperCase(c)); }
        body += ", UNIQUE (" + cols + ")";
        t->uniques.emplace_back(tc.name.empty() ? "SYS_C" + std::to_string(1000 + t->uniques.size()) : core::UpperCase(tc.name), up);
      }
      std::string createSql;
      if (st.select) {
        std::shared_ptr<const Translated> tr = TranslateInner(nullptr, st.select.get(), nullptr, false, nullptr);
        createSql = "CREATE TABLE " + std::string(independent ? "aux." : "main.") + QuoteIdent(phys) + " AS " + tr->sql;
        t->columns = tr->columns;
      } else {
        createSql = "CREATE TABLE " + std::string(independent ? "aux." : "main.") + QuoteIdent(phys) + " (" + body + ")";
      }
      RunDdl(session, createSql);
      t->gttDdl = "CREATE TEMP TABLE " + QuoteIdent(phys) + " (" + body + ")";
      if (t->isGtt) record("GTT", phys, t->gttDeleteOnCommit ? "DELETE" : "PRESERVE", 0);
      for (const auto& [name, cols] : t->uniques) {
        std::string list;
        for (auto& c : cols) list += (list.empty() ? "" : ",") + c;
        record("UNIQUE", t->schema + "." + name, phys + "|" + list, 0);
      }
      // Constraint names are reported with the table's schema.
      for (auto& u : t->uniques) u.first = t->schema + "." + u.first;
      // A view broken by its table's drop reads again once the table is back.
      return publish([this, t, db] {
        catalog_.AddTable(t);
        CheckViews(db, false);
      });
    }
    case SK::CreateView: {
      std::string phys = physical(st.table);
      {
        // OR REPLACE replaces a view only, never a table or a sequence.
        std::lock_guard<std::mutex> lock(mu_);
        auto same = catalog_.Tables().find(phys);
        if (catalog_.NameInUse(phys) && !(st.orReplace && same != catalog_.Tables().end() && same->second->isView))
          throw core::EDatabaseError("ORA-00955: name is already used by an existing object", 955);
      }
      std::shared_ptr<const Translated> tr = TranslateInner(nullptr, st.select.get(), nullptr, false, nullptr);
      if (!tr->params.empty()) throw core::EDatabaseError("ORA-01027: bind variables not allowed for data definition operations", 1027);
      if (st.orReplace) RunDdl(session, "DROP VIEW IF EXISTS main." + QuoteIdent(phys));
      std::vector<Column> cols = tr->columns;
      std::string colList;
      if (!st.viewColumns.empty()) {
        if (st.viewColumns.size() != cols.size()) throw core::EDatabaseError("ORA-01730: invalid number of column names specified", 1730);
        for (size_t i = 0; i < cols.size(); ++i) {
          cols[i].name = core::UpperCase(st.viewColumns[i]);
          colList += (i ? ", " : "") + QuoteIdent(cols[i].name);
        }
        colList = "(" + colList + ")";
      }
      RunDdl(session, "CREATE VIEW main." + QuoteIdent(phys) + colList + " AS " + tr->sql);
      auto t = std::make_shared<TableInfo>();
      t->physical = phys;
      t->schema = phys.substr(0, phys.find('.'));
      t->name = phys.substr(phys.find('.') + 1);
      t->isView = true;
      t->columns = cols;
      std::string info;
      for (const auto& c : cols)
        info += std::to_string(static_cast<int>(c.type)) + "," + std::to_string(c.size) + "," + std::to_string(c.precision) + "," + std::to_string(c.scale) + ";";
      record("VIEWCOLS", phys, info, 0);
      // A view replaced may break the views that read it, or mend them.
      return publish([this, t, db] {
        catalog_.AddTable(t);
        CheckViews(db, true);
      });
    }
    case SK::CreateSequence: {
      std::string name = physical(st.table);
      {
        std::lock_guard<std::mutex> lock(mu_);
        if (catalog_.NameInUse(name)) throw core::EDatabaseError("ORA-00955: name is already used by an existing object", 955);
      }
      // The sequence's identity is the change mark this statement writes
      // (under the write lock, no other DDL writes the same): its numbers in
      // the marks are its own, apart from any sequence of the name before it.
      const std::string stamp = std::to_string(st.seqIncrement) + " " + std::to_string(ReadCatalogMark(db) + 1);
      record("SEQUENCE", name, stamp, st.seqStart);
      return publish([this, name, start = st.seqStart, stamp] { catalog_.AddSequence(name, start, stamp); });
    }
    case SK::CreateTrigger: {
      TriggerInfoP trg;
      {
        std::lock_guard<std::mutex> lock(mu_);
        trg = MakeTrigger(st);
        if (catalog_.triggers.count(trg->name) && !st.orReplace)
          throw core::EDatabaseError("ORA-04081: trigger '" + trg->name + "' already exists", 4081);
      }
      // The body is checked now as far as parsing goes; names in it are resolved when it runs.
      record("TRIGGER", trg->name, trg->text, 0);
      return publish([this, trg] { AddTrigger(trg); });
    }
    case SK::CreatePackage: {
      // A package header only declares; the body's procedures are what a call runs.
      if (st.objectKind != "BODY") return nullptr;
      std::string name = core::UpperCase(st.name2);
      if (name.find('.') == std::string::npos) name = options_.schema.defaultSchema + "." + name;
      record("PACKAGE BODY", name, st.text, 0);
      return publish([this, &st] { AddPackageProcedures(catalog_, st, options_.schema.defaultSchema); });
    }
    case SK::AlterTable:
      return publish([this, db, change = AlterTable(session, st)] {
        change();
        CheckViews(db, true);
      });
    case SK::CreateIndex: {
      TableInfoP t = FindTable(st.table);
      if (!t) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
      std::string cols;
      std::vector<std::string> up;
      for (const auto& c : st.columns) { cols += (cols.empty() ? "" : ", ") + QuoteIdent(core::UpperCase(c)); up.push_back(core::UpperCase(c)); }
      std::string idx = st.name2.find('.') == std::string::npos ? t->schema + "." + core::UpperCase(st.name2) : core::UpperCase(st.name2);
      try {
        RunDdl(session, std::string("CREATE ") + (st.unique ? "UNIQUE " : "") + "INDEX " + (t->independent ? "aux." : "main.") +
                            QuoteIdent(idx) + " ON " + QuoteIdent(t->physical) + " (" + cols + ")");
      } catch (const core::EDatabaseError& e) {
        if (st.unique && e.OracleCode() == 1) throw core::EDatabaseError("ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found", 1452);
        throw;
      }
      if (!st.unique) return nullptr;
      std::string list;
      for (auto& c : up) list += (list.empty() ? "" : ",") + c;
      record("UNIQUE", idx, t->physical + "|" + list, 0);
      return publish([t, idx, up] { t->uniques.emplace_back(idx, up); });
    }
    case SK::Drop: {
      std::string kind = core::UpperCase(st.objectKind);
      std::string name = physical(st.table);
      if (kind == "SEQUENCE") {
        std::string key;
        {
          std::lock_guard<std::mutex> lock(mu_);
          auto it = catalog_.Sequences().find(name);
          if (it == catalog_.Sequences().end()) throw core::EDatabaseError("ORA-02289: sequence does not exist", 2289);
          key = it->second.MarkKey();
        }
        forget("SEQUENCE", name);
        return publish([this, name, key] {
          catalog_.Sequences().erase(name);
          // A mark left behind (the marks file busy past its wait) belongs to
          // the dropped sequence alone: one made again has an identity of its own.
          try {
            if (marks_) marks_->Forget(key);
          } catch (const core::Exception&) {
          }
        });
      }
      if (kind == "TRIGGER") {
        std::string tname = st.table.size() == 2 ? name : core::UpperCase(st.table.back());
        std::lock_guard<std::mutex> lock(mu_);
        auto it = catalog_.triggers.find(tname);
        if (it == catalog_.triggers.end() && st.table.size() == 1)
          for (auto& [n, trg] : catalog_.triggers)
            if (n.substr(n.find('.') + 1) == tname) { it = catalog_.triggers.find(n); break; }
        if (it == catalog_.triggers.end()) throw core::EDatabaseError("ORA-04080: trigger '" + tname + "' does not exist", 4080);
        const std::string found = it->first;
        forget("TRIGGER", found);
        return publish([this, found] { RemoveTrigger(found); });
      }
      if (kind == "INDEX") {
        // An unqualified name is the default schema's, as every other name.
        std::string file, table;
        for (const char* schema : {"main", "aux"}) {
          sqlite3_stmt* q = nullptr;
          const std::string sql = std::string("SELECT tbl_name FROM ") + schema + ".sqlite_master WHERE type = 'index' AND name = ?1";
          if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) {
              file = schema;
              table = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            }
          }
          sqlite3_finalize(q);
          if (!file.empty()) break;
        }
        if (file.empty()) throw core::EDatabaseError("ORA-01418: specified index does not exist", 1418);
        RunDdl(session, "DROP INDEX " + file + "." + QuoteIdent(name));
        forget("UNIQUE", name);
        return publish([this, name, table] {
          auto it = catalog_.Tables().find(table);
          if (it == catalog_.Tables().end()) return;
          auto t = std::make_shared<TableInfo>(*it->second);
          std::erase_if(t->uniques, [&](const auto& u) { return u.first == name; });
          catalog_.AddTable(t);
        });
      }
      TableInfoP t = FindTable(st.table);
      if (!t) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
      RunDdl(session, std::string(t->isView ? "DROP VIEW " : "DROP TABLE ") + (t->independent ? "aux." : "main.") + QuoteIdent(t->physical));
      // Its own rows (temporary table, view columns) and its unique keys ("TABLE|columns").
      ExecBound(db, "DELETE FROM main.\"ORADB$OBJECTS\" WHERE name = ?1 OR substr(info, 1, length(?1) + 1) = ?1 || '|'",
                {t->physical});
      // The table's triggers go with it.
      std::vector<TriggerInfoP> triggers;
      {
        std::lock_guard<std::mutex> lock(mu_);
        triggers = t->triggers;
      }
      for (const TriggerInfoP& trg : triggers) forget("TRIGGER", trg->name);
      return publish([this, t, triggers, db] {
        for (const TriggerInfoP& trg : triggers) RemoveTrigger(trg->name);
        catalog_.RemoveTable(t->physical);
        CheckViews(db, true);
      });
    }
    case SK::Truncate: {
      TableInfoP t = FindTable(st.table);
      if (!t) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
      RunDdl(session, "DELETE FROM " + QuoteIdent(t->physical));
      return nullptr;
    }
    default:
      return nullptr;
  }
}

namespace {

// The items of a CREATE TABLE statement's column list, split at its top-level commas.
std::vector<std::string> TableItems(const std::string& create, std::string* head) {
  size_t open = create.find('(');
  size_t close = create.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open)
    throw core::EDatabaseError("ORA-00600: internal error: unexpected table definition", 600);
  *head = create.substr(0, open);
  std::vector<std::string> items;
  std::string cur;
  int depth = 0;
  char quote = 0;
  for (size_t i = open + 1; i < close; ++i) {
    char c = create[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  items.push_back(cur);
  for (std::string& it : items) {
    size_t b = it.find_first_not_of(" \t\r\n");
    it = b == std::string::npos ? "" : it.substr(b, it.find_last_not_of(" \t\r\n") - b + 1);
  }
  return items;
}

// A column item as the stand-in writes it: "NAME" DECL [NOT NULL] [DEFAULT expr].
struct ColumnItem {
  std::string name, decl, defaultSql;
  bool notNull = false;
};

bool ParseColumnItem(const std::string& item, ColumnItem* out) {
  if (item.empty() || item[0] != '"') return false;
  size_t e = item.find('"', 1);
  if (e == std::string::npos) return false;
  out->name = item.substr(1, e - 1);
  std::string rest = item.substr(e + 1);
  std::string upper = core::UpperCase(rest);
  size_t def = upper.find(" DEFAULT ");
  size_t nn = upper.find(" NOT NULL");
  if (nn != std::string::npos && def != std::string::npos && nn > def) nn = std::string::npos;
  out->notNull = nn != std::string::npos;
  size_t declEnd = std::min(def, nn);
  out->decl = rest.substr(0, declEnd);
  size_t b = out->decl.find_first_not_of(' ');
  out->decl = b == std::string::npos ? "" : out->decl.substr(b);
  out->defaultSql = def == std::string::npos ? "" : rest.substr(def + 9);
  return true;
}

std::string ColumnItemText(const ColumnItem& c) {
  std::string r = QuoteIdent(c.name) + " " + c.decl;
  if (c.notNull) r += " NOT NULL";
  if (!c.defaultSql.empty()) r += " DEFAULT " + c.defaultSql;
  return r;
}

}  // namespace

// Declared type of a column definition as the stand-in writes it ("VARCHAR2(40)", "NUMBER(10,2)").
std::string ServerImpl::DeclFor(const ast::TypeSpec& type) {
  const std::string& tn = type.name;
  if (tn == "INTEGER" || tn == "INT" || tn == "SMALLINT") return "INT";
  if (tn == "TIMESTAMP") return "DATE";
  if (type.hasPrecision)
    return tn + "(" + std::to_string(type.precision) +
           (tn == "NUMBER" || tn == "NUMERIC" || tn == "DECIMAL" ? "," + std::to_string(type.scale) : "") + ")";
  return tn;
}

// ALTER TABLE ... ADD / MODIFY: SQLite cannot change a column in place, so the
// table is rebuilt under its name with the new column list (rows, indexes and
// triggers kept). Existing rows are checked first, with Oracle's errors.
std::function<void()> ServerImpl::AlterTable(SessionImpl& session, const ast::Stmt& st) {
  sqlite3* db = session.db();
  TableInfoP t = FindTable(st.table);
  if (!t || t->isView) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
  if (t->isGtt) throw core::EDatabaseError("ORA-03001: unimplemented feature: ALTER TABLE of a temporary table is not supported by the stand-in", 3001);
  const std::string dbName = t->independent ? "aux" : "main";
  const std::string table = dbName + "." + QuoteIdent(t->physical);
  auto query = [&](const std::string& sql, const std::string& arg) {
    std::vector<std::string> out;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) throw core::EDatabaseError("ORA-00600: internal error: " + std::string(sqlite3_errmsg(db)), 600);
    if (!arg.empty()) sqlite3_bind_text(q, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(q) == SQLITE_ROW) {
      auto p = sqlite3_column_text(q, 0);
      out.emplace_back(p ? reinterpret_cast<const char*>(p) : "");
    }
    sqlite3_finalize(q);
    return out;
  };
  auto count = [&](const std::string& where) {
    auto r = query("SELECT count(*) FROM " + table + (where.empty() ? "" : " WHERE " + where), "");
    return r.empty() ? 0LL : std::atoll(r[0].c_str());
  };
  std::vector<std::string> created = query("SELECT sql FROM " + dbName + ".sqlite_master WHERE type = 'table' AND name = ?1", t->physical);
  if (created.empty()) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
  std::vector<std::string> indexes = query("SELECT sql FROM " + dbName + ".sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL", t->physical);
  std::string head;
  std::vector<std::string> items = TableItems(created[0], &head);
  size_t lastColumn = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    ColumnItem c;
    if (ParseColumnItem(items[i], &c)) lastColumn = i;
  }
  const std::string where = "\"" + t->schema + "\".\"" + t->name + "\"";
  for (size_t k = 0; k < st.columnDefs.size(); ++k) {
    const ast::ColumnDef& def = st.columnDefs[k];
    const std::string name = core::UpperCase(def.name);
    int existing = t->FindColumn(name);
    std::string defaultSql;
    if (def.defaultValue) {
      std::lock_guard<std::mutex> lock(mu_);
      defaultSql = TranslateDefault(*def.defaultValue, catalog_);
    }
    if (st.objectKind == "ADD") {
      if (existing >= 0) throw core::EDatabaseError("ORA-01430: column being added already exists in table", 1430);
      if (def.notNull && defaultSql.empty() && count("") > 0)
        throw core::EDatabaseError("ORA-01758: table must be empty to add mandatory (NOT NULL) column", 1758);
      ColumnItem c{name, DeclFor(def.type), defaultSql, def.notNull};
      items.insert(items.begin() + static_cast<long>(++lastColumn), ColumnItemText(c));
      continue;
    }
    if (existing < 0) throw core::EDatabaseError("ORA-00904: \"" + name + "\": invalid identifier", 904);
    const Column& old = t->columns[static_cast<size_t>(existing)];
    for (std::string& item : items) {
      ColumnItem c;
      if (!ParseColumnItem(item, &c) || core::UpperCase(c.name) != name) continue;
      const std::string col = QuoteIdent(name);
      if (!def.type.name.empty()) {
        std::string decl = DeclFor(def.type);
        Column now = ColumnFromDecl(name, decl);
        bool sameKind = (now.type == old.type) || ((now.type == ColumnType::Number || now.type == ColumnType::Integer) &&
                                                   (old.type == ColumnType::Number || old.type == ColumnType::Integer));
        long long filled = count(col + " IS NOT NULL");
        if (!sameKind && filled > 0)
          throw core::EDatabaseError("ORA-01439: column to be modified must be empty to change datatype", 1439);
        if (now.type == ColumnType::String && now.size > 0 && count("ora_length(" + col + ") > " + std::to_string(now.size)) > 0)
          throw core::EDatabaseError("ORA-01441: cannot decrease column length because some value is too big", 1441);
        bool narrower = (now.type == ColumnType::Number || now.type == ColumnType::Integer) && old.precision > 0 &&
                        (now.precision == 0 ? false : now.precision < old.precision || now.scale < old.scale);
        if (narrower && filled > 0)
          throw core::EDatabaseError("ORA-01440: column to be modified must be empty to decrease precision or scale", 1440);
        c.decl = decl;
      }
      if (st.setsDefault[k]) c.defaultSql = defaultSql;
      if (st.setsNull[k] == 2) {
        if (c.notNull) throw core::EDatabaseError("ORA-01442: column to be modified to NOT NULL is already NOT NULL", 1442);
        if (count(col + " IS NULL") > 0)
          throw core::EDatabaseError("ORA-02296: cannot enable (" + where + ") - null values found", 2296);
        c.notNull = true;
      } else if (st.setsNull[k] == 1) {
        if (!c.notNull) throw core::EDatabaseError("ORA-01451: column to be modified to NULL cannot be modified to NULL", 1451);
        bool inKey = false;
        for (const auto& [un, cols] : t->uniques)
          if (un.find(".PK_") != std::string::npos && std::find(cols.begin(), cols.end(), name) != cols.end()) inKey = true;
        if (inKey) throw core::EDatabaseError("ORA-01451: column to be modified to NULL cannot be modified to NULL", 1451);
        c.notNull = false;
      }
      item = ColumnItemText(c);
    }
  }
  std::string body;
  for (const std::string& it : items) body += (body.empty() ? "" : ", ") + it;
  std::string columns;
  for (const Column& c : t->columns) columns += (columns.empty() ? "" : ", ") + QuoteIdent(c.name);
  const std::string fresh = dbName + ".\"ORADB$ALTER\"";
  ExecOn(db, "DROP TABLE IF EXISTS " + fresh);
  ExecOn(db, "CREATE TABLE " + fresh + " (" + body + ")");
  ExecOn(db, "INSERT INTO " + fresh + " (" + columns + ") SELECT " + columns + " FROM " + table);
  ExecOn(db, "DROP TABLE " + table);
  // Views name the table; legacy renaming leaves their text alone.
  ExecOn(db, "PRAGMA legacy_alter_table = ON");
  ExecOn(db, "ALTER TABLE " + fresh + " RENAME TO " + QuoteIdent(t->physical));
  ExecOn(db, "PRAGMA legacy_alter_table = OFF");
  for (const std::string& idx : indexes) ExecOn(db, idx);
  auto nt = std::make_shared<TableInfo>(*t);
  nt->columns.clear();
  nt->defaults.clear();
  ReadColumns(db, dbName, *nt);
  nt->gttDdl = "CREATE TEMP TABLE " + QuoteIdent(t->physical) + " (" + body + ")";
  return [this, nt] { catalog_.AddTable(nt); };
}

int ServerImpl::ReadColumns(sqlite3* db, const std::string& dbName, TableInfo& t) {
  sqlite3_stmt* st = nullptr;
  std::string pq = "PRAGMA " + dbName + ".table_xinfo(" + QuoteIdent(t.physical) + ")";
  int rc = sqlite3_prepare_v2(db, pq.c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
    auto cn = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    auto ct = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    Column c = ColumnFromDecl(cn ? cn : "", ct ? ct : "");
    c.nullable = sqlite3_column_int(st, 3) == 0;
    t.columns.push_back(c);
    auto dv = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
    t.defaults.push_back(dv ? dv : "");
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void ServerImpl::LockTable(SessionImpl& session, const std::string& table, bool nowait) {
  std::unique_lock<std::mutex> lock(lockMu_);
  auto free = [&]() {
    auto it = tableLocks_.find(table);
    return it == tableLocks_.end() || it->second == &session;
  };
  if (!free()) {
    // Waited for in slices, so a cancel ends the wait at once.
    if (!nowait) NoteLockWaitBegun();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockTimeoutMs_);
    for (;;) {
      CheckCancel();
      if (nowait || std::chrono::steady_clock::now() >= deadline)
        throw core::EDatabaseError("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", 54);
      if (lockCv_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)),
                             free))
        break;
    }
  }
  tableLocks_[table] = &session;
}

void ServerImpl::ReleaseLocks(SessionImpl& session) {
  std::lock_guard<std::mutex> lock(lockMu_);
  bool any = false;
  for (auto it = tableLocks_.begin(); it != tableLocks_.end();) {
    if (it->second == &session) { it = tableLocks_.erase(it); any = true; }
    else ++it;
  }
  if (any) lockCv_.notify_all();
}

}  // namespace oradb
