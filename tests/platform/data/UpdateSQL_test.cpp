// Update objects that write a modified row by its changed columns: a save
// keeps what another session stored meanwhile in the columns it did not
// change, writes nothing when nothing changed, and refuses to change a
// checked column that another session changed to a third value.
#include "platform/data/UpdateSQL.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "support/StandInDb.h"

namespace data {
namespace {

// Runs edits against a two-row T_ORDEM and compares what reached the table. SetUp fills the table
// and gives upd its columns, expressions and key clause. Abre opens a query tied to upd, the test
// edits and posts through it, and Linha reads the row back through db, past the query's own copy.
// The table-driven test takes each case through both ways of saving, cached and at post, and puts
// the rows back before each run because all of them share the table.
class ColunasAlteradas : public testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE T_ORDEM (ID NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(20), PRECO NUMBER(12,2), "
            "LOTE NUMBER(10), MARCA DATE)");
    // Row 1 holds a null LOTE and row 2 holds 7, so the checked column is tried from both a null
    // and a value.
    db.Exec("INSERT INTO T_ORDEM VALUES (1, 'Alcatra', 10.5, NULL, NULL)");
    db.Exec("INSERT INTO T_ORDEM VALUES (2, 'Picanha', 20, 7, NULL)");
    // MARCA takes no parameter, so a written row gets SYSDATE there and an unwritten one keeps its
    // null. That is how the tests tell a write from no write.
    upd.SetModifyByColumns("T_ORDEM",
                           {{.column = "NOME", .expression = ":NOME"},
                            {.column = "PRECO", .expression = "ROUND(:PRECO, 1)"},
                            {.column = "LOTE", .expression = ":LOTE", .checked = true},
                            {.column = "MARCA", .expression = "SYSDATE"}},
                           " WHERE ID = :OLD_ID", "/*PRG #000*/");
  }
  void Abre(Query& q, bool cache) {
    q.SQL().SetText("SELECT ID, NOME, PRECO, LOTE FROM T_ORDEM ORDER BY ID");
    q.SetCachedUpdates(cache);
    q.SetUpdateObject(&upd);
    q.Open();
  }
  //! Row id as "NOME PRECO LOTE stamped|-".
  std::string Linha(int id) {
    // NVL shows a null LOTE as 0, so a cleared row 2 can read "Outro 20 0 stamped". Numbers come
    // back with a decimal comma, 10.5 as "10,5".
    const auto r = db.Exec("SELECT NOME, PRECO, NVL(LOTE, 0), MARCA FROM T_ORDEM WHERE ID = :1", {{"1", core::Variant(id)}});
    return r.rows[0][0].AsString() + " " + r.rows[0][1].AsString() + " " + r.rows[0][2].AsString() + " " +
           (r.rows[0][3].IsClear() ? "-" : "stamped");
  }

  testsupport::StandInDb db;
  UpdateSQL upd;
};

TEST_F(ColunasAlteradas, TheStatementWithEveryColumnIsShownAndChangingItTakesOver) {
  // The last clause lets the row match when LOTE is as read, already holds the new value, or is
  // null while the old or new value is null. Read as null, stored as 8 and set to 9, it matches
  // none of these, so no row is updated.
  EXPECT_EQ(upd.ModifySQL().Text(),
            "/*PRG #000*/\r\nUPDATE T_ORDEM\r\n   SET NOME = :NOME,\r\n       PRECO = ROUND(:PRECO, 1),\r\n"
            "       LOTE = :LOTE,\r\n       MARCA = SYSDATE\r\n WHERE ID = :OLD_ID\r\n"
            "   AND (LOTE = :OLD_LOTE OR LOTE = :LOTE OR (LOTE IS NULL AND (:OLD_LOTE IS NULL OR :LOTE IS NULL)))\r\n");
  EXPECT_TRUE(upd.ModifiesByColumns());
  upd.ModifySQL().SetText("UPDATE T_ORDEM SET NOME = :NOME, PRECO = :PRECO, LOTE = :LOTE WHERE ID = :OLD_ID");
  EXPECT_FALSE(upd.ModifiesByColumns());
  // The clause compares the stored LOTE with :LOTE itself, while NVL(:LOTE, 0) would store 0 for a
  // null, so this pairing is refused.
  EXPECT_THROW(upd.SetModifyByColumns("T_ORDEM", {{.column = "LOTE", .expression = "NVL(:LOTE, 0)", .checked = true}},
                                      " WHERE ID = :OLD_ID"),
               core::Exception);
}

// Each case: what another session stores after the read, what this one
// changes, and the row afterwards (or the refusal, with the row untouched).
TEST_F(ColunasAlteradas, ASaveWritesOnlyWhatItChanged) {
  struct Caso {
    const char* nome;
    int id;
    const char* outro;  // another session's write after the read ("" none)
    std::function<void(Query&)> altera;
    const char* linha;  // the row afterwards
    bool recusa;
  } casos[] = {
      {"another column changed meanwhile stays", 1, "UPDATE T_ORDEM SET PRECO = 99 WHERE ID = 1",
       [](Query& q) { q.FieldByName("NOME").SetAsString("Fraldinha"); }, "Fraldinha 99 0 stamped", false},
      {"an expression is written from its field", 1, "",
       [](Query& q) { q.FieldByName("PRECO").SetAsFloat(12.34); }, "Alcatra 12,3 0 stamped", false},
      {"a value set back to the stored one writes nothing", 1, "UPDATE T_ORDEM SET NOME = 'Outro' WHERE ID = 1",
       [](Query& q) { q.FieldByName("NOME").SetAsString("Alcatra"); }, "Outro 10,5 0 -", false},
      {"a checked column another session filled is refused", 1, "UPDATE T_ORDEM SET LOTE = 8 WHERE ID = 1",
       [](Query& q) {
         // LOTE was read as null and now holds 8, so 9 meets a third value. NOME changes along
         // with it to show that the whole row is refused.
         q.FieldByName("LOTE").SetAsInteger(9);
         q.FieldByName("NOME").SetAsString("Fraldinha");
       },
       "Alcatra 10,5 8 -", true},
      {"a checked column already holding the new value is written", 1, "UPDATE T_ORDEM SET LOTE = 9 WHERE ID = 1",
       [](Query& q) { q.FieldByName("LOTE").SetAsInteger(9); }, "Alcatra 10,5 9 stamped", false},
      {"a checked column still as read is written", 2, "UPDATE T_ORDEM SET NOME = 'Outro' WHERE ID = 2",
       [](Query& q) { q.FieldByName("LOTE").Clear(); }, "Outro 20 0 stamped", false},
  };
  for (bool cache : {true, false}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.nome) + (cache ? " (cached)" : " (at post)"));
      // No WHERE, so both rows are reset. MARCA must return to null, or an earlier case's stamp
      // would pass for a write.
      db.Exec("UPDATE T_ORDEM SET NOME = DECODE(ID, 1, 'Alcatra', 'Picanha'), PRECO = DECODE(ID, 1, 10.5, 20), "
              "LOTE = DECODE(ID, 1, NULL, 7), MARCA = NULL");
      Query q("Data_Base");
      Abre(q, cache);
      ASSERT_TRUE(q.Locate("ID", core::Variant(c.id)));
      // Runs after the query has read the row, so q still holds the old values when it saves.
      if (*c.outro) db.Exec(c.outro);
      q.Edit();
      c.altera(q);
      if (c.recusa) {
        try {
          // Without the cache Post itself writes and raises; with it the refusal comes from
          // ApplyUpdates.
          q.Post();
          q.ApplyUpdates();
          ADD_FAILURE() << "the save went through";
        } catch (const core::EDatabaseError& e) {
          EXPECT_NE(std::string(e.what()).find("Record changed by another user"), std::string::npos) << e.what();
        }
        if (cache) { EXPECT_TRUE(q.UpdatesPending()) << "the change waits to be cancelled or retried"; }
      } else {
        q.Post();
        if (cache) q.ApplyAndCommitUpdates();
      }
      EXPECT_EQ(Linha(c.id), c.linha);
    }
  }
}

}  // namespace
}  // namespace data
