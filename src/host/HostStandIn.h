// The host stand-in: plays the host ERP's part for the demo and the tests. It
// opens the stand-in database and the host's session, leaves its connection
// parameters as "*BDE*" rows of KAVRO.KAVRO_SESSION, loads a library with
// dlopen, and calls its exports. Not thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/oradb/Session.h"

namespace host {

//! One library loaded with dlopen. Unloading runs the library's own unload
//! code; LibExit must have been called before, as the host does.
class PatchLibrary {
 public:
  //! Loads the shared library at path. Raises core::Exception with dlerror's
  //! text when it cannot be loaded.
  explicit PatchLibrary(const std::string& path);
  ~PatchLibrary();
  PatchLibrary(const PatchLibrary&) = delete;
  PatchLibrary& operator=(const PatchLibrary&) = delete;

  //! The export named name, or nullptr when the library has none.
  void* Symbol(const std::string& name) const;
  //! The library's exported symbols (its dynamic symbol table's defined functions).
  std::vector<std::string> ExportedFunctions() const;

  //! DBSync(nullptr, session, nullptr). A missing export raises core::Exception.
  void DBSync(oradb::Session& session);
  void LibExit();
  //! Ex_F_... register exports: (ignored pointer, modal).
  void OpenRegister(const std::string& exportName, bool modal);

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
};

struct HostOptions {
  std::string databasePath;   //!< empty: a private temporary database
  std::string schemaFolder;   //!< db/ of the project
  //! Run db/demo/*.sql on a new database. A new database file is made whole
  //! or not at all (oradb::OpenFileDatabase): when a script fails, or
  //! checkpoint stops the making, no file of it is left and the error is raised.
  bool demoData = false;
  std::string user = "KAVRO_DEMO";
  //! Called between the steps of making a new database (the demo scripts
  //! included); what it raises stops the making. Empty: never stopped.
  std::function<void()> checkpoint;
  //! The database's cancel (oradb::ServerOptions::cancelled), in force from
  //! the making on. Empty: never cancelled.
  std::function<bool()> cancelled;
};

class HostStandIn {
 public:
  //! Opens (or makes) the database and the host's session. Raises what the
  //! opening or the making raises (oradb::OpenFileDatabase).
  explicit HostStandIn(const HostOptions& options);
  ~HostStandIn();

  oradb::Server& Server() { return *server_; }
  //! The host's open session (the handle handed to DBSync).
  oradb::Session& Session() { return *session_; }

  //! Writes the host's connection parameters as "*BDE*" rows of the session
  //! table, n_value numbering them in order, as the host does before DBSync.
  void WriteSessionParameters(const std::vector<std::pair<std::string, std::string>>& params);

  //! The folder of the project's built libraries (set at build time).
  static std::string SupplyPatchPath();
  static std::string SalesPatchPath();
  static std::string DefaultSchemaFolder();

 private:
  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
};

}  // namespace host
