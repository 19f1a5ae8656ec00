// The accounting inconsistencies' package: rows queued in the session,
// written to their table, and the queue emptied.

#include <gtest/gtest.h>

#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

// Each test gets a server of its own from AbreServidor and one session on it. The session pointer
// is declared after the server's, so it is destroyed first.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
    host = server->OpenSession("kavro");
  }
  int64_t Count(oradb::Session& s, const std::string& sql) { return s.Execute(sql).rows.at(0).at(0).AsInt64(); }

  std::unique_ptr<oradb::Server> server;
  std::unique_ptr<oradb::Session> host;
};

TEST_F(SessionTest, AccountingInconsistenciesAreWrittenAndCleared) {
  host->Execute("BEGIN KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(1, SYSDATE, 10, 'NF', '123', 'Conta sem vínculo'); END;");
  host->Execute("BEGIN  KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  // The trimmed description is selected after i.*, which makes it the last column. That is why the
  // check below reads back() and needs no column position.
  auto r = host->Execute("SELECT i.*, substr(i.descricao_erro, 1, 250) descricao FROM KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO i ORDER BY i.data, i.especie");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].back().AsString(), "Conta sem vínculo");
  host->Execute("BEGIN  KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
  // The DELETE empties only the table. The queue is part of the session's state, so
  // zera_inconsistencia has to clear it and it is checked separately.
  EXPECT_TRUE(host->State().pendingInconsistencies.empty());
}

}  // namespace
