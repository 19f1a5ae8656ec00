/*
 * Tests the search dialog that takes an order field and closes by itself when a search finds a
 * single row. Each step is registered first and runs inside Open, which returns the chosen field's
 * value, or null after a cancel. A search with several matches stays open on the first of them,
 * while one without matches moves the focus to the grid. The checks cover the SQL lines, the
 * focus, the enabled controls and the columns hidden from the user.
 */
#include "framework/C_PesquisaGlobal5.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

using testsupport::ScriptedInteraction;

const char* kSelect5 = "SELECT CODIGO, NOME FROM KAVRO_VEN.PESQ_TESTE";

class PesquisaGlobal5Test : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.PESQ_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40))");
    // Rows go in out of code order, so finding code 1 first later proves that the order clause was
    // applied.
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (3, 'Alfaiate')");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (1, 'Alfa')");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (2, 'Beta d''Oeste')");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (4, 'Gama')");
    dialog = ui::CreateForm<TF_PesquisaGlobal5>(nullptr);
  }
  void TearDown() override { dialog->Free(); }

  // Registers what to do once the form appears, so it has to come before the Open it belongs to.
  void NoDialogo(std::function<void(TF_PesquisaGlobal5&)> passo) {
    ui_.OnModal("F_PesquisaGlobal5", [passo](ui::Form& f) { passo(static_cast<TF_PesquisaGlobal5&>(f)); });
  }

  //! Types the text and presses Enter in the search edit.
  static void Pesquisa(TF_PesquisaGlobal5& f, const std::string& texto) {
    ui::user::Enter(*f.Word_Search, texto);
    ui::user::Key(*f.Word_Search, ui::VK_RETURN);
  }

  static std::vector<std::string> Linhas(const data::Query& q) { return q.SQL().Strings().Lines(); }

  testsupport::StandInDb db;
  ScriptedInteraction ui_;
  TF_PesquisaGlobal5* dialog = nullptr;
};

TEST_F(PesquisaGlobal5Test, OpenWrapsTheSelectWithItsOrderAndPreselectsIniciado) {
  NoDialogo([](TF_PesquisaGlobal5& f) {
    // The order argument "  CODIGO " arrives trimmed and quoted, as a sixth line below its marker.
    EXPECT_EQ(Linhas(*f.Query), (std::vector<std::string>{"SELECT * FROM (", kSelect5, ")", "/* Clausula WHERE */",
                                                          "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(f.ComboBox2->Text(), "Iniciado");
    EXPECT_EQ(f.ComboBox1->Text(), "NOME");
    EXPECT_TRUE(f.Word_Search->Focused());
    // Disabled while the search text is empty. Typing "gam" in the next test enables it.
    EXPECT_FALSE(f.B_Localiza->Enabled());
    EXPECT_EQ(f.Query->FieldByName("CODIGO").AsInteger(), 1);
    // Rows count from 1 and columns from 0. Ordered by code, the second row is Beta d'Oeste.
    ui::RunEvent(f.DBGrid1, [&] { f.DBGrid1->DblClickCell(2, 0); });
  });
  EXPECT_EQ(dialog->Open(kSelect5, 2, 2, 1, pgWordSearch, "  CODIGO ").AsString(), "Beta d'Oeste");
  EXPECT_FALSE(dialog->Query->Active());
}

TEST_F(PesquisaGlobal5Test, ASearchWithOneMatchReturnsAtOnce) {
  NoDialogo([](TF_PesquisaGlobal5& f) {
    ui::user::Enter(*f.Word_Search, "gam");
    EXPECT_TRUE(f.B_Localiza->Enabled());
    ui::user::Click(*f.B_Localiza);
    // Gama alone begins with "gam", so the search sets the result itself and OK is not pressed.
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
  });
  EXPECT_EQ(dialog->Open(kSelect5, 1, 2, 1, pgWordSearch, "").AsInteger(), 4);
}

TEST_F(PesquisaGlobal5Test, ASearchWithSeveralMatchesLeavesTheFirstCurrent) {
  NoDialogo([](TF_PesquisaGlobal5& f) {
    // Moves away from the first row, so that record 1 after the search is the search's doing.
    f.Query->Last();
    Pesquisa(f, "alf");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(f.Query->RecordCount(), 2);
    EXPECT_EQ(f.Query->RecNo(), 1);
    EXPECT_TRUE(f.Word_Search->Focused());  // the search stopped before moving to the grid
    ui::user::Enter(*f.Word_Search, "zzz");
    ui::user::Key(*f.Word_Search, ui::VK_RETURN);  // no row: the search moves to the grid
    EXPECT_TRUE(f.DBGrid1->Focused());
    Pesquisa(f, "alf");
    ui::user::Click(*f.B_OK);
    const auto linhas = Linhas(*f.Query);
    // After three searches a single line starts with WHERE. The marker line begins with a comment
    // sign and so is not counted.
    EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                            [](const std::string& l) { return l.rfind("WHERE ", 0) == 0; }),
              1);
  });
  // Alfa (1) and Alfaiate (3) both match. Ordered by code, Alfa is current when OK is pressed.
  EXPECT_EQ(dialog->Open(kSelect5, 1, 2, 1, pgWordSearch, "CODIGO").AsInteger(), 1);
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(PesquisaGlobal5Test, AQuoteInTheSearchTextFindsTheLiteralText) {
  struct Caso {
    int operador;
    const char* texto;
    int codigo;
  };
  // Operator 3 looks inside the name, 1 at its start and 4 at the whole of it, with letter case
  // ignored. Each text matches one row, so every Open confirms by itself.
  for (const Caso& c : {Caso{3, "d'oe", 2}, Caso{1, "beta d'", 2}, Caso{4, "BETA D'OESTE", 2}}) {
    // Capturing by reference holds here because Open runs the step within the same pass of the
    // loop.
    NoDialogo([&](TF_PesquisaGlobal5& f) { Pesquisa(f, c.texto); });
    EXPECT_EQ(dialog->Open(kSelect5, 1, 2, c.operador, pgWordSearch, "").AsInteger(), c.codigo) << c.texto;
  }
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(PesquisaGlobal5Test, RowIdColumnsAreHiddenAndLeftOutOfTheFieldList) {
  // ROWID comes first and still counts as field 1 though it is hidden, so CODIGO is 2 and NOME is
  // 3 in the Open call.
  const std::string sql = "SELECT ROWID, CODIGO, NOME FROM KAVRO_VEN.PESQ_TESTE";
  NoDialogo([](TF_PesquisaGlobal5& f) {
    EXPECT_EQ(f.ComboBox1->Items().Lines(), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_EQ(f.ComboBox1->Text(), "NOME");
    for (int i = 0; i < f.DBGrid1->ColumnCount(); ++i) {
      if (f.DBGrid1->Columns(i)->FieldName == "ROWID") {
        EXPECT_FALSE(f.DBGrid1->Columns(i)->Visible);
      }
    }
    for (int i = 0; i < f.DBGrid1->ColumnCount(); ++i) {
      if (f.DBGrid1->Columns(i)->Visible) {
        EXPECT_NE(f.DBGrid1->Columns(i)->FieldName, "ROWID");
      }
    }
    Pesquisa(f, "be");  // reopening hides it again
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
  });
  EXPECT_EQ(dialog->Open(sql, 2, 3, 1, pgWordSearch, "").AsInteger(), 2);
}

TEST_F(PesquisaGlobal5Test, CancelReturnsNullAndSingleStyleFocusesTheGrid) {
  NoDialogo([](TF_PesquisaGlobal5& f) {
    EXPECT_FALSE(f.Panel1->Visible());
    EXPECT_FALSE(f.B_Localiza->Visible());
    EXPECT_FALSE(f.Localizar1->Enabled());
    // With the search panel hidden there is no edit to focus, so the grid receives the keys.
    EXPECT_TRUE(f.DBGrid1->Focused());
    ui::user::Click(*f.B_Cancela);
  });
  // Cancelling returns null even though a row was current in the grid.
  EXPECT_TRUE(dialog->Open(kSelect5, 1, 1, 1, pgSingle, "").IsNull());
  EXPECT_FALSE(dialog->Query->Active());
}

}  // namespace
