// Queries on the database stand-in: parameters, field types, execution,
// transactions and cached updates through update objects.
#include "platform/data/Query.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/data/UpdateSQL.h"
#include "support/StandInDb.h"

namespace data {
namespace {

class QueryTest : public testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE T_CORTE (ID NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(10), "
            "PRECO NUMBER(12,2), DATA DATE, FAMILIA NUMBER(5))");
    db.Exec("CREATE TABLE T_FAMILIA (FAMILIA NUMBER(5) PRIMARY KEY, DESCRICAO VARCHAR2(30))");
    // ORDEM is filled from the sequence, so sorting by it shows the order in which the update
    // statements ran.
    db.Exec("CREATE TABLE T_LOG (ORDEM NUMBER(10), ACAO VARCHAR2(1), ID NUMBER(10))");
    db.Exec("CREATE SEQUENCE SQ_T_LOG");
    db.Exec("INSERT INTO T_FAMILIA VALUES (1, 'Bovinos')");
    db.Exec("INSERT INTO T_CORTE VALUES (1, 'Alcatra', 10.5, TO_DATE('01/02/2024','DD/MM/YYYY'), 1)");
    db.Exec("INSERT INTO T_CORTE VALUES (2, 'Picanha', 20, NULL, 1)");
    db.Exec("INSERT INTO T_CORTE VALUES (3, 'Maminha', 30.25, NULL, 1)");
  }

  //! A cached query over T_CORTE joined to its family, as the registers build them.
  void OpenCortes(Query& q, UpdateSQL& upd) {
    q.SQL().Add("SELECT C.ID, C.NOME, C.PRECO, C.FAMILIA, F.DESCRICAO");
    // The outer join keeps cuts that have no family. The sort by ID matters because the tests move
    // by First and Next and expect ID 1, then 2, then 3.
    q.SQL().Add("FROM T_CORTE C, T_FAMILIA F WHERE F.FAMILIA (+) = C.FAMILIA ORDER BY C.ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    // :OLD_ID binds the value ID had before the edit, so the row is found by its stored key. The
    // block makes the row change and its log entry a single statement.
    upd.ModifySQL().Add("BEGIN UPDATE T_CORTE SET NOME = :NOME, PRECO = :PRECO WHERE ID = :OLD_ID;");
    upd.ModifySQL().Add("INSERT INTO T_LOG VALUES (SQ_T_LOG.NEXTVAL, 'M', :OLD_ID); END;");
    upd.InsertSQL().Add("INSERT INTO T_CORTE (ID, NOME, PRECO, FAMILIA) VALUES (:ID, :NOME, :PRECO, :FAMILIA)");
    upd.DeleteSQL().Add("BEGIN DELETE FROM T_CORTE WHERE ID = :OLD_ID;");
    upd.DeleteSQL().Add("INSERT INTO T_LOG VALUES (SQ_T_LOG.NEXTVAL, 'D', :OLD_ID); END;");
    q.Open();
  }

  std::string Nomes() {
    std::string out;
    for (auto& row : db.Exec("SELECT NOME FROM T_CORTE ORDER BY ID").rows) out += row[0].AsString() + ";";
    return out;
  }

  testsupport::StandInDb db;
};

TEST_F(QueryTest, FieldTypesComeFromTheColumns) {
  Query q("data_base");
  // CONNECT BY 1 = 0 stops the hierarchy at its root, which makes LEVEL available and still
  // returns the single row. The alias checks that a name containing # works as a field name.
  q.SQL().SetText("SELECT ID, NOME, PRECO, DATA, LEVEL LEVEL#2 FROM T_CORTE WHERE ID = 1 CONNECT BY 1 = 0");
  q.Open();
  struct Case {
    const char* field;
    FieldType type;
    int size;
  } cases[] = {{"ID", ftInteger, 0}, {"NOME", ftString, 10}, {"PRECO", ftFloat, 0}, {"DATA", ftDateTime, 0},
               {"level#2", ftInteger, 0}};
  for (auto& c : cases) {
    Field& f = q.FieldByName(c.field);
    EXPECT_EQ(f.DataType(), c.type) << c.field;
    EXPECT_EQ(f.Size(), c.size) << c.field;
  }
  EXPECT_EQ(q.FieldByName("DATA").AsDateTime(), core::EncodeDate(2024, 2, 1));
  EXPECT_EQ(q.FieldByName("DATA").DisplayText(), "01/02/2024");
  // The format's point marks the decimals, while the output uses the decimal comma: 10.5 is shown
  // as 10,50.
  q.FieldByName("PRECO").SetDisplayFormat("#0.00");
  EXPECT_EQ(q.FieldByName("PRECO").DisplayText(), "10,50");
  EXPECT_EQ(q.RecordCount(), 1);
}

// A field made from a column with several branches holds what any branch
// gives: a union whose first member is whole keeps a later fraction, a DECODE
// whose first result is short takes its longest result whole.
TEST_F(QueryTest, FieldsOfBranchedColumnsHoldEveryBranchsValue) {
  Query q("data_base");
  q.SQL().SetText(
      "SELECT 0 PESO, DECODE(ID, 9, 'GTIN-8', 'Uso Interno') PADRAO FROM T_CORTE WHERE ID = 1 "
      "UNION ALL SELECT 10.5, 'GTIN-8' FROM DUAL");
  // Cached updates make the rows editable even without an update object, which the Edit below
  // needs.
  q.SetCachedUpdates(true);
  q.Open();
  EXPECT_EQ(q.FieldByName("PESO").DataType(), ftFloat);
  // 'GTIN-8' has 6 characters and 'Uso Interno' has 11, so a size taken from the first result
  // would cut the value. Row 1 has ID 1, not 9, and therefore takes the longer one.
  EXPECT_EQ(q.FieldByName("PADRAO").Size(), 11);
  EXPECT_EQ(q.FieldByName("PADRAO").AsString(), "Uso Interno");
  q.Next();
  EXPECT_EQ(q.FieldByName("PESO").AsFloat(), 10.5);
  EXPECT_EQ(q.FieldByName("PESO").DisplayText(), "10,5");
  q.First();
  q.Edit();
  // Assigning the longest value back checks that the field's size also admits it on writing.
  q.FieldByName("PADRAO").SetAsString("Uso Interno");
  EXPECT_EQ(q.FieldByName("PADRAO").AsString(), "Uso Interno");
}

TEST_F(QueryTest, ParametersBindByNameOnceAndKeepTheirValues) {
  Query q("Data_base");
  q.SQL().Add("select :a X, :a Y, ':b' Z from dual /* :c */");
  // :a counts once although it is used twice; ':b' is a literal and :c is inside a comment.
  ASSERT_EQ(q.ParamCount(), 1);
  q.ParamByName("A").SetAsString("valor");
  q.Open();
  EXPECT_EQ(q.FieldByName("X").AsString(), "valor");
  EXPECT_EQ(q.FieldByName("Y").AsString(), "valor");
  EXPECT_EQ(q.FieldByName("Z").AsString(), ":b");

  // Changing the SQL closes the query; a parameter that remains keeps its value.
  q.SQL().Add("where :a = :outro");
  EXPECT_FALSE(q.Active());
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(q.ParamByName("a").AsString(), "valor");
  // A parameter that was never given a value stops the open with an error instead of being bound
  // silently as null.
  EXPECT_THROW(q.Open(), core::EDatabaseError);  // :outro has no value
  q.ParamByName("outro").SetAsString("valor");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);

  Query byPosition("Data_Base");
  byPosition.SQL().Add("SELECT NOME FROM T_CORTE WHERE ID = :1");
  // The name here is the digit 1, while the index into the list starts at zero. The float 2 still
  // matches the integer key.
  byPosition.GetParams()[0].SetAsFloat(2);
  byPosition.Open();
  EXPECT_EQ(byPosition.FieldByName("NOME").AsString(), "Picanha");
}

TEST_F(QueryTest, ExecSQLAutocommitsOutsideATransactionAndRollsBackInside) {
  auto other = db.Server().OpenSession("OUTRO");
  // A second session sees only committed rows, so this count tells a commit apart from a change
  // merely visible to the writer.
  auto countOther = [&] {
    return other->Execute("SELECT COUNT(*) FROM T_CORTE").rows[0][0].AsInteger();
  };
  Query q("Data_Base");
  q.SQL().Add("INSERT INTO T_CORTE (ID, NOME) VALUES (:ID, :NOME)");
  q.ParamByName("ID").SetAsInteger(10);
  q.ParamByName("NOME").SetAsString("Cupim");
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
  // Three rows from the fixture plus the new one.
  EXPECT_EQ(countOther(), 4);  // committed at once

  Database& base = *Database::Find("DATA_BASE");
  base.StartTransaction();
  EXPECT_TRUE(base.InTransaction());
  // Only ID is set again; NOME keeps its value from the previous execution.
  q.ParamByName("ID").SetAsInteger(11);
  q.ExecSQL();
  base.Rollback();
  EXPECT_FALSE(base.InTransaction());
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM T_CORTE WHERE ID = 11").AsInteger(), 0);

  q.SQL().Clear();
  q.SQL().Add("UPDATE T_CORTE SET PRECO = PRECO + 1 WHERE FAMILIA = 1");
  q.ExecSQL();
  // Four rows exist, but the one inserted above has no FAMILIA, and null does not match 1.
  EXPECT_EQ(q.RowsAffected(), 3);

  // A block's OUT value comes back into its parameter.
  Query block("Data_Base");
  block.SQL().Add("BEGIN SELECT COUNT(*) INTO :TOTAL FROM T_CORTE; END;");
  // Nothing assigns this parameter a value beforehand, so its direction and type are stated before
  // the block runs.
  block.ParamByName("TOTAL").SetParamType(ptOutput);
  block.ParamByName("TOTAL").SetDataType(ftFloat);
  block.ExecSQL();
  // The three fixture rows and ID 10; ID 11 went with the rollback.
  EXPECT_EQ(block.ParamByName("TOTAL").AsInteger(), 4);
}

TEST_F(QueryTest, ApplyUpdatesRunsModifyThenDeleteWithOldKeys) {
  Query q("Data_Base");
  UpdateSQL upd;
  OpenCortes(q, upd);
  q.Edit();
  q.FieldByName("NOME").SetAsString("Alcatra 2");
  q.Post();
  // Moves to ID 2, so the cache holds a modification of row 1 and a deletion of row 2.
  q.Next();
  q.Delete();
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Nomes(), "Alcatra;Picanha;Maminha;");  // nothing written yet

  q.ApplyUpdates();
  EXPECT_EQ(Nomes(), "Alcatra 2;Maminha;");
  auto log = db.Exec("SELECT ACAO, ID FROM T_LOG ORDER BY ORDEM").rows;
  ASSERT_EQ(log.size(), 2u);
  // Action and key are joined, so "M1" then "D2" proves both the order of the statements and that
  // each got the key of its own row.
  EXPECT_EQ(log[0][0].AsString() + log[0][1].AsString(), "M1");
  EXPECT_EQ(log[1][0].AsString() + log[1][1].AsString(), "D2");
  EXPECT_TRUE(q.UpdatesPending());  // kept until CommitUpdates
  q.CommitUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(QueryTest, FailedApplyLeavesTableAndCacheIntact) {
  Query q("Data_Base");
  UpdateSQL upd;
  OpenCortes(q, upd);
  upd.DeleteSQL().Clear();
  // The table does not exist, so the modification succeeds first and the deletion then fails. Only
  // that order shows that work already done is undone.
  upd.DeleteSQL().Add("DELETE FROM T_NAO_EXISTE WHERE ID = :OLD_ID");
  q.Edit();
  q.FieldByName("NOME").SetAsString("Alcatra 2");
  q.Post();
  q.Next();
  q.Delete();

  // The framework's save: a transaction around apply, rolled back on failure.
  Database& base = *q.GetDatabase();
  base.StartTransaction();
  // Inside the caller's transaction the apply only reports the failure; undoing the modification
  // is left to the caller's Rollback.
  EXPECT_THROW(q.ApplyUpdates(), core::EDatabaseError);
  base.Rollback();
  EXPECT_EQ(Nomes(), "Alcatra;Picanha;Maminha;");
  EXPECT_TRUE(q.UpdatesPending());
  // The deleted row stays hidden but pending, so a failed apply does not bring it back into view.
  EXPECT_EQ(q.RecordCount(), 2);

  // Without a transaction of the caller the apply is atomic on its own.
  EXPECT_THROW(q.ApplyUpdates(), core::EDatabaseError);
  EXPECT_FALSE(base.InTransaction());
  EXPECT_EQ(Nomes(), "Alcatra;Picanha;Maminha;");

  // Cancelling reverts the edited name and returns the deleted row to its place between the other
  // two, with all its values.
  q.CancelUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  ASSERT_EQ(q.RecordCount(), 3);
  q.First();
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Alcatra");
  q.Next();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Picanha");
  EXPECT_DOUBLE_EQ(q.FieldByName("PRECO").AsFloat(), 20);
}

TEST_F(QueryTest, InsertsAndDisplayOnlyColumnsInTheCache) {
  Query q("Data_Base");
  UpdateSQL upd;
  OpenCortes(q, upd);
  q.Append();
  q.FieldByName("ID").SetAsInteger(4);
  q.FieldByName("NOME").SetAsString("Cupim");
  q.FieldByName("FAMILIA").SetAsInteger(1);
  q.FieldByName("DESCRICAO").SetAsString("Bovinos");  // joined column: cache only
  q.Post();
  q.First();
  q.Edit();
  // Modifies a row only in a joined column. The modify statement still runs for it, but it names
  // no DESCRICAO and writes the unchanged name and price.
  q.FieldByName("DESCRICAO").SetAsString("Outra");
  q.Post();
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(Nomes(), "Alcatra;Picanha;Maminha;Cupim;");
  EXPECT_EQ(db.Scalar("SELECT DESCRICAO FROM T_FAMILIA").AsString(), "Bovinos");
  // The cursor is still on the first row, and its display-only value survives both the apply and
  // the clearing of the pending changes.
  EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "Outra");

  // An inserted row deleted before the apply writes nothing.
  q.Append();
  q.FieldByName("ID").SetAsInteger(5);
  q.Post();
  // The insertion and the deletion cancel out, so nothing is left for an apply to send.
  q.Delete();
  EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(QueryTest, CriteriaTableLivesOnlyInTheCache) {
  Query q("Data_base");
  // The condition is never true, so the query supplies only the columns and their widths; every
  // row comes from Append.
  q.SQL().Add("select rpad(' ', 2) conector, rpad(' ', 30) campo from dual where 1 = 0");
  UpdateSQL upd;
  // Statements holding only a comment let the apply go through without writing anything, while the
  // update object still provides all three kinds.
  upd.ModifySQL().Add("/* inserido para permitir alterar */");
  upd.InsertSQL().Add("/* inserido para permitir inserir */");
  upd.DeleteSQL().Add("/* inserido para permitir excluir */");
  q.SetCachedUpdates(true);
  q.SetUpdateObject(&upd);
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  q.Append();
  q.FieldByName("CONECTOR").SetAsString("E");
  q.FieldByName("CAMPO").SetAsString("NOME");
  q.Post();
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("CAMPO").AsString(), "NOME");
  q.Close();
  q.Open();
  // The row lived in the cache alone, so closing discards it and reopening runs the empty select
  // again.
  EXPECT_TRUE(q.IsEmpty());
}

TEST_F(QueryTest, ReadOnlyAndImmediateWrites) {
  Query ro("Data_Base");
  ro.SQL().Add("SELECT ID, NOME FROM T_CORTE");
  ro.Open();
  // With neither cached updates nor an update object there is nowhere for a change to go, so Edit
  // itself is refused.
  EXPECT_THROW(ro.Edit(), core::EDatabaseError);

  // An update object without cached updates writes at Post.
  Query q("Data_Base");
  UpdateSQL upd;
  upd.ModifySQL().Add("UPDATE T_CORTE SET NOME = :NOME WHERE ID = :OLD_ID");
  q.SQL().Add("SELECT ID, NOME FROM T_CORTE WHERE ID = 3");
  q.SetUpdateObject(&upd);
  q.Open();
  q.Edit();
  q.FieldByName("NOME").SetAsString("Fraldinha");
  q.Post();
  EXPECT_EQ(Nomes(), "Alcatra;Picanha;Fraldinha;");
  // The update ran within Post, so no change waits for ApplyUpdates.
  EXPECT_FALSE(q.UpdatesPending());
}

// Fetched rows are read where the stand-in left them: persistent fields in
// another order than the columns, a column without a field, calculated
// fields, filters, Locate, Lookup and edits all see the values of their own
// columns.
TEST_F(QueryTest, FieldsReadTheirOwnColumnsOfTheFetchedRows) {
  Query q("Data_Base");
  // Field order is NOME, ID while the select gives ID, PRECO, NOME, DATA. Field 0 must therefore
  // read column 2, and reading by field position would return the wrong values.
  q.AddField("NOME", ftString, 10);
  q.AddField("ID", ftInteger);
  q.AddCalcField("ROTULO", ftString, 20);
  // The handler reads its inputs through the dataset, so they must come from the row being
  // calculated: row 3 gives "3-Maminha".
  q.OnCalcFields = [](DataSet& d) {
    d.FieldByName("ROTULO").SetAsString(d.FieldByName("ID").AsString() + "-" + d.FieldByName("NOME").AsString());
  };
  q.SQL().Add("SELECT ID, PRECO, NOME, DATA FROM T_CORTE ORDER BY ID");
  q.Open();
  ASSERT_EQ(q.FieldCount(), 3);
  EXPECT_EQ(q.FindField("PRECO"), nullptr);
  q.Last();
  EXPECT_EQ(q.FieldByName("ROTULO").AsString(), "3-Maminha");
  // Records count from one here: number 2 is Picanha, although the cursor stands on the last row.
  EXPECT_EQ(q.DisplayTextAt(2, q.FieldByName("NOME")), "Picanha");
  EXPECT_TRUE(q.Locate("NOME", core::Variant("picanha"), loCaseInsensitive));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(q.Lookup("ID", core::Variant(1), "NOME").AsString(), "Alcatra");

  // Rejects one of the three rows by a field's value, leaving a count of 2.
  q.OnFilterRecord = [](DataSet& d) { return d.FieldByName("NOME").AsString() != "Picanha"; };
  q.SetFiltered(true);
  EXPECT_EQ(q.RecordCount(), 2);
  q.SetFiltered(false);

  q.Close();
  // Removes the persistent fields while the query is closed, so that the next open builds default
  // ones and PRECO and DATA become reachable.
  q.ClearFields();
  q.SetCachedUpdates(true);
  q.Open();  // default fields: one per column, in its order
  q.Next();
  q.Edit();
  // Nothing has been assigned since Edit, so the old value must be the fetched one, read from the
  // column's own place.
  EXPECT_EQ(q.FieldByName("NOME").OldValue().AsString(), "Picanha");
  EXPECT_TRUE(q.FieldByName("DATA").IsNull());
  EXPECT_DOUBLE_EQ(q.FieldByName("PRECO").AsFloat(), 20);
  q.Cancel();
}

TEST_F(QueryTest, OpenErrors) {
  Query q("Data_Base");
  EXPECT_THROW(q.Open(), core::EDatabaseError);  // no SQL
  q.SQL().Add("SELECT NADA FROM T_CORTE");
  EXPECT_THROW(q.Open(), core::EDatabaseError);
  // A statement the database rejects must not leave the query half open.
  EXPECT_FALSE(q.Active());
  Query unknown("Outra_Base");
  unknown.SQL().Add("SELECT 1 FROM DUAL");
  // The database name is resolved when the query opens; constructing it with an unknown name and
  // giving it SQL raise nothing.
  EXPECT_THROW(unknown.Open(), core::EDatabaseError);

  // Persistent fields must find their columns.
  Query p("Data_Base");
  p.Name = "Q_Corte";
  // Adding fields does not check them against the SQL. The mismatch appears at Open, and the
  // message starts with the dataset's Name so the failing query can be identified.
  p.AddField("ID", ftInteger);
  p.AddField("INEXISTENTE", ftString, 5);
  p.SQL().Add("SELECT ID FROM T_CORTE");
  try {
    p.Open();
    FAIL();
  } catch (const core::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Q_Corte: Field 'INEXISTENTE' not found");
  }
}

}  // namespace
}  // namespace data
