// LibraryFixture: the library as its shell leaves it after load and DBSync,
// in the test's own process: a fresh database stand-in built from db/, the
// host's open session with its "*BDE*" parameter rows, and the supply side
// library's shared instances (lookup dialogs, F_Erro, DataModule_Library
// whose Database1 "Data_Base" has adopted the host's session). The destructor
// releases them as LibExit does.
//
// One LibraryFixture at a time per process ("Data_Base" and the shell's
// globals are process-wide). Not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/Database.h"
#include "platform/oradb/Session.h"

namespace testsupport {

class LibraryFixture {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  //! Loads the shared instances and runs the session hand-over with the
  //! given host parameters (written as "*BDE*" rows first). databaseFile:
  //! a database file to create (benchmarks), empty for a private temporary one.
  explicit LibraryFixture(const Parameters& hostParameters = {{"LANGUAGE", "1"}},
                          std::string_view user = "KAVRO_TESTE", std::string_view databaseFile = {});
  ~LibraryFixture();
  LibraryFixture(const LibraryFixture&) = delete;
  LibraryFixture& operator=(const LibraryFixture&) = delete;

  oradb::Server& Server() { return *server_; }
  oradb::Session& Session() { return *session_; }
  //! DataModule_Library->Database1.
  data::Database& Database();

  oradb::Result Exec(std::string_view sql, const oradb::Binds& binds = {});
  core::Variant Scalar(std::string_view sql, const oradb::Binds& binds = {});

 private:
  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
};

}  // namespace testsupport
