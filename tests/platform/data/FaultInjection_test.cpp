// A failed ApplyUpdates loses nothing: a fault is injected at every statement
// the apply sends to the database, one run per statement, and after each the
// database must hold what it held before and the cache what it held before;
// then the same apply without a fault writes exactly the intended rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "support/StandInDb.h"

namespace data {
namespace {

const char* const kLost = "ORA-03113: end-of-file on communication channel";

class FaultInjection : public testing::Test {
 protected:
  //! A fresh table of three rows and the cached query on it.
  void Prepara() {
    db.Exec("CREATE TABLE KAVRO.T_FALHA (ID NUMBER(5) NOT NULL, NOME VARCHAR2(30), CONSTRAINT PK_T_FALHA PRIMARY KEY (ID))");
    for (const char* row : {"1, 'um'", "2, 'dois'", "3, 'três'"}) db.Exec(std::string("INSERT INTO KAVRO.T_FALHA VALUES (") + row + ")");
    upd.InsertSQL().Clear();
    upd.ModifySQL().Clear();
    upd.DeleteSQL().Clear();
    q.SQL().Clear();
    upd.InsertSQL().Add("INSERT INTO KAVRO.T_FALHA (ID, NOME) VALUES (:ID, :NOME)");
    upd.ModifySQL().Add("UPDATE KAVRO.T_FALHA SET ID = :ID, NOME = :NOME WHERE ID = :OLD_ID");
    upd.DeleteSQL().Add("DELETE FROM KAVRO.T_FALHA WHERE ID = :OLD_ID");
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("SELECT ID, NOME FROM KAVRO.T_FALHA ORDER BY ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
  }
  void TearDown() override { db.Server().InjectFault(nullptr); }

  //! The table's rows as "ID NOME", read without the injector.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const auto& r : db.Session().Execute("SELECT ID, NOME FROM KAVRO.T_FALHA ORDER BY ID").rows)
      rows.push_back(r[0].AsString() + " " + r[1].AsString());
    return rows;
  }

  //! The dataset's visible rows as "ID NOME status".
  std::vector<std::string> Cache() {
    std::vector<std::string> rows;
    for (q.First(); !q.Eof(); q.Next())
      rows.push_back(q.FieldByName("ID").AsString() + " " + q.FieldByName("NOME").AsString() + " " +
                     std::to_string(static_cast<int>(q.GetUpdateStatus())));
    return rows;
  }

  //! Arms a fault at the n-th statement from now; reached tells how many were asked.
  void Strike(uint64_t n) {
    reached = 0;
    db.Server().InjectFault([this, n](const oradb::StatementProbe& p) {
      reached = p.count;
      return p.count == n ? std::string(kLost) : std::string();
    });
  }

  testsupport::StandInDb db;
  UpdateSQL upd;
  Query q;
  uint64_t reached = 0;
};

TEST_F(FaultInjection, AFaultAtAnyStatementOfApplyUpdatesLosesNothing) {
  struct Caso {
    const char* nome;
    bool transacaoDoChamador;  // the caller holds a transaction and rolls it back on error
  } casos[] = {{"own transaction", false}, {"caller's transaction", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Prepara();
    // Changes in an order that mixes the kinds: modify, insert, delete, modify.
    q.Locate("ID", core::Variant(2));
    q.Edit();
    q.FieldByName("NOME").SetAsString("DOIS");
    q.Post();
    q.Append();
    q.FieldByName("ID").SetAsInteger(4);
    q.FieldByName("NOME").SetAsString("quatro");
    q.Post();
    q.Locate("ID", core::Variant(3));
    q.Delete();
    q.Locate("ID", core::Variant(1));
    q.Edit();
    q.FieldByName("NOME").SetAsString("UM");
    q.Post();

    const std::vector<std::string> antes = Rows();
    const std::vector<std::string> cache = Cache();
    ASSERT_EQ(cache, (std::vector<std::string>{"1 UM 1", "2 DOIS 1", "4 quatro 2"}));

    uint64_t n = 1;
    for (;; ++n) {
      ASSERT_LT(n, 20u) << "the apply never succeeded";
      SCOPED_TRACE("fault at statement " + std::to_string(n));
      Strike(n);
      bool raised = false;
      try {
        if (c.transacaoDoChamador) db.Database().StartTransaction();
        q.ApplyUpdates();
        if (c.transacaoDoChamador) db.Database().Commit();
      } catch (const core::EDatabaseError& e) {
        raised = true;
        EXPECT_STREQ(e.what(), kLost);
        if (c.transacaoDoChamador && db.Database().InTransaction()) db.Database().Rollback();
      }
      db.Server().InjectFault(nullptr);
      if (!raised) {
        EXPECT_LT(reached, n);  // succeeded because the fault was never reached
        break;
      }
      EXPECT_EQ(reached, n);
      EXPECT_FALSE(db.Database().InTransaction());
      EXPECT_EQ(Rows(), antes);
      EXPECT_TRUE(q.UpdatesPending());
      EXPECT_EQ(Cache(), cache);
    }
    // Insert, update, delete, update, and the commit.
    EXPECT_EQ(n, 6u);
    EXPECT_FALSE(db.Database().InTransaction());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 UM", "2 DOIS", "4 quatro"}));
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(Cache(), (std::vector<std::string>{"1 UM 0", "2 DOIS 0", "4 quatro 0"}));
    q.Close();
    db.Exec("DROP TABLE KAVRO.T_FALHA");
  }
}

// A row "written at once": the routine posts, applies and clears; a fault at
// its statement leaves the table and the cache as they were.
TEST_F(FaultInjection, ApplyAndCommitUpdatesWritesTheRowOrKeepsTheCache) {
  Prepara();
  q.Locate("ID", core::Variant(2));
  q.Edit();
  q.FieldByName("NOME").SetAsString("DOIS");  // still in edit: the routine posts it
  const std::vector<std::string> antes = Rows();

  Strike(1);
  EXPECT_THROW(q.ApplyAndCommitUpdates(), core::EDatabaseError);
  db.Server().InjectFault(nullptr);
  EXPECT_EQ(reached, 1u);
  EXPECT_EQ(Rows(), antes);
  EXPECT_FALSE(db.Database().InTransaction());
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Cache(), (std::vector<std::string>{"1 um 0", "2 DOIS 1", "3 três 0"}));

  q.ApplyAndCommitUpdates();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 um", "2 DOIS", "3 três"}));
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Cache(), (std::vector<std::string>{"1 um 0", "2 DOIS 0", "3 três 0"}));
}

}  // namespace
}  // namespace data
