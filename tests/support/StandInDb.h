// StandInDb: a test fixture holding a fresh database stand-in built from db/,
// the host's open session on it, and the library's database "Data_Base" that
// has adopted that session (as DBSync leaves it).
//
// One StandInDb at a time per process: "Data_Base" is a process-wide name.
// Not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/Database.h"
#include "platform/oradb/Session.h"

namespace testsupport {

//! The options of a fresh database of the schema (db/): a new database opens
//! as a copy of the image the build writes from db/, which takes a fraction
//! of the time of running the schema files. path: a database file to create,
//! empty for a private temporary one.
oradb::ServerOptions OpcoesBancoNovo(std::string_view path = {});

class StandInDb {
 public:
  //! user: the host's logged-in database user.
  explicit StandInDb(std::string_view user = "KAVRO_TESTE");
  ~StandInDb();
  StandInDb(const StandInDb&) = delete;
  StandInDb& operator=(const StandInDb&) = delete;

  oradb::Server& Server() { return *server_; }
  //! The host's session, adopted by Database().
  oradb::Session& Session() { return *session_; }
  //! "Data_Base", connected through the host's session.
  data::Database& Database() { return *database_; }

  //! Runs one statement on the host's session (DDL, seed rows).
  oradb::Result Exec(std::string_view sql, const oradb::Binds& binds = {});
  //! The first column of the first row of a query, Null when there is no row.
  core::Variant Scalar(std::string_view sql, const oradb::Binds& binds = {});

 private:
  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
  std::unique_ptr<data::Database> database_;
};

//! The value of row linha of a query's result in its column named coluna (as
//! the query names it: the column's name or its alias, any case), so that a
//! test reads a row by name, not by position. Raises std::invalid_argument for
//! a name the result does not have and std::out_of_range for a missing row.
const core::Variant& Coluna(const oradb::Result& r, size_t linha, std::string_view coluna);

//! The Oracle code of the error a statement fails with on session, 0 when it
//! runs.
int CodigoDoErro(oradb::Session& session, std::string_view sql);

}  // namespace testsupport
