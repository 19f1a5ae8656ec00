/*
 * Keeps a process-wide list of named databases and runs statements and transactions on the session
 * each one holds. session_ is the session in use, while own_ is set only for a connection that
 * Open made; that difference decides whether Close closes the session or merely lets go of it.
 * Open datasets attach themselves here and are closed before the session goes, because they still
 * work through it. Name and server lookups ignore case.
 */
#include "platform/data/Database.h"

#include <algorithm>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/core/TransientRegistry.h"
#include "platform/data/DataSet.h"

namespace data {

namespace {

// Databases freed with the application at unload still leave the registry:
// it lives until its last entry has gone.
constinit core::TransientRegistry<std::vector<Database*>> registry;
constinit core::TransientRegistry<std::vector<std::pair<std::string, oradb::Server*>>> servers;

std::vector<Database*>& Registry() { return registry.Get(); }
std::vector<std::pair<std::string, oradb::Server*>>& Servers() { return servers.Get(); }

// Starts out empty, which Open takes as the sign to use ConnectToRegisteredServer.
Database::ConnectionFactory& Factory() {
  static Database::ConnectionFactory factory;
  return factory;
}

std::unique_ptr<oradb::Session> ConnectToRegisteredServer(const std::string& serverName, const std::string& user,
                                                          const std::string& password) {
  for (auto& [name, server] : Servers())
    if (core::SameText(name, serverName)) return server->Connect(user, password);
  servers.Trim();
  throw core::EDatabaseError("Unknown server '" + serverName + "'");
}

}  // namespace

Database::~Database() {
  try {
    Close();
  } catch (...) {
    // Destruction must not throw; closing an own connection cannot fail in a way the caller could handle.
  }
  // A dataset whose close raised (its BeforeClose) is still attached: it must
  // not keep a pointer to this database.
  for (DataSet* ds : std::exchange(data_sets_, {})) ds->ForgetDatabase(*this);
  // own_ is still set here only when closing a dataset raised, since Close then never reached the
  // connection.
  if (own_) {
    session_ = nullptr;
    try {
      if (own_->IsOpen()) own_->Close();
    } catch (...) {
      // as above
    }
  }
  std::erase(Registry(), this);
  registry.Trim();
}

// Unnamed databases are not in the registry, so an empty name finds nothing.
Database* Database::Find(std::string_view databaseName) {
  for (Database* db : Registry())
    if (core::SameText(db->name_, databaseName)) return db;
  registry.Trim();
  return nullptr;
}

void Database::SetDatabaseName(std::string_view databaseName) {
  // A change of case only, such as "Data_Base" to "data_base", is allowed even while connected:
  // lookups ignore case and the registry holds pointers, so just the spelling is replaced.
  if (core::SameText(name_, databaseName) && name_.size() == databaseName.size()) {
    name_ = std::string(databaseName);
    return;
  }
  if (Connected()) throw core::EDatabaseError("Cannot perform this operation on an open database");
  Database* other = databaseName.empty() ? nullptr : Find(databaseName);
  if (other && other != this)
    throw core::EDatabaseError("Duplicate database name '" + std::string(databaseName) + "'");
  name_ = std::string(databaseName);
  auto& reg = Registry();
  // An empty name takes the database out of the registry. A rename from one name to another finds
  // the pointer already listed and adds no second entry.
  if (name_.empty())
    std::erase(reg, this);
  else if (std::find(reg.begin(), reg.end(), this) == reg.end())
    reg.push_back(this);
  registry.Trim();
}

// All checks come before the assignment, so a refused session leaves the database as it was. own_
// stays null, which marks the session as borrowed.
void Database::AdoptSession(oradb::Session* session) {
  if (Connected()) throw core::EDatabaseError("Cannot perform this operation on an open database");
  if (!session || !session->IsOpen()) throw core::EDatabaseError("Invalid database handle");
  if (std::string_view(session->Kind()) != "oradb")
    throw core::EDatabaseError("Handle belongs to another driver");
  if (!core::SameText(session->State().sessionName, SessionName))
    throw core::EDatabaseError("Handle belongs to another session");
  session_ = session;
}

oradb::Session* Database::DropSession() {
  // A connection made by Open is not handed out, because own_ would still destroy it.
  if (!session_ || own_) return nullptr;
  CloseDataSets();
  return std::exchange(session_, nullptr);
}

void Database::Open() {
  if (Connected()) return;
  const std::string server = params_.Values("SERVER NAME");
  const std::string user = params_.Values("USER NAME");
  const std::string password = params_.Values("PASSWORD");
  own_ = Factory() ? Factory()(server, user, password) : ConnectToRegisteredServer(server, user, password);
  if (!own_) throw core::EDatabaseError("Cannot connect to server '" + server + "'");
  // Set before AfterConnect runs, so that a handler calling Execute uses this connection instead
  // of entering Open again.
  session_ = own_.get();
  try {
    if (AfterConnect) AfterConnect(*this);
  } catch (...) {
    // The handler may have opened datasets before it failed; they are closed while the session is
    // still there.
    CloseDataSets();
    session_ = nullptr;
    try {
      own_->Close();
    } catch (...) {
      // the connect's own error is the one to report
    }
    own_.reset();
    throw;
  }
}

void Database::Close() {
  CloseDataSets();
  if (own_) {
    session_ = nullptr;
    // Moving the connection out first leaves the database disconnected even if closing it raises;
    // the local pointer then destroys the session.
    auto own = std::move(own_);
    if (own->IsOpen()) own->Close();
  } else {
    session_ = nullptr;
  }
}

void Database::CloseDataSets() {
  // Works on a copy because a closing dataset may call DetachDataSet. If one raises, the loop
  // stops and the list is not cleared, so the remaining datasets stay attached.
  auto open = data_sets_;
  for (DataSet* ds : open) ds->Close();
  data_sets_.clear();
}

bool Database::InTransaction() const {
  if (!session_) throw core::EDatabaseError("Database not connected");
  return session_->InTransaction();
}

void Database::StartTransaction() {
  if (!session_) throw core::EDatabaseError("Database not connected");
  session_->StartTransaction();
}

void Database::Commit() {
  if (!session_) throw core::EDatabaseError("Database not connected");
  session_->Commit();
}

void Database::Rollback() {
  if (!session_) throw core::EDatabaseError("Database not connected");
  session_->Rollback();
}

oradb::Result Database::Execute(std::string_view sql, const oradb::Binds& binds, oradb::RowForm form) {
  // Connects on demand, unlike the transaction methods, which raise when there is no session.
  if (!session_) Open();
  return session_->Execute(sql, binds, form);
}

void Database::SetConnectionFactory(ConnectionFactory factory) { Factory() = std::move(factory); }

void Database::RegisterServer(std::string_view serverName, oradb::Server* server) {
  auto& servers = Servers();
  // Removing the old entry first makes a second registration replace the server instead of adding
  // a duplicate that lookups would never reach.
  std::erase_if(servers, [&](auto& p) { return core::SameText(p.first, serverName); });
  if (server) servers.emplace_back(std::string(serverName), server);
  // Qualified because the local reference named servers hides the registry object.
  data::servers.Trim();
}

void Database::AttachDataSet(DataSet* ds) {
  if (std::find(data_sets_.begin(), data_sets_.end(), ds) == data_sets_.end()) data_sets_.push_back(ds);
}

void Database::DetachDataSet(DataSet* ds) { std::erase(data_sets_, ds); }

void RollbackInCleanup(Database& db) noexcept {
  if (core::StopRequested() != 0) return;
  try {
    // InTransaction raises when the database is not connected; the catch below turns that into
    // doing nothing.
    if (db.InTransaction()) db.Rollback();
  } catch (...) {
    // The session rolls back at its close; the caller's own failure is the one told.
  }
}

}  // namespace data
