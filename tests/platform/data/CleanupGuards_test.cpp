// The database steps a destructor or scope guard takes (reopening a query,
// rolling back): they never raise, and once the process was asked to stop
// they run nothing (the session's close rolls back).
#include <gtest/gtest.h>

#include "platform/core/Stop.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "support/StandInDb.h"

namespace data {
namespace {

// The process's own stop flag, lifted again when the case ends.
struct Parada {
  explicit Parada(bool pedida) {
    if (pedida) core::RequestStop(15);
  }
  ~Parada() { core::RequestStop(0); }
};

TEST(CleanupGuards, ReopenAndRollbackNeverRaiseAndRunNothingOnceStopped) {
  struct Caso {
    const char* como;
    bool parada;
    const char* sql;
    int aberturas;   // how often the query's opening began
    bool aberta;     // the query is open afterwards
    bool transacao;  // the transaction is still open afterwards
  } casos[] = {
      {"a query that opens", false, "SELECT 1 AS N FROM DUAL", 1, true, false},
      {"a query whose opening fails", false, "SELECT * FROM NAO_HA", 1, false, false},
      {"asked to stop", true, "SELECT 1 AS N FROM DUAL", 0, false, true},
  };
  testsupport::StandInDb db;
  db.Exec("CREATE TABLE T_GUARDA (N NUMBER(5))");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    Query q("Data_Base");
    q.SQL().Add(c.sql);
    int aberturas = 0;
    q.BeforeOpen = [&](DataSet&) { ++aberturas; };
    db.Database().StartTransaction();
    db.Exec("INSERT INTO T_GUARDA (N) VALUES (1)");
    {
      Parada parada(c.parada);
      ReopenInCleanup(q);
      RollbackInCleanup(db.Database());
    }
    EXPECT_EQ(aberturas, c.aberturas);
    EXPECT_EQ(q.Active(), c.aberta);
    EXPECT_EQ(db.Database().InTransaction(), c.transacao);
    if (db.Database().InTransaction()) db.Database().Rollback();
    EXPECT_EQ(db.Exec("SELECT COUNT(*) FROM T_GUARDA").rows[0][0].AsInt64(), 0);
  }
}

}  // namespace
}  // namespace data
