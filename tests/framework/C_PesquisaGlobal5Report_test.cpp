/*
 * Exercises the search dialog that can return several ticked rows, narrow the list to active or
 * inactive rows, and colour the grid. Callers fill parametrosPesquisa and then call Open, which
 * returns a list of strings, or a null pointer when nothing was confirmed. Open also resets those
 * parameters, so they must be filled again before every call. Inside the modal step, the tests
 * tick cells, press buttons and search, then compare the returned list with the rows they chose.
 */
#include "framework/C_PesquisaGlobal5Report.h"

#include <gtest/gtest.h>

#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

using testsupport::ScriptedInteraction;

// The constant 0 SEL gives every row an unticked start, and ATIVO feeds the active and inactive
// filter. Neither is offered in the search field combo.
const char* kSelecao = "SELECT 0 SEL, CODIGO, NOME, ATIVO FROM KAVRO_VEN.PESQ_TESTE";
const char* kInformeSituacao = "Informe uma das situações, \"Ativo\" ou \"Inativo\" !";

class PesquisaGlobal5ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.PESQ_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40), ATIVO NUMBER(1))");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (1, 'Alfa', 1)");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (2, 'Beta d''Oeste', 1)");
    // The one inactive row. With the filter on active rows the codes are 1, 2 and 4, and 3 joins
    // them when both boxes are ticked.
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (3, 'Alfaiate', 0)");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (4, 'Gama', 1)");
    dialog = ui::CreateForm<TF_PesquisaGlobal5Report>(nullptr);
  }
  void TearDown() override { dialog->Free(); }

  void NoDialogo(std::function<void(TF_PesquisaGlobal5Report&)> passo) {
    ui_.OnModal("F_PesquisaGlobal5Report",
                [passo](ui::Form& f) { passo(static_cast<TF_PesquisaGlobal5Report&>(f)); });
  }

  // Fills the parameters for the next Open alone, since Open clears them before it returns.
  void Multipla(const std::string& sql) {
    dialog->parametrosPesquisa.Sql = sql;
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
  }

  // Finds the view row by its code, so the tests need not know the display order. Returns -1 when
  // the filter has removed the code.
  static int Linha(TF_PesquisaGlobal5Report& f, int codigo) {
    ui::GridView& v = *f.cxGrid1DBTableView1;
    for (int r = 0; r < v.RowCount(); ++r)
      if (v.Value(r, "CODIGO").AsInteger() == codigo) return r;
    return -1;
  }

  // Walks the dataset to its end and leaves it there. A step that needs a current row afterwards
  // must position it again.
  static std::vector<int> Codigos(data::Query& q) {
    std::vector<int> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("CODIGO").AsInteger());
    return out;
  }

  testsupport::StandInDb db;
  ScriptedInteraction ui_;
  TF_PesquisaGlobal5Report* dialog = nullptr;
};

TEST_F(PesquisaGlobal5ReportTest, TickedRowsReturnTheirValuesInRowOrder) {
  Multipla(kSelecao);
  NoDialogo([](TF_PesquisaGlobal5Report& f) {
    // Shown with "Ativos" ticked and searched at once: the active rows only.
    EXPECT_TRUE(f.pnlAtivo->Visible());
    EXPECT_TRUE(f.pnlMultiplasSelecao->Visible());
    EXPECT_EQ(Codigos(*f.Query), (std::vector<int>{1, 2, 4}));
    // SEL and ATIVO are left out, as they serve the ticks and the filter and not the search.
    EXPECT_EQ(f.ComboBox1->Items().Lines(), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_EQ(f.ComboBox1->Text(), "NOME");
    EXPECT_EQ(f.ComboBox2->Text(), "Contendo");
    EXPECT_TRUE(f.grdColunSelecionado->Visible);
    EXPECT_EQ(f.grdColunSelecionado->Caption, "");
    EXPECT_FALSE(f.grdAtivo->Visible);
    // Column 0 is the tick column, so the query's CODIGO, NOME and ATIVO sit at 1, 2 and 3.
    EXPECT_FALSE(f.cxGrid1DBTableView1->Columns(3)->Visible);  // the active field's own column

    ui::GridView& v = *f.cxGrid1DBTableView1;
    // Row 4 is ticked before row 1, yet the list comes back as 1, 4: the result follows the rows,
    // not the clicks.
    v.ClickCell(Linha(f, 4), f.grdColunSelecionado);
    v.ClickCell(Linha(f, 1), f.grdColunSelecionado);
    ui::user::Click(*f.B_OK);
  });
  auto lista = dialog->Open();
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->Lines(), (std::vector<std::string>{"1", "4"}));
  EXPECT_FALSE(dialog->Query->Active());
  EXPECT_TRUE(dialog->parametrosPesquisa.Sql.empty());
}

TEST_F(PesquisaGlobal5ReportTest, SelectionButtonsAndInactiveFilter) {
  Multipla(kSelecao);
  NoDialogo([](TF_PesquisaGlobal5Report& f) {
    ui::user::Click(*f.chkInativos);  // both ticked: every row
    EXPECT_EQ(Codigos(*f.Query), (std::vector<int>{1, 2, 3, 4}));
    // Puts the cursor on a known row, so the check after the button shows that ticking every row
    // brings it back there.
    f.Query->SetRecNo(2);
    ui::user::Click(*f.b_SelecionarTodos);
    EXPECT_EQ(f.Query->RecNo(), 2);
    // Everything was ticked, so inverting leaves nothing ticked. The two toggles below then tick 3
    // and 2, which come back in row order as 2, 3.
    ui::user::Click(*f.b_InverterSelecao);
    f.cxGrid1DBTableView1->ToggleCheck(Linha(f, 3), *f.grdColunSelecionado);
    f.cxGrid1DBTableView1->ToggleCheck(Linha(f, 2), *f.grdColunSelecionado);
    ui::user::Click(*f.B_OK);
  });
  auto lista = dialog->Open();
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->Lines(), (std::vector<std::string>{"2", "3"}));
}

TEST_F(PesquisaGlobal5ReportTest, ADoubleClickTicksTheRowAndConfirms) {
  Multipla(kSelecao);
  NoDialogo([](TF_PesquisaGlobal5Report& f) {
    ui::GridView& v = *f.cxGrid1DBTableView1;
    // No OK click follows: the double click itself both ticks the row and closes the dialog with
    // it.
    ui::RunEvent(&v, [&] { v.DblClickCell(Linha(f, 2), v.ColumnByFieldName("NOME")); });
  });
  auto lista = dialog->Open();
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->Lines(), (std::vector<std::string>{"2"}));
}

TEST_F(PesquisaGlobal5ReportTest, BothSituationsUntickedAsksForOneAndRunsNoSearch) {
  Multipla(kSelecao);
  NoDialogo([this](TF_PesquisaGlobal5Report& f) {
    ui::user::Enter(*f.Word_Search, "a");
    // Taken after typing but before any search, to show that the two refused searches leave the
    // statement untouched.
    const std::string antes = f.Query->SQL().Text();
    // Ativos was the one box ticked, so this click leaves none and brings up the first message.
    // Enter below brings up the second.
    ui::user::Click(*f.chkAtivos);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.LastMessage().text, kInformeSituacao);
    EXPECT_EQ(ui_.LastMessage().type, ui::MsgType::Information);
    ui::user::Key(*f.Word_Search, ui::VK_RETURN);
    EXPECT_EQ(ui_.Messages().size(), 2u);
    EXPECT_EQ(f.Query->SQL().Text(), antes);
    EXPECT_EQ(Codigos(*f.Query), (std::vector<int>{1, 2, 4}));
    ui::user::Key(*f.Word_Search, ui::VK_ESCAPE);
  });
  // Cancelling gives a null pointer, not an empty list, so callers must test it before reading
  // lines.
  EXPECT_EQ(dialog->Open(), nullptr);
  // The next caller starts from the reset parameters.
  EXPECT_FALSE(dialog->parametrosPesquisa.utilizaMultiplasSelecao);
  EXPECT_TRUE(dialog->parametrosPesquisa.nomeCampoAtivo.empty());
  EXPECT_EQ(dialog->parametrosPesquisa.DefaultOperator.AsInteger(), 3);
  EXPECT_FALSE(dialog->Query->Active());
}

TEST_F(PesquisaGlobal5ReportTest, OneRowIsReturnedAtShowWithoutATick) {
  // Code 4 is active, so it passes the initial filter as the single row and is returned although
  // nobody ticked it.
  Multipla(std::string(kSelecao) + " WHERE CODIGO = 4");
  EXPECT_EQ(dialog->Open()->Lines(), (std::vector<std::string>{"4"}));
  EXPECT_TRUE(ui_.ModalForms().empty());  // confirmed before anyone was asked
}

TEST_F(PesquisaGlobal5ReportTest, SingleSelectionSearchesWithABoundValue) {
  dialog->parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM KAVRO_VEN.PESQ_TESTE";
  // Field numbers count from 1, so 2 returns NOME instead of the code.
  dialog->parametrosPesquisa.ResultField = 2;
  NoDialogo([](TF_PesquisaGlobal5Report& f) {
    EXPECT_FALSE(f.pnlAtivo->Visible());
    EXPECT_FALSE(f.pnlMultiplasSelecao->Visible());
    EXPECT_FALSE(f.grdColunSelecionado->Visible);
    EXPECT_EQ(f.cxGrid1DBTableView1->Columns(1)->FieldName, "CODIGO");
    EXPECT_TRUE(f.cxGrid1DBTableView1->Columns(2)->Visible);
    // The select has two fields, which fill columns 1 and 2 after the hidden tick column. Nothing
    // is left to show in the third.
    EXPECT_FALSE(f.cxGrid1DBTableView1->Columns(3)->Visible);
    // The outer quotes are searched for as typed, so no name matches. Without them the same text
    // finds one.
    ui::user::Enter(*f.Word_Search, "'d'oe'");
    ui::user::Key(*f.Word_Search, ui::VK_RETURN);
    EXPECT_EQ(f.Query->RecordCount(), 0);
    ui::user::Enter(*f.Word_Search, "d'oe");
    // One match is enough to confirm, so the step ends without pressing OK.
    ui::user::Key(*f.Word_Search, ui::VK_RETURN);
  });
  auto lista = dialog->Open();
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->Lines(), (std::vector<std::string>{"Beta d'Oeste"}));
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(PesquisaGlobal5ReportTest, InactiveRowsAreDrawnRedAndTheSelectedRowOnDarkBlue) {
  Multipla(kSelecao);
  NoDialogo([](TF_PesquisaGlobal5Report& f) {
    // Brings inactive row 3 into the view, without which there would be no red row to check.
    ui::user::Click(*f.chkInativos);
    ui::GridView& v = *f.cxGrid1DBTableView1;
    ui::GridColumn& nome = *v.ColumnByFieldName("NOME");
    v.SetFocusedRow(Linha(f, 1));
    // The focused row's colours replace the ordinary ones, while row 4, active and not focused,
    // stays black.
    EXPECT_EQ(v.CellStyleAt(Linha(f, 1), nome).Color, ui::RGB(10, 36, 106));
    EXPECT_EQ(v.CellStyleAt(Linha(f, 1), nome).Font.Color, ui::clWhite);
    EXPECT_EQ(v.CellStyleAt(Linha(f, 3), nome).Font.Color, ui::clRed);
    EXPECT_EQ(v.CellStyleAt(Linha(f, 4), nome).Font.Color, ui::clBlack);
  });
  EXPECT_EQ(dialog->Open(), nullptr);
}

}  // namespace
