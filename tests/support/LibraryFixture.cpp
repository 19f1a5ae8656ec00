/*
 * Brings the library up inside a test process and takes it down again. The constructor opens a new
 * database and a session, stores the host parameters as rows, loads the library and only then
 * hands it the session. The destructor releases the library first and the server last. Exec and
 * Scalar run their SQL on that same session.
 */
#include "support/LibraryFixture.h"

#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/ui/Application.h"
#include "schema/Esquema.h"
#include "shell/U_Biblioteca.h"
#include "shell/U_SupplyPatch.h"
#include "support/StandInDb.h"
#include "services/U_DataModule_Library.h"

namespace testsupport {

LibraryFixture::LibraryFixture(const Parameters& hostParameters, std::string_view user,
                               std::string_view databaseFile) {
  server_ = schema::AbreServidor(OpcoesBancoNovo(databaseFile));
  session_ = server_->OpenSession(user);
  int n = 0;
  for (const auto& [name, value] : hostParameters) {
    // N_VALUE numbers the rows from 1 in the order given: the default parameters make one row,
    // *BDE*LANGUAGE with C_VALUE 1 and N_VALUE 1.
    session_->Execute("INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)",
                      {{"1", core::Variant("*BDE*" + name)}, {"2", core::Variant(value)}, {"3", core::Variant(++n)}});
  }
  supplypatch::InicializaBiblioteca();
  SincronizaSessao(session_.get());
}

LibraryFixture::~LibraryFixture() {
  ui::App().OnException = nullptr;
  supplypatch::LibExit();
  // The library leaves this one to the application object; a test frees it
  // so that the next test starts from a fresh load.
  LiberaGlobal(F_PesquisaGlobal5Report);
  data::Database::RegisterServer("", nullptr);
  // The session goes before the server that opened it.
  session_.reset();
  server_.reset();
}

data::Database& LibraryFixture::Database() { return *DataModule_Library->Database1; }

oradb::Result LibraryFixture::Exec(std::string_view sql, const oradb::Binds& binds) {
  return session_->Execute(sql, binds);
}

// Gives Null when the query returns no row; rows and columns after the first are ignored.
core::Variant LibraryFixture::Scalar(std::string_view sql, const oradb::Binds& binds) {
  auto r = session_->Execute(sql, binds);
  if (r.rows.empty() || r.rows[0].empty()) return core::Variant::Null();
  return r.rows[0][0];
}

}  // namespace testsupport
