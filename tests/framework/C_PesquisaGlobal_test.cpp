/*
 * Tests the search dialog whose caller writes the SQL, with a :WordSearch parameter that the
 * dialog fills from the typed text. Open shows the form, returns the field chosen by ResultField,
 * and keeps the whole confirmed row in Results for GetResults. Cancelling returns null and leaves
 * the earlier Results alone. Title clicks rewrite the order clause through a reordering that keeps
 * the bound value. The last test calls OrdenaPorTitulo directly, without the dialog, to see how it
 * recovers from an error.
 */
#include "framework/C_PesquisaGlobal.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

using testsupport::ScriptedInteraction;

class PesquisaGlobalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.PESQ_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40))");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (1, 'Alfa')");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (2, 'Beta d''Oeste')");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (3, 'Alfaiate')");
    dialog = ui::CreateForm<TF_PesquisaGlobal>(nullptr);
    dialog->Query->SQL().Add("select codigo, nome from kavro_ven.pesq_teste");
    // The column is put in upper case here and the dialog does the same to the text, so "alf" is
    // bound as %ALF% and finds Alfa.
    dialog->Query->SQL().Add("where upper(nome) like :WordSearch");
    dialog->ResultField = 1;
    // Tells the dialog that the statement has the :WordSearch parameter. It must be false when the
    // SQL has none, as one test below sets up.
    dialog->WordSearch = true;
  }
  void TearDown() override { dialog->Free(); }

  //! Runs a step on the dialog while it is shown.
  void NoDialogo(std::function<void(TF_PesquisaGlobal&)> passo) {
    ui_.OnModal("F_PesquisaGlobal", [passo](ui::Form& f) { passo(static_cast<TF_PesquisaGlobal&>(f)); });
  }

  static void Pesquisa(TF_PesquisaGlobal& f, const std::string& texto) {
    ui::user::Enter(*f.Word_Search, texto);
    ui::user::Click(*f.B_Pesquisa);
  }

  // Reads the names in dataset order, which lets the tests check sorting, and leaves the cursor at
  // the end.
  static std::vector<std::string> Nomes(data::Query& q) {
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("NOME").AsString());
    return out;
  }

  // Takes the column's current place by field name, then clicks its title as a grid event.
  static void ClicaTitulo(ui::DBGrid& grid, const std::string& campo) {
    const int coluna = grid.ColumnByFieldName(campo)->Index();
    ui::RunEvent(&grid, [&] { grid.ClickTitle(coluna); });
  }

  testsupport::StandInDb db;
  ScriptedInteraction ui_;
  TF_PesquisaGlobal* dialog = nullptr;
};

TEST_F(PesquisaGlobalTest, OkReturnsTheResultFieldAndKeepsTheWholeRow) {
  NoDialogo([](TF_PesquisaGlobal& f) {
    EXPECT_TRUE(f.Panel1->Visible());
    EXPECT_EQ(f.Word_Search->Text(), "");
    // Empty text leaves just the two wildcards, which match every name, so the dialog opens with
    // all three rows.
    EXPECT_EQ(f.Query->ParamByName("WordSearch").AsString(), "%%");
    EXPECT_EQ(f.Query->RecordCount(), 3);
    Pesquisa(f, "  d'o ");  // upper-cased, trimmed, bound: the quote is plain text
    ASSERT_EQ(f.Query->RecordCount(), 1);
    ui::user::Click(*f.B_OK);
  });
  EXPECT_EQ(dialog->Open().AsInteger(), 2);
  // CODIGO and NOME make two values. GetResults counts from 1 and gives null for 3, which is past
  // the end.
  ASSERT_EQ(dialog->Results.size(), 2u);
  EXPECT_EQ(dialog->GetResults(2).AsString(), "Beta d'Oeste");
  EXPECT_TRUE(dialog->GetResults(3).IsNull());
  EXPECT_FALSE(dialog->Query->Active());
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(PesquisaGlobalTest, ModesPlaceTheWildcards) {
  struct Caso {
    // A pointer to member lets the table name a button without a form. The step applies it to the
    // form it receives.
    ui::RadioButton* TF_PesquisaGlobal::*modo;
    const char* valor;
    std::vector<std::string> nomes;
  };
  // The wildcards go on both sides, after, or before the text. Alfaiate begins with ALFA but ends
  // otherwise, so the third mode finds Alfa alone.
  const std::vector<Caso> casos = {{&TF_PesquisaGlobal::RadioButton1, "%ALFA%", {"Alfa", "Alfaiate"}},
                                   {&TF_PesquisaGlobal::RadioButton2, "ALFA%", {"Alfa", "Alfaiate"}},
                                   {&TF_PesquisaGlobal::RadioButton3, "%ALFA", {"Alfa"}}};
  NoDialogo([&](TF_PesquisaGlobal& f) {
    for (const Caso& c : casos) {
      // The mode is chosen before searching, because the value is built and bound when the search
      // runs.
      ui::user::Click(*(f.*c.modo));
      Pesquisa(f, "alfa");
      EXPECT_EQ(f.Query->ParamByName("WordSearch").AsString(), c.valor);
      EXPECT_EQ(Nomes(*f.Query), c.nomes) << c.valor;
    }
  });
  dialog->Open();
}

TEST_F(PesquisaGlobalTest, CancelReturnsNullAndKeepsTheLastResults) {
  // Stands for an earlier confirmed row, so that keeping it after a cancel can be told apart from
  // an empty list.
  dialog->Results = {core::Variant(9), core::Variant("Antigo")};
  NoDialogo([](TF_PesquisaGlobal& f) { ui::user::Key(*f.DBGrid1, ui::VK_ESCAPE); });
  EXPECT_TRUE(dialog->Open().IsNull());
  EXPECT_EQ(dialog->GetResults(2).AsString(), "Antigo");
  EXPECT_FALSE(dialog->Query->Active());
}

TEST_F(PesquisaGlobalTest, WithoutWordSearchThePanelHidesAndF3DoesNothing) {
  // The statement is replaced by one without the parameter, to match WordSearch being false.
  dialog->Query->SQL().Clear();
  dialog->Query->SQL().Add("select codigo, nome from kavro_ven.pesq_teste");
  dialog->WordSearch = false;
  NoDialogo([](TF_PesquisaGlobal& f) {
    EXPECT_FALSE(f.Panel1->Visible());
    EXPECT_FALSE(f.Pesquisa1->Enabled());
    EXPECT_EQ(f.Query->RecordCount(), 3);
    ui::user::Key(*f.DBGrid1, ui::VK_F3);
    EXPECT_TRUE(f.Query->Active());
    f.Query->Last();
    // Enter in the grid confirms the current row, the last one, whose code is 3.
    ui::user::Key(*f.DBGrid1, ui::VK_RETURN);
  });
  EXPECT_EQ(dialog->Open().AsInteger(), 3);
}

TEST_F(PesquisaGlobalTest, TitleClicksToggleTheOrderAndKeepTheParameter) {
  NoDialogo([](TF_PesquisaGlobal& f) {
    // Searching first gives the parameter a value, so the test can show that it survives both
    // reorders.
    Pesquisa(f, "alf");
    ClicaTitulo(*f.DBGrid1, "NOME");
    EXPECT_NE(f.Query->SQL().Text().find(" order by \"NOME\" ASC /* ORDER ASC */"), std::string::npos);
    EXPECT_EQ(Nomes(*f.Query), (std::vector<std::string>{"Alfa", "Alfaiate"}));
    ClicaTitulo(*f.DBGrid1, "NOME");
    EXPECT_NE(f.Query->SQL().Text().find(" order by \"NOME\" DESC /* ORDER DESC */"), std::string::npos);
    // The second click takes out the whole ascending clause, comment included. "DESC" does not
    // contain "ASC", so the search is exact.
    EXPECT_EQ(f.Query->SQL().Text().find("ASC"), std::string::npos);
    EXPECT_EQ(Nomes(*f.Query), (std::vector<std::string>{"Alfaiate", "Alfa"}));
    EXPECT_EQ(f.Query->ParamByName("WordSearch").AsString(), "%ALF%");
    // The where clause is kept once, whatever the number of clicks.
    const std::string texto = f.Query->SQL().Text();
    // The first and last places found are the same, so the clause was not repeated.
    EXPECT_EQ(texto.find("where"), texto.rfind("where"));
  });
  dialog->Open();
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST(OrdenaPorTituloTest, AFailingReorderRestoresTheQuery) {
  testsupport::StandInDb db;
  ScriptedInteraction ui_;
  db.Exec("CREATE TABLE KAVRO_VEN.PESQ_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40))");
  db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (1, 'Alfa')");
  db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (2, 'Beta')");
  data::Query q("Data_Base");
  q.SQL().Add("select codigo, nome from kavro_ven.pesq_teste where codigo >= :minimo");
  // With a minimum of 2, Beta alone matches. The one row and the 2 checked at the end show that
  // the value came back with the old statement.
  q.ParamByName("minimo").SetAsInteger(2);
  q.Open();
  ui::DataSourceComponent ds(nullptr, &q);
  ui::DBGrid grid;
  grid.SetDataSource(&ds);
  // Ordering by a field the query does not have makes the new statement fail when it is opened.
  ui::DBGridColumn* coluna = grid.AddColumn("NAO_EXISTE");
  const std::string anterior = q.SQL().Text();

  // The user has already been told by the message, and EAbort then stops the caller's work.
  EXPECT_THROW(OrdenaPorTitulo(&grid, coluna), core::EAbort);
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_EQ(ui_.LastMessage().text, "Erro no filtro!");
  EXPECT_EQ(ui_.LastMessage().type, ui::MsgType::Error);
  EXPECT_EQ(q.SQL().Text(), anterior);
  // The query is not just given its old text back but opened again, so the grid still has rows to
  // show.
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.ParamByName("minimo").AsInteger(), 2);
  grid.SetDataSource(nullptr);
}

}  // namespace
