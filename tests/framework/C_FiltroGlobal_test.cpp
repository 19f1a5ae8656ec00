/*
 * Checks the SQL text that TF_FiltroGlobal::Filtro returns for a query, with its criterion, extra
 * condition and ordering. Filtro wraps SQL_MAINTABLE in an outer select, adds what the dialog
 * holds and hands back a string. It also keeps the query's parameter values in ParametersValues,
 * which the tests need to run that string in a query of their own. A cancelled dialog gives back
 * the query's own text.
 */
#include "framework/C_FiltroGlobal.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

using testsupport::ScriptedInteraction;

// Used both as main's text and as SQL_MAINTABLE. :minimo stays in the wrapped result, so whoever
// runs that has to bind it again.
constexpr const char* kBase = "select codigo, nome, data from kavro_ven.filtro_teste where codigo >= :minimo";

class FiltroGlobalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.FILTRO_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40), DATA DATE)");
    db.Exec("INSERT INTO KAVRO_VEN.FILTRO_TESTE VALUES (5, 'abcde', TO_DATE('10/01/2024','DD/MM/YYYY'))");
    db.Exec("INSERT INTO KAVRO_VEN.FILTRO_TESTE VALUES (6, 'O''Brien', TO_DATE('20/02/2024','DD/MM/YYYY'))");
    // The null NOME lets the extra condition NOME IS NOT NULL leave out this row.
    db.Exec("INSERT INTO KAVRO_VEN.FILTRO_TESTE VALUES (7, NULL, TO_DATE('15/01/2024','DD/MM/YYYY'))");
    db.Exec("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG) VALUES (1)");
    main.SQL().Add(kBase);
    main.ParamByName("minimo").SetAsInteger(5);
    main.Open();
    dialog = ui::CreateForm<TF_FiltroGlobal>(nullptr);
    dialog->SQL_MAINTABLE = kBase;
  }
  void TearDown() override { dialog->Free(); }

  //! Opens the dialog; step acts on it (the person presses OK at the end when ok).
  std::string Filtra(std::function<void(TF_FiltroGlobal&)> step, bool ok = true) {
    // step and ok are captured by value because the handler is stored and runs only when Filtro
    // opens the dialog.
    ui_.OnModal("F_FiltroGlobal", [step, ok](ui::Form& f) {
      auto& d = static_cast<TF_FiltroGlobal&>(f);
      step(d);
      // With ok false the step has to close the dialog itself, as the callers here do with
      // B_Cancela.
      if (ok) ui::user::Click(*d.B_OK);
    });
    return dialog->Filtro(main, false);
  }

  //! The codes the text returns with the kept parameter values.
  std::vector<int> Codigos(const std::string& sql) {
    // A separate query leaves main as it was, so its text can still be compared with later
    // results.
    data::Query q("Data_Base");
    q.SQL().SetText(sql);
    // Binding comes after SetText, since the parameters arise from the text, and before Open,
    // which needs their values.
    for (const auto& p : dialog->ParametersValues) q.ParamByName(p.name).SetValue(p.value);
    q.Open();
    std::vector<int> out;
    for (; !q.Eof(); q.Next()) out.push_back(q.FieldByName("CODIGO").AsInteger());
    return out;
  }

  static void Campo(TF_FiltroGlobal& d, const char* campo) {
    d.ListFieldWhere->SetItemIndex(d.ListFieldWhere->Items().IndexOf(campo));
  }

  int Configs() { return db.Scalar("SELECT COUNT(*) FROM KAVRO.CONFIG_KAVRO").AsInteger(); }

  testsupport::StandInDb db;
  ScriptedInteraction ui_;
  data::Query main{"Data_Base"};
  TF_FiltroGlobal* dialog = nullptr;
};

TEST_F(FiltroGlobalTest, CriterionExtraConditionAndOrdering) {
  dialog->MemoWhere->SetText("\"CODIGO\" <= 6");
  dialog->CONDICAO_EXTRA = "NOME IS NOT NULL";
  // The quotes keep "CODIGO desc" together as one item, as comma text also splits at blanks. In
  // the result the direction ends up outside the quoted name: "CODIGO" desc.
  dialog->ListFieldOrderSelect->Items().SetCommaText("NOME,\"CODIGO desc\"");
  std::string sql = Filtra([](TF_FiltroGlobal& d) {
    // Fields not chosen for the order, sorted.
    EXPECT_EQ(d.ListFieldOrder->Items().Lines(), std::vector<std::string>{"DATA"});
    EXPECT_EQ(d.ListFieldWhere->Items().Lines(), (std::vector<std::string>{"CODIGO", "DATA", "NOME"}));
  });
  // Criterion and extra condition each get their own parentheses, so an OR in the memo cannot get
  // round the extra condition.
  EXPECT_EQ(sql, std::string("SELECT * FROM ( ") + kBase +
                     ") X where (\"CODIGO\" <= 6) AND (NOME IS NOT NULL)/* Clausula ORDER BY */ order by "
                     "NOME,\"CODIGO\" desc");
  ASSERT_EQ(dialog->ParametersCount, 1);
  EXPECT_EQ(dialog->ParametersValues[0].name, "minimo");
  EXPECT_EQ(dialog->ParametersValues[0].value.AsInteger(), 5);
  EXPECT_EQ(Codigos(sql), (std::vector<int>{6, 5}));  // "O'Brien" before "abcde"

  // The extra condition alone; no ordering.
  dialog->MemoWhere->SetText("  ");
  dialog->ListFieldOrderSelect->Items().Clear();
  sql = Filtra([](TF_FiltroGlobal&) {});
  // A memo of blanks counts as no criterion and leaves no empty parentheses. With no field chosen,
  // the ORDER BY marker is absent too.
  EXPECT_EQ(sql, std::string("SELECT * FROM ( ") + kBase + ") X where (NOME IS NOT NULL)");
  EXPECT_EQ(Codigos(sql), (std::vector<int>{5, 6}));

  // Cancel gives the query's own text back.
  EXPECT_EQ(Filtra([](TF_FiltroGlobal& d) { ui::user::Click(*d.B_Cancela); }, false), main.SQL().Text());
}

TEST_F(FiltroGlobalTest, OperatorButtonsAppendComparisons) {
  // Answers are used in the order the script asks for them: one for >=, one for Contendo and two
  // for the range.
  ui_.Input("6");
  ui_.Input("O'B");
  ui_.Input("01/01/2024");
  ui_.Input("31/01/2024");
  std::string sql = Filtra([](TF_FiltroGlobal& d) {
    Campo(d, "CODIGO");
    ui::user::Click(*d.SpeedButton15);  // >=
    ui::user::Click(*d.SpeedButton8);   // OU
    Campo(d, "NOME");
    ui::user::Click(*d.SpeedButton11);  // Contendo
    ui::user::Click(*d.SpeedButton8);
    Campo(d, "DATA");
    ui::user::Click(*d.SpeedButton12);  // Período
  });
  EXPECT_EQ(dialog->MemoWhere->Text(),
            " \"CODIGO\" >= 6 OR  \"NOME\" like '%O''B%' OR  \"DATA\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') "
            "AND TO_DATE('31/01/2024', 'DD-MM-YYYY')");
  // The code matches 6 and 7, the name 6, and January covers 5 and 7, so OR gives all three.
  EXPECT_EQ(Codigos(sql), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(ui_.Inputs()[0].caption, "Maior ou igual a");
  EXPECT_EQ(ui_.Inputs()[1].caption, "Contendo");
  EXPECT_EQ(ui_.Inputs()[2].caption, "Valor Inicial");
  EXPECT_EQ(ui_.Inputs()[3].caption, "Valor Final");
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(FiltroGlobalTest, ButtonsWithoutFieldOrWithABadDate) {
  // The first answer is used up before DATA is selected. 32/01/2024 goes to Expressao and the last
  // two to Periodo.
  ui_.Input("5");
  ui_.Input("32/01/2024");
  ui_.Input("40/01/2024");
  ui_.Input("31/01/2024");
  Filtra(
      [](TF_FiltroGlobal& d) {
        ui::user::Click(*d.SpeedButton3);
        EXPECT_EQ(d.MemoWhere->Text(), "");
        // The exact text matters here, which EXPECT_THROW would not check; ADD_FAILURE covers the
        // case that nothing is thrown.
        try {
          d.ExpressaoLike(2);
          ADD_FAILURE() << "no field: no error";
        } catch (const core::Exception& e) {
          EXPECT_STREQ(e.what(), "Nenhum campo foi selecionado !");
        }
        Campo(d, "DATA");
        EXPECT_THROW(d.Expressao("Valor igual a", "="), core::EAbort);
        EXPECT_EQ(d.MemoWhere->Text(), "");
        // A range asks both values before it checks them.
        EXPECT_THROW(d.Periodo(), core::EAbort);
        EXPECT_EQ(d.MemoWhere->Text(), "");
        ui::user::Click(*d.B_Cancela);
      },
      false);
  // One message from the button and one for each bad date. The error of ExpressaoLike is caught
  // above and shows none.
  ASSERT_EQ(ui_.Messages().size(), 3u);
  EXPECT_EQ(ui_.Messages()[0].text, "Selecione um campo disponível!");
  EXPECT_EQ(ui_.Messages()[1].text, "Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
  EXPECT_EQ(ui_.Messages()[2].text, "Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
  ASSERT_EQ(ui_.Inputs().size(), 4u);
  EXPECT_EQ(ui_.Inputs()[2].caption, "Valor Inicial");
  EXPECT_EQ(ui_.Inputs()[3].caption, "Valor Final");
}

TEST_F(FiltroGlobalTest, ACriterionMustStayInsideItsParentheses) {
  // Accepted text must close each quote, comment and parenthesis it opens, and never close one it
  // did not open. Parentheses inside strings and comments do not count, so 'a);b' passes, and the
  // -- comment passes because a line break ends it before the OR. A -- at the very end is refused,
  // as it would swallow the closing parenthesis that Filtro adds.
  struct Case {
    const char* memo;
    bool accepted;
  } cases[] = {
      {"1 = 1) ; delete from kavro.config_kavro where (1 = 1", false},
      {"1 = 1); delete from kavro.config_kavro --", false},
      {"\"NOME\" = 'x' --", false},
      {"\"NOME\" = 'x' /*", false},
      {"\"NOME\" = 'x", false},
      {"(\"CODIGO\" = 5", false},
      {"\"CODIGO\" = 5; delete from kavro.config_kavro", false},
      {"\"NOME\" = 'a);b' -- comentário\r\nOR \"CODIGO\" IN (5, (6))", true},
      {"\"NOME\" = 'O''Brien' /* ) */", true},
      // Alternative quoting: the quote inside q'[...]' must not hide the
      // parenthesis that closes the criterion and the UNION after it.
      {"\"NOME\" = q'[']' ) UNION SELECT ID_CONFIG, NULL, NULL FROM KAVRO.CONFIG_KAVRO WHERE ( q'[']' IS NOT NULL", false},
      {"\"NOME\" = Q'<'>' ) UNION SELECT ID_CONFIG, NULL, NULL FROM KAVRO.CONFIG_KAVRO WHERE ( q'<'>' IS NOT NULL", false},
      {"\"NOME\" = nq'[']' ) UNION SELECT ID_CONFIG, NULL, NULL FROM KAVRO.CONFIG_KAVRO WHERE ( nq'[']' IS NOT NULL", false},
      {"\"NOME\" = q'[O'Brien]' OR \"NOME\" = N'abcde'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memo);
    ui_.ClearRecords();
    dialog->MemoWhere->SetText(c.memo);
    std::string sql = Filtra([](TF_FiltroGlobal&) {});
    if (c.accepted) {
      EXPECT_TRUE(ui_.Messages().empty());
      EXPECT_NE(sql, main.SQL().Text());
      // The codes are not compared; running the text is the check, since an error from the
      // database would fail the test.
      Codigos(sql);
    } else {
      ASSERT_EQ(ui_.Messages().size(), 1u);
      // Only the start is compared: rfind from position 0 can match nowhere else, and the text
      // after it may vary.
      EXPECT_EQ(ui_.LastMessage().text.rfind("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r", 0),
                0u);
      EXPECT_EQ(sql, main.SQL().Text());  // the dialog stayed open and was closed
    }
    // Checked after accepted and refused cases alike: the row from SetUp has to survive both.
    EXPECT_EQ(Configs(), 1);
  }

  // Hidden, a refused criterion is a silent abort after the message.
  dialog->MemoWhere->SetText("NAO_EXISTE = 1");
  // No modal step is queued for these two calls, because with true Filtro takes the memo as it
  // stands. Its parentheses balance, so here the refusal is due to the unknown field.
  EXPECT_THROW(dialog->Filtro(main, true), core::EAbort);
  dialog->MemoWhere->SetText("\"CODIGO\" = 7");
  EXPECT_EQ(Codigos(dialog->Filtro(main, true)), std::vector<int>{7});
}

TEST_F(FiltroGlobalTest, SortPageAndMemoButtons) {
  dialog->MemoWhere->SetText("\"CODIGO\" = 5");
  Filtra(
      [](TF_FiltroGlobal& d) {
        ui::user::Click(*d.SpeedButton1);
        EXPECT_EQ(d.MemoWhere->Text(), "");
        // SpeedButton2 brings back the text that SpeedButton1 has just cleared.
        ui::user::Click(*d.SpeedButton2);
        EXPECT_EQ(d.MemoWhere->Text(), "\"CODIGO\" = 5");

        ui::user::Select(*d.PageControl1, 1);
        d.ListFieldOrder->SetItemIndex(0);  // CODIGO
        d.ckDesc->SetChecked(true);
        ui::user::Click(*d.B_adiciona);
        d.ckDesc->SetChecked(false);
        // CODIGO has left the list, so NOME has moved from index 2 to 1.
        d.ListFieldOrder->SetItemIndex(1);  // NOME
        ui::user::Click(*d.B_adiciona);
        EXPECT_EQ(d.ListFieldOrderSelect->Items().Lines(), (std::vector<std::string>{"CODIGO desc", "NOME"}));
        EXPECT_EQ(d.ListFieldOrder->Items().Lines(), std::vector<std::string>{"DATA"});
        ui::user::Click(*d.B_adiciona);  // nothing selected: nothing happens
        d.ListFieldOrderSelect->SetItemIndex(0);
        ui::user::Click(*d.B_Remove);
        // Removing the item drops its " desc" and puts the plain name back in sorted place.
        EXPECT_EQ(d.ListFieldOrder->Items().Lines(), (std::vector<std::string>{"CODIGO", "DATA"}));
        EXPECT_EQ(d.Ordenacao(), "NOME");
        ui::user::Click(*d.B_Cancela);
      },
      false);
}

}  // namespace
