/*
 * Tests the search dialog that copies its rows into a client dataset and closes the query straight
 * after. The grid, the record counts and the returned value come from the copy, while the query
 * keeps the SQL lines that searches and title clicks change before the rows are loaded again. A
 * step is registered first and then runs inside Open, which returns the chosen field or null. A
 * search with a single match confirms on its own, and both datasets are closed once Open is over.
 */
#include "framework/C_PesquisaGlobalXE.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace {

using testsupport::ScriptedInteraction;

// ROWID takes field number 1 even though the grid hides it, so the Open calls below use 2 for
// CODIGO and 3 for NOME.
const char* kSelectXE = "SELECT ROWID, CODIGO, NOME FROM KAVRO_VEN.PESQ_XE";

// The dialog over the library as DBSync leaves it: its query runs on the
// library's "Data_Base", which has adopted the host's session.
class PesquisaGlobalXETest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.Exec("CREATE TABLE KAVRO_VEN.PESQ_XE (CODIGO NUMBER(6), NOME VARCHAR2(40))");
    fx.Exec("INSERT INTO KAVRO_VEN.PESQ_XE VALUES (3, 'Alfaiate')");
    fx.Exec("INSERT INTO KAVRO_VEN.PESQ_XE VALUES (1, 'Alfa')");
    fx.Exec("INSERT INTO KAVRO_VEN.PESQ_XE VALUES (2, 'Beta d''Oeste')");
    fx.Exec("INSERT INTO KAVRO_VEN.PESQ_XE VALUES (4, 'Gama')");
    // Created after the library fixture has set up the connection, and freed in TearDown while the
    // fixture still exists.
    dialog = ui::CreateForm<TF_PesquisaGlobalXE>(nullptr);
  }
  void TearDown() override { dialog->Free(); }

  // The step waits for the form of this name, so register it before calling Open.
  void NoDialogo(std::function<void(TF_PesquisaGlobalXE&)> passo) {
    ui_.OnModal("F_PesquisaGlobalXE", [passo](ui::Form& f) { passo(static_cast<TF_PesquisaGlobalXE&>(f)); });
  }

  //! Types the text and presses Enter in the search edit.
  static void Pesquisa(TF_PesquisaGlobalXE& f, const std::string& texto) {
    ui::user::Enter(*f.Word_Search, texto);
    ui::user::Key(*f.Word_Search, ui::VK_RETURN);
  }

  //! Field names of the grid's visible columns, in order.
  static std::vector<std::string> ColunasVisiveis(const TF_PesquisaGlobalXE& f) {
    // Read from the grid and not from the dataset, since a hidden field still exists in the data.
    std::vector<std::string> nomes;
    for (int i = 0; i < f.DBGrid1->ColumnCount(); ++i)
      if (f.DBGrid1->Columns(i)->Visible) nomes.push_back(f.DBGrid1->Columns(i)->FieldName);
    return nomes;
  }

  // Gives the zero-based place among all columns, hidden ones included, as the click helpers
  // expect. Returns -1 when the field has no column.
  static int ColunaDe(const TF_PesquisaGlobalXE& f, const std::string& campo) {
    for (int i = 0; i < f.DBGrid1->ColumnCount(); ++i)
      if (f.DBGrid1->Columns(i)->FieldName == campo) return i;
    return -1;
  }

  testsupport::LibraryFixture fx;
  ScriptedInteraction ui_;
  TF_PesquisaGlobalXE* dialog = nullptr;
};

TEST_F(PesquisaGlobalXETest, ReturnsTheChosenValueFromTheCopiedRowsWithRowIdHidden) {
  NoDialogo([](TF_PesquisaGlobalXE& f) {
    // The grid shows the client dataset's copy; the query is closed again.
    EXPECT_EQ(f.DataSource1->GetDataSet(), f.cdsMain.get());
    EXPECT_TRUE(f.cdsMain->Active());
    EXPECT_FALSE(f.query->Active());
    // All four rows are readable although the query is already closed, which shows they come from
    // the copy.
    EXPECT_EQ(f.cdsMain->RecordCount(), 4);
    // The lines stay on the closed query, because the next search or title click edits them and
    // runs it again.
    EXPECT_EQ(f.query->SQL().Strings().Lines(),
              (std::vector<std::string>{"SELECT * FROM (", kSelectXE, ")", "/* Clausula WHERE */",
                                        "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(ColunasVisiveis(f), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_EQ(f.ComboBox1->Items().Lines(), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_EQ(f.ComboBox1->Text(), "NOME");
    EXPECT_EQ(f.ComboBox2->Text(), "Iniciado");
    EXPECT_TRUE(f.Word_Search->Focused());
    EXPECT_EQ(f.Localizar1->Caption(), "&Localizar");  // F3, the form's menu
    EXPECT_EQ(f.Localizar2->Caption(), "Localizar");   // Enter, the search text's menu

    // A title click reorders through the query's lines and reopens the copy,
    // which hides ROWID again.
    ui::user::ClickTitle(*f.DBGrid1, ColunaDe(f, "NOME"));
    // The title click replaces the CODIGO order as the last line and does not add a second clause.
    EXPECT_EQ(f.query->SQL()[f.query->SQL().Count() - 1], "ORDER BY \"NOME\"");
    EXPECT_FALSE(f.query->Active());
    EXPECT_EQ(ColunasVisiveis(f), (std::vector<std::string>{"CODIGO", "NOME"}));
    // Reloading puts the cursor on the first row of the new order.
    EXPECT_EQ(f.cdsMain->FieldByName("NOME").AsString(), "Alfa");
    ui::user::DblClickCell(*f.DBGrid1, 3, ColunaDe(f, "NOME"));  // Alfa, Alfaiate, Beta...
  });
  // Field 3 is NOME, taken from the third row by name, where the double click landed.
  EXPECT_EQ(dialog->Open(kSelectXE, 3, 3, 1, pgWordSearch, " CODIGO ").AsString(), "Beta d'Oeste");
  EXPECT_FALSE(dialog->cdsMain->Active());
  EXPECT_FALSE(dialog->query->Active());
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(PesquisaGlobalXETest, ASearchWithOneMatchConfirmsAtOnce) {
  struct Caso {
    int operador;  // 1 Iniciado, 3 Contendo, 4 =
    const char* texto;
    int codigo;
  };
  // Every text fits one name, whatever its letter case and with the quote taken as plain text, so
  // each search ends in a confirmation.
  for (const Caso& c : {Caso{1, "gam", 4}, Caso{3, "d'oe", 2}, Caso{4, "BETA D'OESTE", 2}}) {
    NoDialogo([&](TF_PesquisaGlobalXE& f) {
      ui::user::Enter(*f.Word_Search, c.texto);
      // The button is enabled by the typed text. With an empty edit a click on it is refused, as
      // the next test shows.
      EXPECT_TRUE(f.B_Localiza->Enabled());
      ui::user::Click(*f.B_Localiza);
      EXPECT_EQ(f.ModalResult(), ui::mrOk) << c.texto;
    });
    EXPECT_EQ(dialog->Open(kSelectXE, 2, 3, c.operador, pgWordSearch, "").AsInteger(), c.codigo) << c.texto;
  }
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(PesquisaGlobalXETest, ASearchWithSeveralMatchesLeavesTheFirstCurrentAndStops) {
  NoDialogo([](TF_PesquisaGlobalXE& f) {
    // Starts from the last row, so that record 1 below can be put down to the search.
    f.cdsMain->Last();
    EXPECT_FALSE(ui::user::Click(*f.B_Localiza));  // disabled while the search text is empty
    Pesquisa(f, "alf");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(f.cdsMain->RecordCount(), 2);
    EXPECT_EQ(f.cdsMain->RecNo(), 1);
    // The search reloads the copy, so hiding ROWID has to happen again each time.
    EXPECT_EQ(ColunasVisiveis(f), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_TRUE(f.Word_Search->Focused());  // stopped before moving to the grid
    ui::user::Click(*f.B_OK);
  });
  // Alfa (1) and Alfaiate (3) match, and the code order makes 1 the current row that OK returns.
  EXPECT_EQ(dialog->Open(kSelectXE, 2, 3, 1, pgWordSearch, "CODIGO").AsInteger(), 1);
}

TEST_F(PesquisaGlobalXETest, CancelReturnsNullAndSingleStyleHidesTheSearch) {
  NoDialogo([](TF_PesquisaGlobalXE& f) {
    EXPECT_FALSE(f.Panel1->Visible());
    EXPECT_FALSE(f.B_Localiza->Visible());
    EXPECT_FALSE(f.Localizar1->Enabled());
    EXPECT_TRUE(f.DBGrid1->Focused());
    // Sent to the form itself and not to a control, so cancelling does not depend on where the
    // focus is.
    ui::user::Key(f, ui::VK_ESCAPE);
  });
  EXPECT_TRUE(dialog->Open(kSelectXE, 2, 1, 1, pgSingle, "").IsNull());
  EXPECT_FALSE(dialog->cdsMain->Active());
}

TEST_F(PesquisaGlobalXETest, ARejectedSelectFailsBeforeTheDialogShows) {
  // The table exists but the column does not. The statement fails before the form is shown, and
  // the error goes to the caller.
  EXPECT_THROW(dialog->Open("SELECT NADA FROM KAVRO_VEN.PESQ_XE", 1, 1, 1, pgWordSearch, ""), core::EDatabaseError);
  EXPECT_TRUE(ui_.ModalForms().empty());
  // After the failure neither the copy nor the query is left open, so the dialog can be opened
  // again.
  EXPECT_FALSE(dialog->cdsMain->Active());
  EXPECT_FALSE(dialog->query->Active());
}

}  // namespace
