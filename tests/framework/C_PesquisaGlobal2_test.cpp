#include "framework/C_PesquisaGlobal2.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

using testsupport::ScriptedInteraction;

const char* kSelect2 = "SELECT CODIGO, NOME FROM KAVRO_VEN.PESQ_TESTE";

class PesquisaGlobal2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.PESQ_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40))");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (1, 'Alfa')");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (2, 'Beta d''Oeste')");
    db.Exec("INSERT INTO KAVRO_VEN.PESQ_TESTE VALUES (3, 'Alfaiate')");
    dialog = ui::CreateForm<TF_PesquisaGlobal2>(nullptr);
  }
  void TearDown() override { dialog->Free(); }

  // Must be called before Open, because the step is matched by form name when the dialog is shown.
  // The cast relies on that name belonging to this form class.
  void NoDialogo(std::function<void(TF_PesquisaGlobal2&)> passo) {
    ui_.OnModal("F_PesquisaGlobal2", [passo](ui::Form& f) { passo(static_cast<TF_PesquisaGlobal2&>(f)); });
  }

  // Field, operator and text are set before the click, since the click is what runs the search
  // with their current values.
  static void Pesquisa(TF_PesquisaGlobal2& f, const std::string& campo, const std::string& operador,
                       const std::string& texto) {
    ui::user::Select(*f.ComboBox1, campo);
    ui::user::Select(*f.ComboBox2, operador);
    ui::user::Enter(*f.Word_Search, texto);
    ui::user::Click(*f.B_Pesquisa);
  }

  static std::vector<std::string> Linhas(const data::Query& q) { return q.SQL().Strings().Lines(); }

  testsupport::StandInDb db;
  ScriptedInteraction ui_;
  TF_PesquisaGlobal2* dialog = nullptr;
};

TEST_F(PesquisaGlobal2Test, OpenWrapsTheSelectAndPreselectsContendoForOperatorOne) {
  NoDialogo([](TF_PesquisaGlobal2& f) {
    // The two marker comments hold the places where later searches and title clicks insert their
    // clauses.
    EXPECT_EQ(Linhas(*f.Query), (std::vector<std::string>{"SELECT * FROM (", kSelect2, ")", "/* Clausula WHERE */",
                                                          "/* Clausula ORDER BY */"}));
    EXPECT_EQ(f.ComboBox1->Items().Lines(), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_EQ(f.ComboBox1->Text(), "NOME");
    EXPECT_EQ(f.ComboBox2->Text(), "Contendo");
    EXPECT_TRUE(f.Panel1->Visible());
    EXPECT_TRUE(f.Word_Search->Focused());
    f.Query->Last();
    ui::user::Click(*f.B_OK);
  });
  // Result field 1 is CODIGO and search field 2 is NOME, both counted from 1. The last of the
  // three rows is Alfaiate, hence 3.
  EXPECT_EQ(dialog->Open(kSelect2, 1, 2, 1, pgWordSearch).AsInteger(), 3);
  EXPECT_FALSE(dialog->Query->Active());
}

TEST_F(PesquisaGlobal2Test, EachSearchReplacesTheWhereLine) {
  NoDialogo([](TF_PesquisaGlobal2& f) {
    Pesquisa(f, "NOME", "Iniciado", "alf");
    EXPECT_EQ(f.Query->RecordCount(), 2);
    ui::user::Select(*f.ComboBox1, "CODIGO");
    ui::user::Select(*f.ComboBox2, ">=");
    ui::user::Enter(*f.Word_Search, " 2 ");
    ui::user::Key(*f.Word_Search, ui::VK_RETURN);  // Enter in the panel searches and moves to the grid
    EXPECT_TRUE(f.DBGrid1->Focused());
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(f.Query->RecordCount(), 2);
    const auto linhas = Linhas(*f.Query);
    // Five opening lines plus one WHERE line. Had the NOME condition stayed beside the CODIGO one,
    // there would be seven.
    ASSERT_EQ(linhas.size(), 6u);
    EXPECT_EQ(linhas[3], "/* Clausula WHERE */");
    EXPECT_EQ(linhas[4].rfind("WHERE Upper(\"CODIGO\") >= ", 0), 0u) << linhas[4];
    EXPECT_EQ(linhas[5], "/* Clausula ORDER BY */");
    // The typed " 2 " reaches the parameter without its spaces.
    EXPECT_EQ(f.Query->ParamByName(pesquisa::kParametroPesquisa).AsString(), "2");
  });
  dialog->Open(kSelect2, 1, 2, 1, pgWordSearch);
}

TEST_F(PesquisaGlobal2Test, AQuoteInTheSearchTextIsPlainText) {
  NoDialogo([](TF_PesquisaGlobal2& f) {
    // Pasted into the statement, this text would end the literal and match every row. As a bound
    // value it matches none.
    Pesquisa(f, "NOME", "Contendo", "d'oeste' OR 'x'='x");
    EXPECT_EQ(f.Query->RecordCount(), 0);
    Pesquisa(f, "NOME", "Contendo", "d'o");
    ASSERT_EQ(f.Query->RecordCount(), 1);
    for (const std::string& linha : Linhas(*f.Query)) EXPECT_EQ(linha.find('\''), std::string::npos) << linha;
    ui::user::Key(*f.Word_Search, ui::VK_ESCAPE);
    EXPECT_EQ(f.ModalResult(), ui::mrCancel);
  });
  // Escape gives null even though the search had left a row current.
  EXPECT_TRUE(dialog->Open(kSelect2, 1, 2, 1, pgWordSearch).IsNull());
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(PesquisaGlobal2Test, TitleClickOrdersAscendingOnly) {
  NoDialogo([this](TF_PesquisaGlobal2& f) {
    for (int vez = 0; vez < 2; ++vez) {
      // Looked up on each pass, so the click does not rely on the column keeping its place after a
      // reorder.
      const int coluna = f.DBGrid1->ColumnByFieldName("NOME")->Index();
      ui::RunEvent(f.DBGrid1, [&] { f.DBGrid1->ClickTitle(coluna); });
      EXPECT_TRUE(ui_.Messages().empty());
      const auto linhas = Linhas(*f.Query);
      ASSERT_EQ(linhas.size(), 6u);
      EXPECT_EQ(linhas[4], "/* Clausula ORDER BY */");
      // The second click leaves the same six lines, so the order clause is replaced and not turned
      // to descending.
      EXPECT_EQ(linhas[5], "ORDER BY \"NOME\"");
    }
    f.Query->First();
    EXPECT_EQ(f.Query->FieldByName("NOME").AsString(), "Alfa");
    // Insertion order would end with Alfaiate, so finding Beta here shows that the rows were
    // really sorted.
    f.Query->Last();
    EXPECT_EQ(f.Query->FieldByName("NOME").AsString(), "Beta d'Oeste");
  });
  dialog->Open(kSelect2, 1, 2, 1, pgWordSearch);
}

TEST_F(PesquisaGlobal2Test, SingleStyleHidesTheSearchAndF3DoesNothing) {
  NoDialogo([](TF_PesquisaGlobal2& f) {
    EXPECT_FALSE(f.Panel1->Visible());
    EXPECT_FALSE(f.B_Pesquisa->Visible());
    const auto antes = Linhas(*f.Query);
    ui::user::Key(*f.DBGrid1, ui::VK_F3);
    EXPECT_EQ(Linhas(*f.Query), antes);
    ui::user::Key(*f.DBGrid1, ui::VK_RETURN);
  });
  // Enter in the grid confirms the current row, the first one, and result field 2 is its NOME.
  EXPECT_EQ(dialog->Open(kSelect2, 2, 1, 1, pgSingle).AsString(), "Alfa");
}

TEST_F(PesquisaGlobal2Test, ARejectedSelectFailsBeforeTheDialogShows) {
  EXPECT_THROW(dialog->Open("SELECT NADA FROM KAVRO_VEN.NAO_EXISTE", 1, 1, 1, pgWordSearch), core::Exception);
  // The statement is run before the form is shown, so the error reaches the caller and no modal
  // form is recorded.
  EXPECT_TRUE(ui_.ModalForms().empty());
  EXPECT_FALSE(dialog->Query->Active());
}

}  // namespace
