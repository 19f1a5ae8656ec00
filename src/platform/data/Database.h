// Database: a named connection of the data layer. Queries find it by name
// without regard to case ("Data_Base", "data_base"). It either adopts a
// session that someone else opened (the host's, through DBSync: no connect, and
// dropping it never closes it) or connects itself from its parameters through
// the connection factory and then runs AfterConnect.
//
// The registry of names is per process, and therefore per loaded shared library
// (each keeps its own globals). Not thread-safe: used from the UI thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/oradb/Session.h"

namespace data {

class DataSet;

class Database {
 public:
  //! Opens a connection of the database's own: server name, user, password.
  //! Raises core::EDatabaseError when it cannot.
  using ConnectionFactory = std::function<std::unique_ptr<oradb::Session>(
      const std::string& serverName, const std::string& user, const std::string& password)>;

  Database() = default;
  explicit Database(std::string_view databaseName) { SetDatabaseName(databaseName); }
  //! Closes its datasets; closes its own connection; an adopted session is only dropped.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  //! The database with that name (case-insensitive), or nullptr.
  static Database* Find(std::string_view databaseName);

  const std::string& DatabaseName() const { return name_; }
  //! Registers the name. Raises EDatabaseError "Duplicate database name 'X'"
  //! when another database holds it, and "Cannot perform this operation on an
  //! open database" while connected.
  void SetDatabaseName(std::string_view databaseName);
  //! Session kind a handle must belong to ("Default").
  std::string SessionName = "Default";
  std::string DriverName;

  //! "Name=Value" lines ("SERVER NAME", "USER NAME", "PASSWORD", ...).
  core::StringList& Params() { return params_; }
  const core::StringList& Params() const { return params_; }

  //! Adopts an open session (no connect, AfterConnect does not run). Raises
  //! EDatabaseError when session is nullptr, closed, not of kind "oradb" or of
  //! another session name ("Handle belongs to another session"); the database
  //! is then unchanged. Raises while connected.
  void AdoptSession(oradb::Session* session);
  //! Forgets the adopted session without closing it (its datasets are closed
  //! first) and returns it; nullptr when there was none.
  oradb::Session* DropSession();
  //! The session in use, nullptr while not connected.
  oradb::Session* Handle() const { return session_; }

  bool Connected() const { return session_ != nullptr; }
  //! Connects from Params through the factory, then runs AfterConnect. On
  //! failure (also of AfterConnect) the connection is closed again and the
  //! error propagates. Does nothing when connected.
  void Open();
  //! Closes the datasets; closes an own connection, drops an adopted one.
  void Close();
  void Connect() { Open(); }
  void SetConnected(bool v) { v ? Open() : Close(); }
  //! Runs after a connection of its own is open.
  std::function<void(Database&)> AfterConnect;

  //! Closes every open dataset that runs on this database.
  void CloseDataSets();
  //! Open datasets on this database.
  int DataSetCount() const { return static_cast<int>(data_sets_.size()); }

  //! Delegate to the session; they raise "Database not connected" (EDatabaseError)
  //! while not connected. StartTransaction raises when one is open.
  bool InTransaction() const;
  void StartTransaction();
  void Commit();
  void Rollback();

  //! Runs one statement on the session (connects first when needed).
  oradb::Result Execute(std::string_view sql, const oradb::Binds& binds = {},
                        oradb::RowForm form = oradb::RowForm::Variants);

  //! The factory used by Open; by default it connects to a server registered
  //! under the "SERVER NAME" (RegisterServer).
  static void SetConnectionFactory(ConnectionFactory factory);
  //! Makes server reachable under serverName for the default factory
  //! (case-insensitive); nullptr removes it. The caller keeps ownership.
  static void RegisterServer(std::string_view serverName, oradb::Server* server);

  // Datasets tell their database when they open and close.
  void AttachDataSet(DataSet* ds);
  void DetachDataSet(DataSet* ds);

 private:
  std::string name_;
  core::StringList params_;
  oradb::Session* session_ = nullptr;
  std::unique_ptr<oradb::Session> own_;
  std::vector<DataSet*> data_sets_;
};

//! For a destructor or scope guard: rolls back db's open transaction. Never
//! raises; once the process was asked to stop it leaves the transaction for
//! the session's own rollback at its close (nothing is run that could fail).
void RollbackInCleanup(Database& db) noexcept;

}  // namespace data
