// The database stand-in's public interface: a server holding one database and
// the sessions that talk to it in the Oracle dialect.
//
// The host stand-in creates the server and its session; a library adopts that
// session through DBSync, so a Session crosses the boundary between the host
// program and each shared library. Session is therefore an abstract interface
// whose implementation lives with whoever created it, and it carries no
// dependency on process globals: the translation cache, the registry of the
// database's routines and the sequences all hang off the Server.
//
// The stand-in knows no schema of its own: the names it must give a meaning
// (the schema of unqualified names, the side file's tablespace, the roles
// behind a password) and the routines of the database it serves come from
// its caller through ServerOptions::schema.
//
// A session is used from one thread at a time. Sessions of one server may be
// used from different threads; LOCK TABLE serialises them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Variant.h"

namespace oradb {

//! Column types as the data layer needs them to type its fields.
enum class ColumnType : uint8_t {
  Unknown,   //!< expression without a declared type
  Number,    //!< NUMBER with a scale or no precision: a float field
  Integer,   //!< NUMBER(p) / NUMBER(p,0) with p <= 18, COUNT(*), ROWNUM, LEVEL
  String,    //!< VARCHAR2 / CHAR / NVARCHAR2
  Date,      //!< DATE (day numbers, TDateTime)
  Clob,      //!< CLOB / LONG: a memo field
  Blob,      //!< BLOB / RAW / LONG RAW
  RowId,     //!< ROWID pseudo column (a string)
};

struct Column {
  std::string name;  //!< as Oracle reports it: unquoted names upper-cased
  ColumnType type = ColumnType::Unknown;
  int size = 0;       //!< characters of a string column, 0 when unknown
  int precision = 0;  //!< NUMBER precision, 0 when unknown
  int scale = 0;      //!< NUMBER scale
  bool nullable = true;
};

//! A bind value; name without the colon ("CODIGO", or "1" for :1), matched
//! without regard to case. type tells the engine how to bind a Null or a text
//! meant as a date.
struct Bind {
  std::string name;
  core::Variant value;
  ColumnType type = ColumnType::Unknown;
};
using Binds = std::vector<Bind>;

//! The rows of a query in compact form, for readers that keep many rows and
//! read few of their values (a dataset behind a grid). Each row holds a bitmap
//! of the columns that have a value, the count of values before each bitmap
//! word, one type tag per value present and one 8-byte slot per value present
//! (the number, or where its text or bytes are); absent values (Null) take
//! one bit. Finding a value counts the bits of one word. Rows and texts are laid one after
//! the other in blocks that never move. A value becomes a Variant only when
//! it is read: the same Variant a row of Result::rows would hold.
class RowSet {
 public:
  explicit RowSet(size_t columns = 0)
      : columns_(columns), words_((columns + 63) / 64), countWords_((words_ + 1 + 3) / 4), lastText_(columns, 0) {}
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;

  size_t Columns() const { return columns_; }
  size_t Size() const { return starts_.size(); }
  bool Empty() const { return starts_.empty(); }
  //! The value of a column of a row (both in range); Null when it has none.
  core::Variant Value(size_t row, size_t column) const;
  bool IsNull(size_t row, size_t column) const {
    return !(starts_[row][column >> 6] & (uint64_t{1} << (column & 63)));
  }

  // Building, a row at a time: BeginRow, one Add per column in order, EndRow.
  void BeginRow();
  void AddNull() { ++at_; }
  void AddInt64(int64_t v);
  void AddDouble(double v);
  void AddDateTime(double v);
  void AddText(const char* text, size_t size);
  void AddBlob(const void* bytes, size_t size);
  void EndRow();

 private:
  enum Tag : uint8_t { kInt64, kDouble, kDateTime, kText, kBlob };
  void Put(Tag tag, uint64_t slot);
  //! words 8-byte words that stay where they are.
  uint64_t* Take(size_t words);
  uint64_t PutBytes(const void* bytes, size_t size);

  size_t columns_ = 0;
  size_t words_ = 0;                               //!< bitmap words per row
  size_t countWords_ = 0;                          //!< words of 16-bit counts per row
  std::vector<std::unique_ptr<uint64_t[]>> blocks_;
  uint64_t* free_ = nullptr;                       //!< the unused rest of the last block
  size_t left_ = 0;
  std::vector<const uint64_t*> starts_;            //!< each row
  // the row being built
  size_t at_ = 0;
  std::vector<uint64_t> bits_, slots_;
  std::vector<uint8_t> tags_;
  std::vector<uint16_t> counts_;
  //! Each column's last stored text (0: none yet): a text equal to it is not
  //! stored again, the row points at the same bytes.
  std::vector<uint64_t> lastText_;
};

//! How a query hands its rows over.
enum class RowForm : uint8_t {
  Variants,  //!< Result::rows
  Compact,   //!< Result::compact (Result::rows stays empty)
};

//! What a statement produced: rows of a query, or the count of rows a DML
//! statement touched (rowsAffected), or nothing (DDL, blocks).
struct Result {
  std::vector<Column> columns;
  std::vector<std::vector<core::Variant>> rows;
  //! The rows of a query run with RowForm::Compact.
  std::shared_ptr<RowSet> compact;
  int64_t rowsAffected = 0;
  //! OUT / IN OUT values of bind variables assigned by a PL/SQL block, by name.
  Binds outBinds;
};

//! Per-session state: what the database's session routines keep for the
//! session (its company, its rights, queued rows) and the NLS settings.
struct SessionState {
  std::string user;        //!< USER (upper case)
  std::string sessionName = "Default";  //!< the data layer's session a handle belongs to
  double company = 1;      //!< the company the session works for
  std::vector<std::string> roles;  //!< enabled with SET ROLE
  int noInsert = 0;        //!< 1: the session may not insert
  int noUpdate = 0;        //!< 1: the session may not update
  int noDelete = 0;        //!< 1: the session may not delete
  std::string nlsDateFormat = "DD/MM/RRRR";
  std::string nlsNumericCharacters = ",.";
  //! Accounting inconsistencies queued in the session until a routine writes
  //! them (company, date, key, kind, document, description per row).
  std::vector<std::vector<core::Variant>> pendingInconsistencies;
};

class Server;
class Session;
struct Routine;

//! A statement about to run, as a fault injector sees it (Server::InjectFault).
struct StatementProbe {
  Session& session;      //!< the session about to run it
  std::string_view sql;  //!< the text given to Session::Execute, or "COMMIT" for Session::Commit
  uint64_t count;        //!< 1, 2, 3... over all sessions since the injector was installed
};
//! Returns the error text the statement fails with ("ORA-03113: end-of-file on
//! communication channel"), or an empty string to let it run.
using FaultInjector = std::function<std::string(const StatementProbe&)>;

class Session {
 public:
  virtual ~Session() = default;

  //! Runs one statement or anonymous block in this session. Outside a
  //! transaction its effect is committed at once. On error raises
  //! core::EDatabaseError with the Oracle-style text ("ORA-01403: no data
  //! found") and leaves the session's open transaction as it was (the
  //! statement's own effect is undone).
  //! form Compact hands a query's rows over in Result::compact instead.
  virtual Result Execute(std::string_view sql, const Binds& binds = {}, RowForm form = RowForm::Variants) = 0;

  //! Opens a transaction; raises when one is already open. Each statement
  //! sees what was committed before it started (Oracle's statement-level read
  //! consistency): the engine transaction starts at the session's first write
  //! or LOCK TABLE, which takes the database's write lock, so reads before it
  //! see the latest commits and reads after it cannot be overtaken.
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;            //!< commits; no-op without a transaction
  virtual void Rollback() = 0;          //!< rolls back; no-op without a transaction
  virtual bool InTransaction() const = 0;

  virtual SessionState& State() = 0;
  virtual Server& GetServer() = 0;
  //! "oradb": lets a data layer check that a handle is a session of its kind.
  virtual const char* Kind() const = 0;
  //! Closes the session: open work is rolled back. Further calls raise.
  //! Closing the Server closes the sessions still open on it.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

//! A role that SET ROLE enables only with its password. The password is the
//! value of a setting (environment, through core::Env), never kept by the
//! stand-in; without the setting the role cannot be enabled.
struct ProtectedRole {
  std::string role;             //!< upper case
  std::string passwordSetting;  //!< name of the setting holding the password
};

//! What a server takes from the schema it serves. The stand-in gives these
//! names no meaning of its own; a server opened without them serves a bare
//! database (objects without a schema go to PUBLIC, no side file, no
//! protected role, no routine).
struct SchemaSetup {
  //! Schema of the objects created without one, and the first one searched
  //! for an unqualified name (the database's public synonyms).
  std::string defaultSchema = "PUBLIC";
  //! Tables created in this tablespace live in the side file (see Engine.h):
  //! their writes commit apart from the main file's open transactions.
  std::string sideTablespace;
  std::vector<ProtectedRole> protectedRoles;
  //! Registers the database's routines (Server::RegisterRoutine). Runs each
  //! time the server opens, before the schema scripts build a new database,
  //! so that views and blocks of the scripts can call them.
  std::function<void(Server&)> registerRoutines;
};

struct ServerOptions {
  //! Database file; empty for a private temporary database removed with the server.
  std::string path;
  //! Folder of the schema files (db/); when set and the database is new, every
  //! *.sql file there is run in name order.
  std::string schemaFolder;
  //! An image written by Server::SaveImage: a database that is new (a private
  //! temporary one, or a file that does not exist yet) starts as a copy of it
  //! instead of running the schema files, which takes a fraction of the time.
  //! The image must come from the same schema files and routines. A missing
  //! image file raises EDatabaseError.
  std::string image;
  //! How long a statement waits for another session's write transaction on
  //! the same database file, and LOCK TABLE for another session's lock, before
  //! it fails with ORA-00054. -1: the setting PATCHES_DB_LOCK_TIMEOUT (whole
  //! seconds), 60 s without it.
  int busyTimeoutMs = -1;
  //! The page cache of each connection, in megabytes: a statement over the
  //! rows of a large table (and its sort) stays in memory instead of reading
  //! its pages again. Pages are taken as they are read, so a small database
  //! uses little of it. -1: ConfiguredCacheMb().
  int cacheMb = -1;
  //! The schema's names and routines.
  SchemaSetup schema;
  //! The caller's cancel (the host stand-in's answer to a signal). Once it
  //! answers true, the statement running in any session of the server stops
  //! within milliseconds, a wait for another session's or process's lock
  //! gives up at once, nothing more is committed, and each Execute and
  //! Commit fails with ORA-01013; a session's open transaction is then only
  //! rolled back. It is asked often, from every session's thread: it must be
  //! cheap and thread-safe (an atomic flag's load). Empty: never cancelled.
  std::function<bool()> cancelled;
};

//! The files a file database at path is kept in: path itself, its side files
//! path + "-integracao" (the side tablespace's tables) and path +
//! "-sequencias" (the sequences' marks), and the engine's journals of each
//! (-wal, -shm, -journal). A database is these files together: Server::Open
//! makes a new one (path does not exist) with all of them, refuses it with
//! EDatabaseError naming the side files when some are left from another
//! database, and removes every file it made when the making fails. An
//! existing file is checked first (CheckDatabaseFile, NewDatabase.h); to make
//! a new one whole or not at all even when interrupted, use OpenFileDatabase.
std::vector<std::string> DatabaseFiles(const std::string& path);
//! Removes whichever of DatabaseFiles(path) exist: for a database whose
//! making failed, so that nothing half made is left behind.
void RemoveDatabaseFiles(const std::string& path);
//! The page cache of a connection when ServerOptions::cacheMb is -1: the
//! setting PATCHES_DB_CACHE_MB (whole megabytes, 1 to 65536), 6 without
//! it. A setting of another form raises EDatabaseError.
int ConfiguredCacheMb();

class Server {
 public:
  virtual ~Server() = default;
  static std::unique_ptr<Server> Open(const ServerOptions& options);

  //! A session of the host: no credentials asked (the host has logged in).
  virtual std::unique_ptr<Session> OpenSession(std::string_view user) = 0;
  //! A connection opened with credentials, as a library opens its own:
  //! the user must exist in the server's user list with that password, else
  //! EDatabaseError "ORA-01017: invalid username/password; logon denied".
  virtual std::unique_ptr<Session> Connect(std::string_view user, std::string_view password) = 0;
  //! Adds or replaces a database user (the host stand-in and tests do this).
  virtual void CreateUser(std::string_view user, std::string_view password) = 0;

  //! Runs every statement of a script (";" ends a statement, a line holding
  //! "/" ends a block) in a session of its own.
  virtual void RunScript(std::string_view script) = 0;
  virtual void RunScriptFile(const std::string& path) = 0;
  //! Writes the database's committed state (with the sequences' next numbers)
  //! to the file path and its side file path + "-integracao", replacing them:
  //! an image that ServerOptions::image opens as a new database. Raises
  //! EDatabaseError when a file cannot be written.
  virtual void SaveImage(const std::string& path) = 0;

  //! The server clock behind SYSDATE; by default core::CurrentEnv().Now().
  //! Tests install their own (for example three hours ahead); nullptr restores
  //! the default.
  virtual void SetClock(std::function<core::TDateTime()> clock) = 0;
  virtual core::TDateTime Now() = 0;
  //! Adds or replaces a routine of the database (Routines.h).
  virtual void RegisterRoutine(Routine routine) = 0;
  //! How long LOCK TABLE waits for another session's lock before raising
  //! ORA-00054 (default: ServerOptions::busyTimeoutMs).
  virtual void SetLockTimeout(int milliseconds) = 0;

  //! Fault injection for tests, and a cancel (the host stand-in's answer to
  //! a signal): while set, injector is asked before every
  //! Session::Execute of any session of this server (statements that a block
  //! or a stand-in routine runs through Execute are asked too, so a fault can
  //! strike a block midway) and before a Commit that has work to commit. A
  //! non-empty answer makes that call raise core::EDatabaseError with the text
  //! (code from a leading "ORA-nnnnn") instead of running: the statement does
  //! nothing, the session's open transaction is kept as it was (a block struck
  //! midway undoes what it had done, as any failing statement does), and a
  //! struck Commit leaves the work uncommitted and the transaction open.
  //! nullptr removes it; setting it restarts the count. While unset the only
  //! cost is one flag test per statement. The injector may be called from the
  //! threads of several sessions at once.
  virtual void InjectFault(FaultInjector injector) = 0;

  //! How many transactions that wrote the database's tables (a session's
  //! temporary tables aside) the sessions of this server have committed
  //! since it opened: a caller tells from it whether any of its work was
  //! stored. Thread-safe.
  virtual uint64_t CommittedWrites() const = 0;
  //! How many waits for another session's or process's lock (the database's
  //! write lock, a LOCK TABLE lock) the sessions of this server have begun
  //! since it opened, counted as each begins: a test cancels a wait once it
  //! sees it under way. Thread-safe.
  virtual uint64_t LockWaitsBegun() const = 0;
};

}  // namespace oradb
