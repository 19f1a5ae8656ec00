/*
 * Builds a database server, a session on it and a library database that borrows the session, in
 * that order, and takes them down in reverse. The helpers run statements on a session and read
 * results by column name or as an error code.
 */
#include "support/StandInDb.h"

#include <stdexcept>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "schema/Esquema.h"

namespace testsupport {

oradb::ServerOptions OpcoesBancoNovo(std::string_view path) {
  oradb::ServerOptions options;
  options.path = std::string(path);
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  options.image = PROJECT_STANDIN_IMAGE;
  return options;
}

StandInDb::StandInDb(std::string_view user) {
  server_ = schema::AbreServidor(OpcoesBancoNovo());
  session_ = server_->OpenSession(user);
  database_ = std::make_unique<data::Database>("Data_Base");
  database_->DriverName = "ORACLE";
  // Only a raw pointer is handed over; session_ keeps ownership and must outlive database_.
  database_->AdoptSession(session_.get());
}

StandInDb::~StandInDb() {
  database_.reset();  // drops the adopted session without closing it
  session_.reset();
  server_.reset();
}

oradb::Result StandInDb::Exec(std::string_view sql, const oradb::Binds& binds) {
  return session_->Execute(sql, binds);
}

core::Variant StandInDb::Scalar(std::string_view sql, const oradb::Binds& binds) {
  oradb::Result r = session_->Execute(sql, binds);
  // A missing row and a null value both come back as Null, so callers cannot tell them apart.
  if (r.rows.empty() || r.rows[0].empty()) return core::Variant::Null();
  return r.rows[0][0];
}

// The reference points into r, so r must outlive it. If two columns share the name, the first is
// taken.
const core::Variant& Coluna(const oradb::Result& r, size_t linha, std::string_view coluna) {
  for (size_t c = 0; c < r.columns.size(); ++c)
    if (core::SameText(r.columns[c].name, coluna)) return r.rows.at(linha).at(c);
  throw std::invalid_argument("the result has no column " + std::string(coluna));
}

int CodigoDoErro(oradb::Session& session, std::string_view sql) {
  try {
    session.Execute(sql);
  } catch (const core::EDatabaseError& e) {
    return e.OracleCode();
  }
  return 0;
}

}  // namespace testsupport
