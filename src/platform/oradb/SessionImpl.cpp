#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/oradb/Engine.h"

namespace oradb {

namespace {

// A statement the engine could not take, raised as Oracle's error of its
// cause: a table or column not there (another process may have dropped it),
// a name in use, nesting or a join past the engine's own limits; any other
// is an internal error naming the engine's message (and the statement's
// start, when given).
[[noreturn]] void RaiseEngineMessage(const std::string& msg, std::string_view sql = {}) {
  if (msg.find("no such table") != std::string::npos) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
  if (msg.find("no such column") != std::string::npos)
    throw core::EDatabaseError("ORA-00904: \"" + core::UpperCase(msg.substr(msg.find(':') + 2)) + "\": invalid identifier", 904);
  if (msg.find("already exists") != std::string::npos || msg.find("there is already") != std::string::npos)
    throw core::EDatabaseError("ORA-00955: name is already used by an existing object", 955);
  if (msg.find("parser stack overflow") != std::string::npos || msg.find("Expression tree is too large") != std::string::npos)
    throw core::EDatabaseError("ORA-03095: expression level is too deep (" + msg + ")", 3095);
  if (msg.find("tables in a join") != std::string::npos)
    throw core::EDatabaseError("ORA-03001: unimplemented feature: a join of more than 64 tables is not supported by the stand-in", 3001);
  std::string where = sql.empty() ? "" : " [" + std::string(sql.substr(0, 200)) + "]";
  throw core::EDatabaseError("ORA-00600: internal error: " + msg + where, 600);
}

// Bind names are short and nearly always written in capitals: a byte loop
// settles them without a call, and only a name that differs is compared
// again without case.
template <class Word>
Word Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether the n bytes at x and y are equal: up to 16 bytes by two loads that
// may overlap, instead of a call.
inline bool SameBytes(const char* x, const char* y, size_t n) {
  if (n >= 8) {
    if (n > 16) return std::memcmp(x, y, n) == 0;
    return Load<uint64_t>(x) == Load<uint64_t>(y) && Load<uint64_t>(x + n - 8) == Load<uint64_t>(y + n - 8);
  }
  if (n >= 4) return Load<uint32_t>(x) == Load<uint32_t>(y) && Load<uint32_t>(x + n - 4) == Load<uint32_t>(y + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

inline bool SameName(const std::string& a, const std::string& upperB) {
  const size_t n = a.size();
  if (n != upperB.size()) return false;
  if (SameBytes(a.data(), upperB.data(), n)) return true;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(upperB[i])) return false;
  return true;
}

// Where the bind named name stands in binds (a name the statement's text
// gave in capitals); a parameter without a bind is an error. Kept out of the
// binding loop: it runs when a parameter's bind has moved.
[[gnu::noinline]] size_t FindBind(const Binds& binds, const std::string& name) {
  for (size_t at = 0; at < binds.size(); ++at)
    if (SameName(binds[at].name, name)) return at;
  throw core::EDatabaseError("ORA-01008: not all variables bound", 1008);
}

// Thrown from a query's first step when the catalog it was translated on is
// no longer the one committed: Execute runs the statement again.
struct CatalogMoved {};

}  // namespace

SessionImpl::SessionImpl(ServerImpl& server, std::string user) : server_(server) {
  state_.user = std::move(user);
  db_ = server_.OpenConnection(this);
  sqlite3_commit_hook(db_, OnCommit, this);
  try {
    if (sqlite3_prepare_v2(db_, "PRAGMA main.data_version", -1, &dataVersion_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, ServerImpl::kCatalogMarkSql, -1, &catalogMark_, nullptr) != SQLITE_OK)
      RaiseEngineMessage(sqlite3_errmsg(db_));
    EnsureGtts();
  } catch (...) {
    sqlite3_finalize(dataVersion_);
    sqlite3_finalize(catalogMark_);
    sqlite3_close_v2(db_);  // the session never opened: its connection goes with it
    throw;
  }
  server_.StopStatementsOnCancel(db_);
  server_.Register(this);
}

SessionImpl::~SessionImpl() {
  try {
    Close();
  } catch (...) {
    // Closing rolls back; a failure there leaves nothing to undo.
  }
}

void SessionImpl::Close() {
  if (!open_) return;
  open_ = false;
  if (sqliteTx()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  inTx_ = false;
  server_.ReleaseLocks(*this);
  for (auto& [k, st] : prepared_) sqlite3_finalize(st);
  prepared_.clear();
  inPlace_.clear();
  sqlite3_finalize(dataVersion_);
  sqlite3_finalize(catalogMark_);
  dataVersion_ = catalogMark_ = nullptr;
  lastEntry_ = nullptr;
  entries_.clear();
  sqlite3_close_v2(db_);
  db_ = nullptr;
  server_.Unregister(this);
}

int SessionImpl::OnCommit(void* session) {
  auto& s = *static_cast<SessionImpl*>(session);
  if (sqlite3_txn_state(s.db_, "main") == SQLITE_TXN_WRITE || sqlite3_txn_state(s.db_, "aux") == SQLITE_TXN_WRITE) {
    // Once the caller cancelled no write is committed, an autocommitted
    // statement's neither: the engine rolls it back instead.
    if (s.server_.Cancelled()) return 1;
    s.server_.NoteCommittedWrite();
  }
  return 0;  // the commit goes on
}

bool SessionImpl::sqliteTx() const { return db_ && !sqlite3_get_autocommit(db_); }

const Nls& SessionImpl::SessionNls() {
  if (nlsKey_.size() != state_.nlsDateFormat.size() + state_.nlsNumericCharacters.size() + 1 ||
      nlsKey_ != state_.nlsDateFormat + "|" + state_.nlsNumericCharacters) {
    nlsKey_ = state_.nlsDateFormat + "|" + state_.nlsNumericCharacters;
    nls_.dateFormat = state_.nlsDateFormat;
    nls_.decimal = state_.nlsNumericCharacters.size() > 0 ? state_.nlsNumericCharacters[0] : ',';
    nls_.group = state_.nlsNumericCharacters.size() > 1 ? state_.nlsNumericCharacters[1] : '.';
  }
  return nls_;
}

// Another process's DDL moves the catalog's change mark: read on this
// session's connection, a mark past the server's has it read its catalog
// again. A session holding the main file's write lock read it when it took
// the lock, and no other process has changed the catalog since.
void SessionImpl::FollowCatalog() {
  long long mark = 0;
  if (sqlite3_step(catalogMark_) == SQLITE_ROW) mark = sqlite3_column_int64(catalogMark_, 0);
  sqlite3_reset(catalogMark_);
  server_.FollowCatalog(mark);
}

// One step of a kept statement when nothing changed. Reading the version
// starts a read of the file unless one is open, which costs as much as a
// select by key itself: Execute makes the check where a read is open (an
// engine transaction, or a query's first step), so it costs a few percent
// of a select by key (bench_oradb). Another session of this process moves
// the version too; its commits that changed no catalog cost one read of the mark.
bool SessionImpl::FollowCommits() {
  const int rc = sqlite3_step(dataVersion_);
  const long long version = rc == SQLITE_ROW ? sqlite3_column_int64(dataVersion_, 0) : -1;
  sqlite3_reset(dataVersion_);
  if (rc != SQLITE_ROW) RaiseEngineError(rc, sqlite3_errmsg(db_));
  if (version == seenVersion_) return false;
  const int generation = server_.Generation();
  FollowCatalog();
  seenVersion_ = version;
  return server_.Generation() != generation;
}

long long SessionImpl::NextVal(const std::string& sequence) {
  if (!sqliteTx() || !(lockedFiles_ & 1u)) FollowCatalog();  // a sequence another process dropped is gone
  long long v = server_.NextVal(sequence);
  currval_[sequence] = v;
  return v;
}

long long SessionImpl::CurrVal(const std::string& sequence) {
  auto it = currval_.find(sequence);
  if (it == currval_.end())
    throw core::EDatabaseError("ORA-08002: sequence " + sequence.substr(sequence.find('.') + 1) + ".CURRVAL is not yet defined in this session", 8002);
  return it->second;
}

core::Variant SessionImpl::CallRoutine(const std::string& name, const std::vector<core::Variant>& args) {
  Routine r;
  if (!server_.FindRoutine(name, &r)) throw core::EDatabaseError("ORA-00904: \"" + name + "\": invalid identifier", 904);
  RoutineContext ctx{*this};
  return r.fn(ctx, args);
}

void SessionImpl::EnsureGtts() {
  int gen = server_.Generation();
  if (gen == gttGeneration_) return;
  for (const TableInfoP& t : server_.Gtts()) {
    if (gttsCreated_.count(t->physical)) continue;
    char* err = nullptr;
    if (sqlite3_exec(db_, t->gttDdl.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "";
      sqlite3_free(err);
      throw core::EDatabaseError("ORA-00600: internal error: " + msg, 600);
    }
    gttsCreated_.insert(t->physical);
  }
  gttGeneration_ = gen;
}

void SessionImpl::ExecKept(const std::string& sql) {
  int rc = SQLITE_OK;
  {
    StatementUse use(*this, sql);
    rc = sqlite3_step(use.st);
  }
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  RaiseEngineError(rc, sqlite3_errmsg(db_));
}

void SessionImpl::RaiseEngineError(int rc, const std::string& message) {
  // A statement stopped, or a wait given up, because the caller cancelled.
  if (rc == SQLITE_INTERRUPT || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && server_.Cancelled()) ||
      sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_COMMITHOOK)
    throw core::EDatabaseError(ServerImpl::kCancelledText, 1013);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
    throw core::EDatabaseError("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", 54);
  RaiseEngineMessage(message);
}

void SessionImpl::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "";
    sqlite3_free(err);
    RaiseEngineError(sqlite3_errcode(db_), msg);
  }
}

void SessionImpl::StartTransaction() {
  if (!open_) throw core::EDatabaseError("ORA-03114: not connected to ORACLE", 3114);
  if (inTx_) throw core::EDatabaseError("Transaction already active", 0);
  // The engine transaction waits for the first write or lock (BeginWrite):
  // until then each statement reads the latest commits.
  inTx_ = true;
}

// The write lock of each database file is taken when the transaction first
// writes it (waiting for another writer up to the busy timeout): from then on
// no other session commits under this one's reads of that file. Each file is
// locked on its own, so a session writing only the integration tables (the
// side file) never waits for a transaction on the main file.
void SessionImpl::BeginWrite(WriteTarget target) {
  if (!sqliteTx()) {
    lockedFiles_ = 0;
    if (target == WriteTarget::All) {
      Exec("BEGIN IMMEDIATE");
      lockedFiles_ = 3;
      FollowCatalog();
      return;
    }
    Exec("BEGIN");
  }
  unsigned want = target == WriteTarget::Main ? 1u : target == WriteTarget::Side ? 2u : target == WriteTarget::All ? 3u : 0u;
  // An empty DELETE takes the file's write lock and changes nothing.
  const bool lockingMain = (want & 1u) && !(lockedFiles_ & 1u);
  if (lockingMain) Exec("DELETE FROM main.\"ORADB$OBJECTS\" WHERE 0");
  if ((want & 2u) && !(lockedFiles_ & 2u)) Exec("DELETE FROM aux.\"ORADB$LOCK\" WHERE 0");
  lockedFiles_ |= want;
  // Under the main file's write lock no other process changes the catalog:
  // what it changed before is followed now.
  if (lockingMain) FollowCatalog();
}

SessionImpl::WriteTarget SessionImpl::TargetOf(const TableInfo* t) {
  if (!t) return WriteTarget::Main;
  if (t->isGtt) return WriteTarget::Temp;
  return t->independent ? WriteTarget::Side : WriteTarget::Main;
}

bool SessionImpl::NeedsWriteTx() const { return inTx_ || blockDepth_ > 0 || scriptMode_; }

void SessionImpl::CommitWork() {
  // Once the caller cancelled nothing more is committed: the work stays open
  // for its rollback, even a statement's work that the cancel did not stop.
  if (sqliteTx()) {
    server_.CheckCancel();
    // Rows of ON COMMIT DELETE ROWS temporary tables go with the commit.
    for (const TableInfoP& t : server_.Gtts())
      if (t->gttDeleteOnCommit && gttsCreated_.count(t->physical)) Exec(("DELETE FROM temp." + QuoteIdent(t->physical)).c_str());
    Exec("COMMIT");
  }
  server_.ReleaseLocks(*this);
}

void SessionImpl::RollbackWork() {
  if (sqliteTx()) Exec("ROLLBACK");
  server_.ReleaseLocks(*this);
}

void SessionImpl::Commit() {
  if (!open_) throw core::EDatabaseError("ORA-03114: not connected to ORACLE", 3114);
  if (inTx_ || sqliteTx()) server_.CheckFault(*this, "COMMIT");
  CommitWork();
  inTx_ = false;
}

void SessionImpl::Rollback() {
  if (!open_) throw core::EDatabaseError("ORA-03114: not connected to ORACLE", 3114);
  RollbackWork();
  inTx_ = false;
}

sqlite3_stmt* SessionImpl::Statement(const std::string& sql, bool* temporary) {
  *temporary = false;
  auto it = prepared_.find(sql);
  if (it != prepared_.end()) {
    if (!sqlite3_stmt_busy(it->second)) return it->second;
    *temporary = true;  // already running further up the stack (a routine called from a query)
  }
  sqlite3_stmt* st = nullptr;
  const bool inPlace = sql.find(kChainCall) != std::string::npos;
  {
    std::optional<ConstantsInPlace> constants;
    if (inPlace) constants.emplace(*this);
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
      const int rc = sqlite3_errcode(db_);
      if (rc == SQLITE_INTERRUPT || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) RaiseEngineError(rc, sqlite3_errmsg(db_));
      RaiseEngineMessage(sqlite3_errmsg(db_), sql);
    }
  }
  if (inPlace) inPlace_.insert(st);
  if (!*temporary) {
    if (prepared_.size() > 400) {
      for (auto& [k, s] : prepared_)
        if (!sqlite3_stmt_busy(s)) {
          inPlace_.erase(s);
          sqlite3_finalize(s);
        }
      prepared_.clear();
      ++preparedEpoch_;
    }
    prepared_[sql] = st;
  }
  return st;
}

// The engine's switch for gathering constants (its "factor out constants"
// optimization, bit 0x0008 of the optimizations a test control turns off).
// Where the library leaves test controls out the call does nothing: the
// statement is still right, only slower to prepare.
constexpr int kFactorOutConstants = 0x0008;

SessionImpl::ConstantsInPlace::ConstantsInPlace(SessionImpl& s) : session(s) {
  if (session.constantsInPlace_++ == 0) sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, session.db_, kFactorOutConstants);
}

SessionImpl::ConstantsInPlace::~ConstantsInPlace() {
  if (--session.constantsInPlace_ == 0) sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, session.db_, 0);
}

void SessionImpl::RaiseSqlite(int rc, const Translated* tr) {
  std::string msg = sqlite3_errmsg(db_);
  if (lastFunctionError != 0) {
    int code = lastFunctionError;
    lastFunctionError = 0;
    throw core::EDatabaseError(msg, code);
  }
  int ext = sqlite3_extended_errcode(db_);
  auto split = [&](const std::string& ref, std::string& table, std::string& column) {
    auto dot = ref.rfind('.');
    table = ref.substr(0, dot);
    column = dot == std::string::npos ? ref : ref.substr(dot + 1);
  };
  if (ext == SQLITE_CONSTRAINT_NOTNULL) {
    std::string ref = msg.substr(msg.find("failed: ") + 8), table, column;
    split(ref, table, column);
    if (table.rfind("temp.", 0) == 0) table = table.substr(5);
    std::string schema = table.substr(0, table.find('.'));
    std::string name = table.substr(table.find('.') + 1);
    std::string quoted = "(\"" + schema + "\".\"" + name + "\".\"" + column + "\")";
    if (tr && tr->stmtKind == ast::SK::Update) throw core::EDatabaseError("ORA-01407: cannot update " + quoted + " to NULL", 1407);
    throw core::EDatabaseError("ORA-01400: cannot insert NULL into " + quoted, 1400);
  }
  if (ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE) {
    std::string list = msg.substr(msg.find("failed: ") + 8);
    std::vector<std::string> cols;
    std::string table;
    size_t b = 0;
    while (b < list.size()) {
      size_t e = list.find(", ", b);
      std::string ref = list.substr(b, e == std::string::npos ? std::string::npos : e - b);
      std::string column;
      split(ref, table, column);
      cols.push_back(column);
      if (e == std::string::npos) break;
      b = e + 2;
    }
    std::string constraint;
    TableInfoP t = tr && tr->target ? tr->target : nullptr;
    if (t) {
      for (const auto& [name, ucols] : t->uniques) {
        if (ucols.size() == cols.size() && std::is_permutation(ucols.begin(), ucols.end(), cols.begin())) { constraint = name; break; }
      }
    }
    if (constraint.empty()) constraint = (t ? t->schema : server_.Schema().defaultSchema) + ".SYS_C0010001";
    throw core::EDatabaseError("ORA-00001: unique constraint (" + constraint + ") violated", 1);
  }
  RaiseEngineError(rc, msg);
}

namespace {

// A number bound as SQLite keeps it: whole values as integers.
void BindNumber(sqlite3_stmt* st, int i, double d) {
  if (std::fabs(d) < 9e15 && d == std::floor(d)) sqlite3_bind_int64(st, i, static_cast<sqlite3_int64>(d));
  else sqlite3_bind_double(st, i, d);
}

// stable: v outlives the statement's run, so its text is bound without a copy.
// fit: the column the value is written to, checked here (ParamRef::fit).
void BindValue(sqlite3_stmt* st, int i, const core::Variant& v, ColumnType target, SessionImpl& s, bool stable = false,
               const ParamRef* fit = nullptr) {
  const bool fitText = fit && fit->fit == 'S', fitNumber = fit && fit->fit == 'N';
  if (target == ColumnType::String) {
    // A number or date bound for a text column is written as Oracle converts
    // it: by the session's decimal character and date format.
    std::string text;
    switch (v.Type()) {
      case core::VarType::Integer:
      case core::VarType::Int64: text = std::to_string(v.AsInt64()); break;
      case core::VarType::Double:
      case core::VarType::Currency: text = NumberText(v.AsFloat(), s.SessionNls()); break;
      case core::VarType::DateTime: text = ToCharDate(v.AsFloat(), s.SessionNls().dateFormat, s.SessionNls()); break;
      default: break;
    }
    if (!text.empty()) {
      if (fitText) CheckTextFits(text, fit->fitSize, fit->fitColumn);
      sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      return;
    }
  }
  switch (v.Type()) {
    case core::VarType::Empty:
    case core::VarType::Null: sqlite3_bind_null(st, i); return;
    case core::VarType::Boolean: sqlite3_bind_int(st, i, v.AsBoolean() ? 1 : 0); return;
    case core::VarType::Integer:
    case core::VarType::Int64:
      if (fitNumber) {
        const double fitted = FitNumber(static_cast<double>(v.AsInt64()), true, fit->fitSize, fit->fitScale);
        // A column of negative scale keeps the number rounded to its tens, hundreds, ...
        if (fit->fitScale < 0) return BindNumber(st, i, fitted);
      }
      sqlite3_bind_int64(st, i, v.AsInt64());
      return;
    case core::VarType::Double:
    case core::VarType::Currency:
    case core::VarType::DateTime:
      if (fitNumber) BindNumber(st, i, FitNumber(v.AsFloat(), false, fit->fitSize, fit->fitScale));
      else sqlite3_bind_double(st, i, v.AsFloat());
      return;
    case core::VarType::Blob: sqlite3_bind_blob(st, i, v.AsBytes().data(), static_cast<int>(v.AsBytes().size()), SQLITE_TRANSIENT); return;
    case core::VarType::String: {
      const std::string& t = v.AsBytes();
      if (t.empty()) { sqlite3_bind_null(st, i); return; }  // '' is NULL
      if (target == ColumnType::Date) { sqlite3_bind_double(st, i, ToDateLenient(t, s.SessionNls(), s.SysDate())); return; }
      if (target == ColumnType::Number || target == ColumnType::Integer) {
        double d = ToNumber(t, "", s.SessionNls());
        bool whole = std::fabs(d) < 9e15 && d == std::floor(d);
        if (fitNumber) d = FitNumber(d, whole, fit->fitSize, fit->fitScale);
        BindNumber(st, i, d);
        return;
      }
      if (fitText) CheckTextFits(t, fit->fitSize, fit->fitColumn);
      sqlite3_bind_text(st, i, t.data(), static_cast<int>(t.size()), stable ? SQLITE_STATIC : SQLITE_TRANSIENT);
      return;
    }
  }
}

// The caller's value for parameter p, bound at position i by reference. What
// a statement nearly always gets is bound here: a null, a number for a number
// column (rounded to the column's scale), a text for a text column that fits
// it. Everything else (a conversion, a value that does not fit) goes through
// BindValue.
inline void BindParam(sqlite3_stmt* st, int i, const core::Variant& v, ColumnType target, const ParamRef& p, SessionImpl& s) {
  switch (v.Type()) {
    case core::VarType::Empty:
    case core::VarType::Null: sqlite3_bind_null(st, i); return;
    case core::VarType::Integer:
    case core::VarType::Int64: {
      if (target == ColumnType::String) break;
      const int64_t x = v.AsInt64();
      if (p.fit == 'N' && !(p.fitScale >= 0 && std::fabs(static_cast<double>(x)) < p.fitLimit)) break;
      sqlite3_bind_int64(st, i, x);
      return;
    }
    case core::VarType::Double:
    case core::VarType::Currency:
    case core::VarType::DateTime:
      if (target == ColumnType::String) break;
      if (p.fit == 'N') {
        // A value already whole at the column's scale (nearly every one) is
        // taken as RoundDecimal takes it, without the call; the rest is rounded there.
        const double d = v.AsFloat(), x = d * p.fitScalePower;
        if (p.fitScale >= 0 && std::fabs(x) < 1e15 && x == std::trunc(x) && std::fabs(x / p.fitScalePower) < p.fitLimit)
          BindNumber(st, i, x / p.fitScalePower);
        else
          BindNumber(st, i, FitNumber(d, false, p.fitSize, p.fitScale));
      } else {
        sqlite3_bind_double(st, i, v.AsFloat());
      }
      return;
    case core::VarType::String: {
      const std::string& t = v.AsBytes();
      if (t.empty()) { sqlite3_bind_null(st, i); return; }  // '' is NULL
      if (target == ColumnType::Date || target == ColumnType::Number || target == ColumnType::Integer) break;
      if (p.fit == 'S' && t.size() > static_cast<size_t>(p.fitSize)) break;
      sqlite3_bind_text(st, i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      return;
    }
    default: break;
  }
  BindValue(st, i, v, target, s, true, &p);
}

// Reads column i of the current row as the column's type asks, into out
// (a RowSet, or VariantOut for a row of Variants): each value is read once, texts
// straight from SQLite's buffer.
template <class Out>
void ReadColumn(sqlite3_stmt* st, int i, ColumnType type, SessionImpl& s, Out& out) {
  // The connection has no mutex (one thread at a time): the column's value
  // is read once and taken apart with the value functions.
  sqlite3_value* v = sqlite3_column_value(st, i);
  const int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return out.AddNull();
  switch (type) {
    case ColumnType::Date:
      if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return out.AddDateTime(sqlite3_value_double(v));
      break;
    case ColumnType::Integer:
      if (t == SQLITE_INTEGER) return out.AddInt64(static_cast<int64_t>(sqlite3_value_int64(v)));
      if (t == SQLITE_FLOAT) {
        double d = sqlite3_value_double(v);
        if (d == std::floor(d) && std::fabs(d) < 9e15) return out.AddInt64(static_cast<int64_t>(d));
        return out.AddDouble(d);
      }
      break;
    case ColumnType::Number:
      if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return out.AddDouble(sqlite3_value_double(v));
      break;
    case ColumnType::String:
    case ColumnType::Clob:
    case ColumnType::RowId:
      if (t == SQLITE_INTEGER) {
        const std::string text = std::to_string(sqlite3_value_int64(v));
        return out.AddText(text.data(), text.size());
      }
      if (t == SQLITE_FLOAT) {
        const std::string text = NumberText(sqlite3_value_double(v), s.SessionNls());
        return out.AddText(text.data(), text.size());
      }
      break;
    case ColumnType::Blob:
      if (t == SQLITE_BLOB || t == SQLITE_TEXT) {
        const void* bytes = sqlite3_value_blob(v);
        return out.AddBlob(bytes, static_cast<size_t>(sqlite3_value_bytes(v)));
      }
      break;
    default: break;
  }
  switch (t) {
    case SQLITE_INTEGER: return out.AddInt64(static_cast<int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return out.AddDouble(sqlite3_value_double(v));
    case SQLITE_BLOB: {
      const void* bytes = sqlite3_value_blob(v);
      return out.AddBlob(bytes, static_cast<size_t>(sqlite3_value_bytes(v)));
    }
    default: {
      const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return out.AddText(text, static_cast<size_t>(sqlite3_value_bytes(v)));
    }
  }
}

// Appends each value read to a row of Variants.
struct VariantOut {
  std::vector<core::Variant>& row;
  void AddNull() { row.push_back(core::Variant::Null()); }
  void AddInt64(int64_t x) { row.emplace_back(x); }
  void AddDouble(double x) { row.emplace_back(x); }
  void AddDateTime(double x) { row.push_back(core::Variant::FromDateTime(x)); }
  void AddText(const char* text, size_t size) { row.emplace_back(std::string(text, size)); }
  void AddBlob(const void* bytes, size_t size) { row.push_back(core::Variant::FromBlob(std::string(static_cast<const char*>(bytes), size))); }
};

}  // namespace

// A statement's SYSDATE is read once, where it is first asked for, and held
// for the rest of the statement: most statements never ask for it.
double SessionImpl::SysDate() {
  if (!clockHeld_) return WholeSecondDay(server_.Now());
  if (!clockRead_) {
    statementNow_ = WholeSecondDay(server_.Now());
    clockRead_ = true;
  }
  return statementNow_;
}

Result SessionImpl::Run(const Translated& tr, const std::function<core::Variant(const ParamRef&, ColumnType&)>& lookup,
                        size_t maxRows) {
  StatementClock clock(*this);  // a statement of a block reads the clock as it starts
  if (tr.triggers) return RunTriggered(tr, lookup);
  Result r;
  if (tr.kind == Translated::Noop) {
    r.rowsAffected = 1;
    return r;
  }
  // A write outside a transaction and a block is one SQLite statement,
  // committed by SQLite itself; otherwise the engine transaction starts here.
  if ((tr.kind == Translated::Dml || tr.locksRows) && NeedsWriteTx()) BeginWrite(TargetOf(tr.target.get()));
  StatementUse use(*this, tr.sql);
  for (size_t i = 0; i < tr.params.size(); ++i) {
    ColumnType hint = ColumnType::Unknown;
    core::Variant v = lookup(tr.params[i], hint);
    BindValue(use.st, static_cast<int>(i + 1), v, tr.params[i].target != ColumnType::Unknown ? tr.params[i].target : hint, *this, false,
              &tr.params[i]);
  }
  r.columns = tr.columns;
  Step(use.st, tr, r, maxRows);
  if (tr.kind == Translated::Dml) r.rowsAffected = sqlite3_changes64(db_);
  return r;
}

// Run without the per-parameter lookup: the prepared statement is kept on the
// entry, each parameter finds its bind where it stood the last time (checked by
// name), and values are bound by reference.
Result SessionImpl::RunWithBinds(const Translated& tr, const Binds& binds, Entry& entry, RowForm form) {
  Result r;
  if (tr.kind == Translated::Noop) {
    r.rowsAffected = 1;
    return r;
  }
  if ((tr.kind == Translated::Dml || tr.locksRows) && NeedsWriteTx()) BeginWrite(TargetOf(tr.target.get()));
  StatementUse use(*this, entry.prepared && entry.preparedEpoch == preparedEpoch_ && !sqlite3_stmt_busy(entry.prepared)
                              ? entry.prepared : nullptr, tr.sql);
  if (!use.temporary) {
    entry.prepared = use.st;
    entry.preparedEpoch = preparedEpoch_;
  }
  const size_t nParams = tr.params.size(), nBinds = binds.size();
  if (entry.bindAt.size() != nParams) entry.bindAt.assign(nParams, -1);
  // The loop runs for every parameter of every row: what it reads is held
  // in locals, so the calls into SQLite do not make it load them again.
  int* const bindAt = entry.bindAt.data();
  const ParamRef* const params = tr.params.data();
  const Bind* const bound = binds.data();
  sqlite3_stmt* const st = use.st;
  for (size_t i = 0; i < nParams; ++i) {
    const ParamRef& p = params[i];
    size_t at = static_cast<size_t>(bindAt[i]);  // -1 (not found yet) is past every bind
    if (at >= nBinds || !SameName(bound[at].name, p.name)) {
      at = FindBind(binds, p.name);
      bindAt[i] = static_cast<int>(at);
    }
    const Bind& b = bound[at];
    // A bind the caller typed as a date or number converts its text when
    // the statement itself does not say what the value is.
    ColumnType target = p.target != ColumnType::Unknown ? p.target
                        : (b.type == ColumnType::Date || b.type == ColumnType::Number || b.type == ColumnType::Integer) ? b.type
                                                                                                                       : ColumnType::Unknown;
    BindParam(st, static_cast<int>(i + 1), b.value, target, p, *this);
  }
  if (!tr.columns.empty()) r.columns = tr.columns;
  if (form == RowForm::Compact && !tr.columns.empty()) r.compact = std::make_shared<RowSet>(tr.columns.size());
  Step(use.st, tr, r, SIZE_MAX);
  if (tr.kind == Translated::Dml) r.rowsAffected = sqlite3_changes64(db_);
  return r;
}

// Rows already read as Variants (the RETURNING rows of a statement that
// fired triggers), handed over compact.
void SessionImpl::Compact(Result& r) {
  r.compact = std::make_shared<RowSet>(r.columns.size());
  for (const std::vector<core::Variant>& row : r.rows) {
    r.compact->BeginRow();
    for (const core::Variant& v : row) {
      switch (v.Type()) {
        case core::VarType::Empty:
        case core::VarType::Null: r.compact->AddNull(); break;
        case core::VarType::Boolean:
        case core::VarType::Integer:
        case core::VarType::Int64: r.compact->AddInt64(v.AsInt64()); break;
        case core::VarType::Double:
        case core::VarType::Currency: r.compact->AddDouble(v.AsFloat()); break;
        case core::VarType::DateTime: r.compact->AddDateTime(v.AsFloat()); break;
        case core::VarType::String: r.compact->AddText(v.AsBytes().data(), v.AsBytes().size()); break;
        case core::VarType::Blob: r.compact->AddBlob(v.AsBytes().data(), v.AsBytes().size()); break;
      }
    }
    r.compact->EndRow();
  }
  r.rows.clear();
}

SessionImpl::StatementUse::StatementUse(SessionImpl& s, const std::string& sql) : StatementUse(s, nullptr, sql) {}

SessionImpl::StatementUse::StatementUse(SessionImpl& s, sqlite3_stmt* kept, const std::string& sql) : session(s) {
  if (kept) st = kept;
  else st = s.Statement(sql, &temporary);
  if (s.inPlace_.count(st)) inPlace.emplace(s);
}

SessionImpl::StatementUse::~StatementUse() {
  if (temporary) {
    session.inPlace_.erase(st);
    sqlite3_finalize(st);
  } else {
    sqlite3_reset(st);
  }
}

// Another process's DDL that left the query's translation as it was (the
// same engine text and result columns) does not make it run again: what its
// step read stands. Else a DDL committed while the catalog was being read
// again would have it run again, and again, for as long as DDL goes on.
bool SessionImpl::TranslatesAsBefore(const Translated& tr) {
  if (!lastEntry_) return false;
  CachedStatementP again;
  try {
    again = server_.Prepare(lastEntry_->first);
  } catch (const core::EDatabaseError&) {
    return false;  // the run again raises it
  }
  const Translated* now = again->translated.get();
  if (!now || now->kind != tr.kind || now->sql != tr.sql || now->params.size() != tr.params.size() || now->triggers ||
      now->locksRows || now->columns.size() != tr.columns.size())
    return false;
  for (size_t i = 0; i < tr.columns.size(); ++i) {
    const Column &a = now->columns[i], &b = tr.columns[i];
    if (a.name != b.name || a.type != b.type || a.size != b.size || a.precision != b.precision || a.scale != b.scale ||
        a.nullable != b.nullable)
      return false;
  }
  lastEntry_->second.cached = std::move(again);  // current: not translated again at the next run
  return true;
}

void SessionImpl::Step(sqlite3_stmt* st, const Translated& tr, Result& r, size_t maxRows) {
  const int ncol = static_cast<int>(r.columns.size());
  lastFunctionError = 0;
  for (;;) {
    int rc = sqlite3_step(st);
    if (checkAtFirstStep_) {
      // The query ran on the catalog it was translated on: once another
      // process's DDL moved it, nothing is read and the statement runs again.
      checkAtFirstStep_ = false;
      if (FollowCommits() && !TranslatesAsBefore(tr)) throw CatalogMoved{};
    }
    if (rc == SQLITE_ROW) {
      if (r.compact) {
        RowSet& set = *r.compact;
        set.BeginRow();
        for (int c = 0; c < ncol; ++c) ReadColumn(st, c, r.columns[static_cast<size_t>(c)].type, *this, set);
        set.EndRow();
        continue;
      }
      if (r.rows.size() >= maxRows) break;
      std::vector<core::Variant> row;
      row.reserve(static_cast<size_t>(ncol));
      VariantOut out{row};
      for (int c = 0; c < ncol; ++c) ReadColumn(st, c, r.columns[static_cast<size_t>(c)].type, *this, out);
      r.rows.push_back(std::move(row));
      continue;
    }
    if (rc == SQLITE_DONE) break;
    sqlite3_reset(st);
    RaiseSqlite(rc, &tr);
  }
}

// A DML statement on a table with row triggers: the rows it changes are read
// first, then each is written between its BEFORE and AFTER triggers. The
// statement is one unit: a failure anywhere (a trigger raising included)
// undoes every row it wrote and everything its triggers did.
Result SessionImpl::RunTriggered(const Translated& tr, const std::function<core::Variant(const ParamRef&, ColumnType&)>& lookup) {
  const TriggerPlan& plan = *tr.triggers;
  const TableInfo& table = *tr.target;
  const size_t n = table.columns.size();
  bool began = !sqliteTx();
  BeginWrite(TargetOf(&table));
  const std::string savepoint = "oradb_row" + std::to_string(++triggerDepth_);
  Result r;
  r.columns = tr.columns;
  try {
    ExecKept("SAVEPOINT " + savepoint);
    Result rows = Run(*plan.rows, lookup);
    const bool hasRowid = plan.event != 'I';
    for (auto& row : rows.rows) {
      size_t at = hasRowid ? 1 : 0;
      std::vector<core::Variant> oldRow, newRow;
      if (plan.event != 'I') oldRow.assign(row.begin() + static_cast<long>(at), row.begin() + static_cast<long>(at + n)), at += n;
      else oldRow.assign(n, core::Variant::Null());
      if (plan.event != 'D') newRow.assign(row.begin() + static_cast<long>(at), row.begin() + static_cast<long>(at + n));
      else newRow.assign(n, core::Variant::Null());
      auto fire = [&](bool before) {
        for (const TriggerInfoP& trg : plan.triggers) {
          if (trg->before != before) continue;
          if (plan.event == 'U' && !trg->updateColumns.empty() &&
              std::none_of(trg->updateColumns.begin(), trg->updateColumns.end(), [&](const std::string& c) {
                return std::find(plan.setColumns.begin(), plan.setColumns.end(), c) != plan.setColumns.end();
              }))
            continue;
          FireTrigger(*trg, table, plan.event, newRow, oldRow);
        }
      };
      fire(true);
      {
        StatementUse use(*this, plan.writeSql);
        int p = 1;
        if (plan.event != 'D')
          for (size_t i = 0; i < n; ++i) BindValue(use.st, p++, newRow[i], ColumnType::Unknown, *this);
        if (hasRowid) sqlite3_bind_int64(use.st, p, row[0].AsInt64());
        Step(use.st, tr, r, SIZE_MAX);  // RETURNING rows
      }
      ++r.rowsAffected;
      fire(false);
    }
    ExecKept("RELEASE " + savepoint);
  } catch (...) {
    --triggerDepth_;
    if (began) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    else sqlite3_exec(db_, ("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint).c_str(), nullptr, nullptr, nullptr);
    throw;
  }
  --triggerDepth_;
  if (began && !NeedsWriteTx()) CommitWork();
  return r;
}

void SessionImpl::DoSetRole(const ast::Stmt& stmt) {
  // A protected role is enabled only with the password its setting holds;
  // without the setting it cannot be enabled. The password is compared in
  // constant time and never kept.
  std::vector<std::string> roles;
  size_t pw = 0;
  for (const std::string& role : stmt.columns) {
    std::string r = core::UpperCase(role);
    for (const ProtectedRole& prot : server_.Schema().protectedRoles) {
      if (prot.role != r) continue;
      std::optional<std::string> expected = core::CurrentEnv().GetEnv(prot.passwordSetting);
      bool ok = expected.has_value() && !expected->empty() && pw < stmt.values.size() && stmt.name2.size() == expected->size();
      if (ok) {
        unsigned diff = 0;
        for (size_t i = 0; i < expected->size(); ++i) diff |= static_cast<unsigned char>((*expected)[i] ^ stmt.name2[i]);
        ok = diff == 0;
      }
      if (!ok) throw core::EDatabaseError("ORA-01979: missing or invalid password for role '" + r + "'", 1979);
      ++pw;
    }
    roles.push_back(r);
  }
  state_.roles = roles;
}

void SessionImpl::ApplyAlterSession(const ast::Stmt& stmt) {
  for (size_t i = 0; i + 1 < stmt.columns.size(); i += 2) {
    std::string name = core::UpperCase(stmt.columns[i]);
    if (name == "NLS_DATE_FORMAT") state_.nlsDateFormat = stmt.columns[i + 1];
    else if (name == "NLS_NUMERIC_CHARACTERS") state_.nlsNumericCharacters = stmt.columns[i + 1];
  }
}

// Every failure of a statement leaves here as a database error with an
// Oracle code: a standard exception from deep inside is turned into one.
Result SessionImpl::Execute(std::string_view sql, const Binds& binds, RowForm form) try {
  using ast::SK;
  if (!open_) throw core::EDatabaseError("ORA-03114: not connected to ORACLE", 3114);
  server_.CheckFault(*this, sql);  // before anything runs: a struck statement has no effect
  // Every statement sees the catalog other processes committed (FollowCommits):
  // checked first where a read is open, after its first step for a plain
  // query, and first for everything else. Under the main file's write lock
  // no other connection commits to it: nothing to check.
  const bool readOpen = sqliteTx();
  if (readOpen && !(lockedFiles_ & 1u)) FollowCommits();
  for (;;) {
    try {
      return RunStatement(sql, binds, form, readOpen);
    } catch (const CatalogMoved&) {
      // Translated again on the catalog followed.
    }
  }
} catch (const core::Exception&) {
  throw;
} catch (const std::bad_alloc&) {
  throw core::EDatabaseError("ORA-04030: out of process memory when trying to allocate", 4030);
} catch (const std::exception& e) {
  throw core::EDatabaseError(std::string("ORA-00600: internal error code, arguments: [") + e.what() + "]", 600);
}

// Execute's work once the statement's check for other processes' DDL is
// placed: raises CatalogMoved when that check read a change, nothing run.
Result SessionImpl::RunStatement(std::string_view sql, const Binds& binds, RowForm form, bool readOpen) {
  using ast::SK;
  int gen = server_.Generation();
  if (gen != gttGeneration_) EnsureGtts();
  // A bulk load runs one text many times over: the last entry is checked before the map is searched.
  EntryNode* node = lastEntry_ && lastEntry_->first == sql ? lastEntry_ : nullptr;
  if (!node) {
    auto found = entries_.find(sql);
    if (found != entries_.end()) node = &*found;
  }
  if (!node || node->second.cached->generation != gen) {
    CachedStatementP cached;
    try {
      cached = server_.Prepare(sql);
    } catch (const core::EDatabaseError&) {
      // A name only another process's DDL made (or changed) is not an error.
      if (!readOpen && FollowCommits()) throw CatalogMoved{};
      throw;
    }
    if (cached->stmt->kind == SK::SetRole) {
      DoSetRole(*cached->stmt);
      return Result{};
    }
    lastEntry_ = nullptr;
    if (entries_.size() > 2000) entries_.clear();
    Entry entry;
    entry.cached = cached;
    const Translated* tr = cached->translated.get();
    entry.checksAfterFirstStep = tr && cached->stmt->kind == SK::Select && tr->kind == Translated::Query && !tr->triggers &&
                                 !tr->locksRows && tr->sql.find("ora_nextval(") == std::string::npos &&
                                 tr->sql.find("ora_call(") == std::string::npos;
    node = &*entries_.insert_or_assign(std::string(sql), std::move(entry)).first;
  }
  lastEntry_ = node;
  const bool checkAfterFirstStep = !readOpen && node->second.checksAfterFirstStep;
  // Translated again once the check read another process's DDL.
  if (!readOpen && !checkAfterFirstStep && FollowCommits()) throw CatalogMoved{};
  CachedStatementP cached = node->second.cached;
  const ast::Stmt& st = *cached->stmt;
  switch (st.kind) {
    case SK::Select:
    case SK::Insert:
    case SK::Update:
    case SK::Delete: {
      StatementClock clock(*this);
      if (checkAfterFirstStep) {
        checkAtFirstStep_ = true;
        try {
          Result r = RunWithBinds(*cached->translated, binds, node->second, form);
          checkAtFirstStep_ = false;
          return r;
        } catch (...) {
          checkAtFirstStep_ = false;
          throw;
        }
      }
      if (!cached->translated->triggers) return RunWithBinds(*cached->translated, binds, node->second, form);
      // A bind the caller typed as a date or number converts its text when
      // the statement itself does not say what the value is.
      auto lookup = [&binds](const ParamRef& p, ColumnType& hint) -> core::Variant {
        const Bind& b = binds[FindBind(binds, p.name)];
        if (b.type == ColumnType::Date || b.type == ColumnType::Number || b.type == ColumnType::Integer) hint = b.type;
        return b.value;
      };
      Result r = Run(*cached->translated, lookup);
      if (form == RowForm::Compact && !r.columns.empty()) Compact(r);
      return r;
    }
    case SK::Block:
      return RunBlock(st, binds, cached);
    case SK::Commit:
      CommitWork();
      return Result{};
    case SK::Rollback:
      if (!st.name2.empty()) {
        Exec(("ROLLBACK TO " + QuoteIdent(st.name2)).c_str());
        return Result{};
      }
      RollbackWork();
      return Result{};
    case SK::Savepoint:
      if (NeedsWriteTx()) BeginWrite(WriteTarget::Temp);
      Exec(("SAVEPOINT " + QuoteIdent(st.name2)).c_str());
      return Result{};
    case SK::AlterSession:
      ApplyAlterSession(st);
      return Result{};
    case SK::Comment:
      return Result{};
    case SK::LockTable:
      return RunBlock(st, binds, cached);
    case SK::Call:
      return RunBlock(st, binds, cached);
    default: {
      // DDL commits the open work first, as Oracle does. The catalog is
      // checked and changed under the write lock (BeginWrite follows other
      // processes' DDL), and this process's other sessions wait for the
      // catalog to learn of it before their own DDL checks it.
      if (scriptMode_) {
        BeginWrite(WriteTarget::All);
        std::lock_guard<std::mutex> ddl(server_.DdlMutex());
        if (std::function<void()> learn = server_.ExecuteDdl(*this, st)) learn();
        EnsureGtts();
        return Result{};
      }
      CommitWork();
      // The statement is one unit (ALTER TABLE runs several); the catalog
      // learns of it only once it is committed.
      std::unique_lock<std::mutex> ddl(server_.DdlMutex(), std::defer_lock);
      std::function<void()> learn;
      try {
        BeginWrite(WriteTarget::All);
        ddl.lock();
        learn = server_.ExecuteDdl(*this, st);
        CommitWork();
      } catch (...) {
        if (sqliteTx()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        server_.ReleaseLocks(*this);
        throw;
      }
      if (learn) learn();
      EnsureGtts();
      return Result{};
    }
  }
}

}  // namespace oradb
