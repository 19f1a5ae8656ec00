// The steps a destructor or scope guard takes (reopening a query, rolling
// back, any other step through core::InCleanup, freeing a one-use form):
// they never raise, and once the process was asked to stop they run nothing
// that could fail (the session's close rolls back); a form is freed all the same.
#include <gtest/gtest.h>

#include "platform/core/Stop.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Form.h"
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

TEST(CleanupGuards, AnyOtherStepAndAOneUseFormNeverRaiseOutOfTheGuard) {
  struct Caso {
    const char* como;
    bool parada;
    bool falha;       // the step (and the form's destroy event) raises
    int passos;       // how often the step ran
    int destruicoes;  // how often the form's destroy event ran
  } casos[] = {
      {"a step that ends", false, false, 1, 1},
      {"a step that raises", false, true, 1, 1},
      {"asked to stop", true, true, 0, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    int passos = 0, destruicoes = 0;
    bool liberado = false;
    struct Forma : ui::Form {
      bool* liberado;
      Forma(ui::Component* dono, bool* l) : Form(dono), liberado(l) {}
      ~Forma() override { *liberado = true; }
    };
    Parada parada(c.parada);
    // Guards unwound by another failure: anything they let out ends the process.
    try {
      ui::ScopedForm<Forma> forma(ui::CreateForm<Forma>(nullptr, &liberado));
      forma->OnDestroy = [&](ui::Component*) {
        ++destruicoes;
        if (c.falha) throw core::Exception("ORA-01013: user requested cancel of current operation");
      };
      struct Guarda {
        const Caso& c;
        int& passos;
        ~Guarda() {
          core::InCleanup([&] {
            ++passos;
            if (c.falha) throw core::EDatabaseError("ORA-01013: user requested cancel of current operation");
          });
        }
      } guarda{c, passos};
      throw core::Exception("the step's own failure");
    } catch (const core::Exception& e) {
      EXPECT_STREQ(e.what(), "the step's own failure");
    }
    EXPECT_EQ(passos, c.passos);
    EXPECT_EQ(destruicoes, c.destruicoes);
    EXPECT_TRUE(liberado);
  }
}

}  // namespace
}  // namespace data
