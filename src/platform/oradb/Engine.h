// Implementation of Server and Session on SQLite (internal to oradb).
//
// One database file holds every schema; tables created in the schema's side
// tablespace (SchemaSetup::sideTablespace) live in a side file attached to
// every connection as "aux",
// so a session that writes only those tables never waits for another
// session's open transaction on the main file. Each session owns one SQLite
// connection (WAL mode); global temporary tables are TEMP tables of that
// connection. The Server owns the catalog, the translation cache, the
// sequences, the users and the table locks, all guarded by its mutexes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Ast.h"
#include "platform/oradb/SequenceMarks.h"
#include "platform/oradb/Catalog.h"
#include "platform/oradb/Functions.h"
#include "platform/oradb/Session.h"
#include "platform/oradb/Translator.h"

struct sqlite3;
struct sqlite3_stmt;

namespace oradb {

//! A parsed statement and, for SQL, its translation; shared by all sessions.
struct CachedStatement {
  ast::StmtP stmt;  //!< the tree; for a query or DML statement only its kind (it runs from translated)
  std::shared_ptr<const Translated> translated;  //!< queries and DML
  int generation = 0;
};
using CachedStatementP = std::shared_ptr<const CachedStatement>;

class SessionImpl;

class ServerImpl : public Server {
 public:
  explicit ServerImpl(const ServerOptions& options);
  ~ServerImpl() override;

  std::unique_ptr<Session> OpenSession(std::string_view user) override;
  std::unique_ptr<Session> Connect(std::string_view user, std::string_view password) override;
  void CreateUser(std::string_view user, std::string_view password) override;
  void RunScript(std::string_view script) override;
  void RunScriptFile(const std::string& path) override;
  void SaveImage(const std::string& path) override;
  //! Runs each statement of script on session; a failure rolls the session back.
  static void RunScriptIn(Session& session, std::string_view script);
  static std::string ReadScriptFile(const std::string& path);
  void SetClock(std::function<core::TDateTime()> clock) override;
  core::TDateTime Now() override;
  void RegisterRoutine(Routine routine) override;
  void SetLockTimeout(int milliseconds) override { lockTimeoutMs_ = milliseconds; }
  void InjectFault(FaultInjector injector) override;
  uint64_t CommittedWrites() const override { return committedWrites_.load(); }
  //! A session is committing a transaction that wrote the database's tables.
  void NoteCommittedWrite() { ++committedWrites_; }
  uint64_t LockWaitsBegun() const override { return lockWaitsBegun_.load(); }
  //! A session begins to wait for another's lock.
  void NoteLockWaitBegun() const { ++lockWaitsBegun_; }

  //! Raises ORA-01013 once the caller cancelled, else the injected fault for
  //! a statement about to run in session, if any.
  void CheckFault(Session& session, std::string_view sql) {
    CheckCancel();
    if (faultArmed_.load(std::memory_order_relaxed)) RaiseInjectedFault(session, sql);
  }
  //! Whether the caller cancelled (ServerOptions::cancelled).
  bool Cancelled() const { return options_.cancelled && options_.cancelled(); }
  //! Raises ORA-01013 once the caller cancelled.
  void CheckCancel() const {
    if (Cancelled()) throw core::EDatabaseError(kCancelledText, 1013);
  }
  //! How long a statement waits for another writer (ServerOptions::busyTimeoutMs).
  int BusyTimeoutMs() const { return options_.busyTimeoutMs; }
  static constexpr const char* kCancelledText = "ORA-01013: user requested cancel of current operation";

  // ---- used by sessions ----
  //! Parsed and translated statement for sql (cached by text).
  CachedStatementP Prepare(std::string_view sql);
  std::shared_ptr<const Translated> TranslateInner(const ast::Stmt* stmt, const ast::Select* sel, const ast::Expr* expr,
                                                   bool asCondition, VarScope* vars);
  int Generation() const { return generation_.load(); }
  long long NextVal(const std::string& name);
  bool FindRoutine(const std::string& name, Routine* out);
  bool FindRoutineChain(const std::vector<std::string>& chain, Routine* out);
  TableInfoP FindTable(const std::vector<std::string>& chain);
  std::vector<TableInfoP> Gtts();
  //! Runs a DDL statement on the session's connection, inside the session's
  //! open engine transaction, and returns what the catalog (and the sequence
  //! marks) learn from it: the caller runs that once the transaction is
  //! committed, so a statement that fails, or whose commit fails, leaves the
  //! catalog as it was. Null when the catalog does not change. Raises
  //! core::EDatabaseError, the catalog untouched.
  std::function<void()> ExecuteDdl(SessionImpl& session, const ast::Stmt& stmt);
  //! Held by a session from its DDL's check of the catalog, under the write
  //! lock, until the catalog has learnt of it: one DDL of this process at a time.
  std::mutex& DdlMutex() { return ddlMu_; }
  //! The catalog's change mark as the database holds it, one row of the
  //! object list: every DDL that changes the catalog adds one to it in its
  //! own transaction.
  static constexpr const char* kCatalogMarkSql =
      "SELECT value FROM main.\"ORADB$OBJECTS\" WHERE kind = 'CATALOG' AND name = 'CHANGES'";
  //! A session read the mark (on its own connection): past the one this
  //! catalog was read at, another process changed the catalog, which is read
  //! again (sequences still there keep their numbers).
  void FollowCatalog(long long mark);
  void LockTable(SessionImpl& session, const std::string& table, bool nowait);
  void ReleaseLocks(SessionImpl& session);
  //! Sessions still open when the server closes are closed with it.
  void Register(SessionImpl* s);
  void Unregister(SessionImpl* s);
  //! Opens a connection to the database files with the Oracle functions
  //! registered; its waits for a write lock give up when the caller cancels.
  sqlite3* OpenConnection(FunctionHost* host);
  //! From now on the caller's cancel stops a statement running on db (a
  //! session's connection once it is set up; the server's own reads its
  //! catalog whole).
  void StopStatementsOnCancel(sqlite3* db);
  const std::string& AuxSchema() const { return auxSchema_; }
  //! The schema's names (default schema, side tablespace, protected roles), upper case.
  const SchemaSetup& Schema() const { return options_.schema; }

 private:
  //! Reads the catalog at opening (ReadWholeCatalog).
  void LoadCatalog(sqlite3* db);
  //! Under mu_: the catalog and its change mark read anew from db, in one
  //! read of both files; a read another process's lock or schema change
  //! stopped is made again, waiting by the lock rules (its timeout, the
  //! cancel). On failure the catalog is kept as it was and ORA-01013,
  //! ORA-00054 or ORA-01157 (naming the engine's message) is raised.
  void ReadWholeCatalog(sqlite3* db);
  //! ReadWholeCatalog's work inside its read: raises CatalogReadFailed (Engine.cpp).
  void ReadCatalog(sqlite3* db);
  //! Opening a file made here: the catalog's tables, made under both files'
  //! write lock unless there. Returns whether this process made the catalog
  //! (another making the same file at once may have).
  bool MakeCatalogTables();
  //! ORA-01013 once cancelled, ORA-00054 for a lock not had in time, else
  //! ORA-01157 naming the database, what the server was doing to its
  //! catalog ("read", "make") and the engine's message.
  [[noreturn]] void RaiseCatalogError(const char* doing, int rc, const std::string& message) const;
  //! Adds the columns of db's table or view; the engine's code of a failure, SQLITE_OK when read.
  int ReadColumns(sqlite3* db, const std::string& dbName, TableInfo& t);
  //! ALTER TABLE's work on the database; returns the catalog's change (run under mu_).
  std::function<void()> AlterTable(SessionImpl& session, const ast::Stmt& st);
  static std::string DeclFor(const ast::TypeSpec& type);
  TriggerInfoP MakeTrigger(const ast::Stmt& st);
  void AddTrigger(const TriggerInfoP& trg);
  void RemoveTrigger(const std::string& name);
  //! Sets anew whether views read (all, or those broken) after a DDL on db (under mu_).
  void CheckViews(sqlite3* db, bool all);
  bool SaveSequences();  //!< false when a value could not be written
  void BuildFromSchemaFolder(const std::string& folder);
  //! Closes what the making of a new database opened and removes its files.
  void DiscardNewDatabase() noexcept;
  //! Copies the image's two files to the new database's (before any connection opens).
  void CopyImage(const std::string& image);
  //! Writes the sequences' next numbers into an image's main file; returns the
  //! error's text, empty when written.
  std::string WriteSequences(const std::string& file);
  void RaiseInjectedFault(Session& session, std::string_view sql);

  ServerOptions options_;
  std::string mainPath_, auxPath_, auxSchema_ = "aux";
  //! File database: how far each sequence has been reserved by any process
  //! (seqPath_), so that no number is handed out twice, across processes or
  //! after an abnormal end.
  std::string seqPath_;
  std::unique_ptr<SequenceMarks> marks_;
  bool temporary_ = false;
  std::mutex mu_;  //!< catalog, cache, sequences, users, clock
  std::mutex ddlMu_;
  Catalog catalog_;
  long long catalogMark_ = 0;  //!< the change mark the catalog was last read or changed at
  std::atomic<int> generation_{0};
  std::unordered_map<std::string, CachedStatementP> cache_;
  std::map<std::string, std::string> users_;
  std::function<core::TDateTime()> clock_;
  // LOCK TABLE
  std::mutex lockMu_;
  std::condition_variable lockCv_;
  std::map<std::string, SessionImpl*> tableLocks_;
  std::atomic<int> lockTimeoutMs_{60000};
  std::mutex sessionsMu_;
  std::set<SessionImpl*> sessions_;
  sqlite3* admin_ = nullptr;  //!< connection of the server itself (schema, catalog, sequences)
  std::unique_ptr<FunctionHost> adminHost_;
  // Fault injection (tests): faultArmed_ keeps the unset case to one flag test.
  std::atomic<bool> faultArmed_{false};
  std::atomic<uint64_t> faultCount_{0};
  std::mutex faultMu_;
  std::shared_ptr<const FaultInjector> fault_;
  std::atomic<uint64_t> committedWrites_{0};
  mutable std::atomic<uint64_t> lockWaitsBegun_{0};
};

class SessionImpl : public Session, public FunctionHost {
 public:
  SessionImpl(ServerImpl& server, std::string user);
  ~SessionImpl() override;

  Result Execute(std::string_view sql, const Binds& binds = {}, RowForm form = RowForm::Variants) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return inTx_; }
  SessionState& State() override { return state_; }
  Server& GetServer() override { return server_; }
  const char* Kind() const override { return "oradb"; }
  void Close() override;
  bool IsOpen() const override { return open_; }

  // FunctionHost
  double SysDate() override;
  const std::string& UserName() override { return state_.user; }
  const Nls& SessionNls() override;
  long long NextVal(const std::string& sequence) override;
  long long CurrVal(const std::string& sequence) override;
  core::Variant CallRoutine(const std::string& name, const std::vector<core::Variant>& args) override;

  // ---- used by the block interpreter ----
  //! Runs a translated statement with parameter values from lookup, which may
  //! set the type a text value is read as when the statement does not tell.
  Result Run(const Translated& tr, const std::function<core::Variant(const ParamRef&, ColumnType& hint)>& lookup,
             size_t maxRows = SIZE_MAX);
  void Exec(const char* sql);  //!< plain SQLite statement (transaction control)
  //! The same for a text run over and over (a statement's own savepoint): its
  //! prepared statement is kept with the session's others.
  void ExecKept(const std::string& sql);
  //! The engine's commit hook: counts a commit that wrote the main or the side file.
  static int OnCommit(void* session);
  //! The database file a write goes to: main, the side file of the
  //! integration tables, the connection's temporary tables, or all of them (DDL).
  enum class WriteTarget : unsigned char { Main, Side, Temp, All };
  //! Starts the engine transaction unless one is open, and takes the write
  //! lock of the target's file (SessionImpl.cpp).
  void BeginWrite(WriteTarget target);
  static WriteTarget TargetOf(const TableInfo* table);
  //! A write must run in an engine transaction: an explicit transaction, a
  //! block (one statement) or a schema script is open.
  bool NeedsWriteTx() const;
  //! Runs a row trigger's WHEN and body for one row: newRow may be changed by a
  //! BEFORE trigger (assignments to :NEW).
  void FireTrigger(const TriggerInfo& trigger, const TableInfo& table, char event, std::vector<core::Variant>& newRow,
                   const std::vector<core::Variant>& oldRow);
  void CommitWork();           //!< COMMIT of the session's work; keeps an explicit transaction open
  void RollbackWork();
  void DoSetRole(const ast::Stmt& stmt);
  void ApplyAlterSession(const ast::Stmt& stmt);
  ServerImpl& server() { return server_; }
  sqlite3* db() { return db_; }
  bool explicitTx() const { return inTx_; }
  bool sqliteTx() const;
  void EnsureGtts();
  //! Reads the catalog's change mark and has the server follow another
  //! process's DDL before the session uses the catalog (SessionImpl.cpp).
  void FollowCatalog();
  //! At each statement: when another connection committed to the main file
  //! since the session last looked (the engine's data version), follows the
  //! catalog (FollowCatalog), so the statement sees every DDL committed.
  //! Returns whether the catalog's generation moved.
  bool FollowCommits();
  //! Schema scripts run as one transaction: DDL then does not commit on its own.
  void SetScriptMode(bool on) { scriptMode_ = on; }
  [[noreturn]] void RaiseSqlite(int rc, const Translated* tr);
  //! ORA-01013 for a statement or wait the cancel stopped, ORA-00054 for a
  //! lock not had in time, else ORA-00600 with the engine's message.
  [[noreturn]] void RaiseEngineError(int rc, const std::string& message);

 private:
  //! Runs a block; owner (when given) holds its tree, so the translations of
  //! its statements are kept for the session and reused when it runs again.
  Result RunBlock(const ast::Stmt& block, const Binds& binds, const CachedStatementP& owner = nullptr);
  Result RunTriggered(const Translated& tr, const std::function<core::Variant(const ParamRef&, ColumnType& hint)>& lookup);
  sqlite3_stmt* Statement(const std::string& sql, bool* temporary);
  //! While one lives, the engine leaves each constant where the statement
  //! uses it instead of gathering the statement's constants to compute them
  //! once: it compares each with every one gathered before, which takes
  //! the square of their number. A long condition (kChainCall) is prepared
  //! under one, and run under one (the engine prepares a statement again
  //! when the schema moved). They nest.
  struct ConstantsInPlace {
    explicit ConstantsInPlace(SessionImpl& s);
    ~ConstantsInPlace();
    SessionImpl& session;
  };
  int constantsInPlace_ = 0;                       //!< ConstantsInPlace alive
  std::unordered_set<sqlite3_stmt*> inPlace_;      //!< prepared statements run under one
  //! A prepared statement of the session for the time of one run: reset (or
  //! finalized, when it was prepared anew because it was already running) at the end.
  struct StatementUse {
    StatementUse(SessionImpl& s, const std::string& sql);
    //! kept: the statement already at hand (nullptr: look it up by sql).
    StatementUse(SessionImpl& s, sqlite3_stmt* kept, const std::string& sql);
    ~StatementUse();
    SessionImpl& session;
    sqlite3_stmt* st = nullptr;
    bool temporary = false;
    std::optional<ConstantsInPlace> inPlace;
  };
  //! Steps st to its end, adding its rows (typed by r.columns, at most maxRows)
  //! to r.rows, or every row to r.compact when the caller set it.
  void Step(sqlite3_stmt* st, const Translated& tr, Result& r, size_t maxRows);

  ServerImpl& server_;
  sqlite3* db_ = nullptr;
  SessionState state_;
  Nls nls_;
  std::string nlsKey_;
  bool inTx_ = false;
  bool open_ = true;
  bool scriptMode_ = false;
  int gttGeneration_ = -1;
  std::set<std::string> gttsCreated_;
  //! A statement text the session has run: its translation, its prepared
  //! SQLite statement (valid while preparedEpoch matches) and, for each
  //! parameter, where its bind stood in the caller's list the last time.
  struct Entry {
    CachedStatementP cached;
    sqlite3_stmt* prepared = nullptr;
    unsigned preparedEpoch = 0;
    std::vector<int> bindAt;
    //! A plain query that calls no routine and draws no number: outside an
    //! engine transaction its check for other processes' DDL is made after
    //! its first step, inside the read that step began (Execute).
    bool checksAfterFirstStep = false;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries_;  //!< by statement text
  using EntryNode = std::pair<const std::string, Entry>;
  EntryNode* lastEntry_ = nullptr;  //!< the entry of the last statement run (a node of entries_)
  unsigned preparedEpoch_ = 1;  //!< bumped when prepared_ is emptied
  //! Execute's work past its checks; readOpen: an engine transaction was
  //! open, so the catalog was followed already (SessionImpl.cpp).
  Result RunStatement(std::string_view sql, const Binds& binds, RowForm form, bool readOpen);
  //! A query or DML statement with the caller's binds, bound by reference.
  Result RunWithBinds(const Translated& tr, const Binds& binds, Entry& entry, RowForm form);
  //! Whether the last entry's statement, translated on the catalog as it is
  //! now, is a plain query translated as tr is; if so the entry takes it.
  bool TranslatesAsBefore(const Translated& tr);
  //! Moves r.rows into r.compact.
  static void Compact(Result& r);
  std::unordered_map<std::string, sqlite3_stmt*> prepared_;   //!< by SQLite text
  sqlite3_stmt* dataVersion_ = nullptr;  //!< PRAGMA main.data_version, kept for FollowCommits
  sqlite3_stmt* catalogMark_ = nullptr;  //!< ServerImpl::kCatalogMarkSql, kept for FollowCatalog
  long long seenVersion_ = -1;           //!< the data version the catalog was last followed at
  //! Set by Execute for a query whose check follows its first step (Step makes it).
  bool checkAtFirstStep_ = false;
  //! SYSDATE is one value for a whole statement (every row, every
  //! occurrence, its triggers): the clock to the second, read at the first
  //! SYSDATE of the outermost statement and held while it runs.
  class StatementClock {
   public:
    explicit StatementClock(SessionImpl& s) : s_(s), owner_(!s.clockHeld_) {
      if (owner_) {
        s.clockRead_ = false;  // read at the statement's first SYSDATE
        s.clockHeld_ = true;
      }
    }
    ~StatementClock() {
      if (owner_) s_.clockHeld_ = false;
    }
    StatementClock(const StatementClock&) = delete;
    StatementClock& operator=(const StatementClock&) = delete;

   private:
    SessionImpl& s_;
    bool owner_;
  };
  bool clockHeld_ = false;
  bool clockRead_ = false;
  double statementNow_ = 0;
  std::map<std::string, long long> currval_;
  int triggerDepth_ = 0;
  int blockDepth_ = 0;
  unsigned lockedFiles_ = 0;  //!< write locks this engine transaction holds: 1 main, 2 side file    //!< blocks running (a block's writes commit when the outermost ends)  //!< triggered statements running (their savepoints are named by depth)
  //! Translations of the statements of trigger bodies, by syntax node.
  std::unordered_map<const void*, std::shared_ptr<const Translated>> triggerCache_;
  //! Translations of the statements and expressions inside blocks, by their
  //! node in the block's tree; blockOwners_ keeps those trees alive, so a node's
  //! address names one node while its translation is kept.
  std::unordered_map<const void*, std::shared_ptr<const Translated>> blockCache_;
  std::unordered_map<const ast::Stmt*, CachedStatementP> blockOwners_;
  friend class BlockRunner;
};

}  // namespace oradb
