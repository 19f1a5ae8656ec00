/*
 * Drives TF_FiltroGlobal2 against a test database and checks the SQL it writes into the caller's
 * query. Criteria go in as rows of Q_Criterio, Filtro shows the dialog, and OK turns each row into
 * one line below the WHERE marker and runs the query again. The fixture's main query is both input
 * and output, so its lines and result rows are compared after a run. The last test calls the
 * filtro functions directly, without dialog or database.
 */
#include "framework/C_FiltroGlobal2.h"

#include <gtest/gtest.h>

#include "framework/FiltroSQL.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

using testsupport::ScriptedInteraction;

// One row for Q_Criterio. The connector E becomes AND and OU becomes OR, but the first row's
// connector is not written. valor2 is the upper end for ENTRE and stays empty for the other
// operators used here.
struct Criterio {
  const char* conector;
  const char* campo;
  const char* operador;
  const char* valor1;
  const char* valor2;
};

class FiltroGlobal2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.FILTRO_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40), DATA DATE)");
    db.Exec("INSERT INTO KAVRO_VEN.FILTRO_TESTE VALUES (5, 'abcde', TO_DATE('10/01/2024','DD/MM/YYYY'))");
    db.Exec("INSERT INTO KAVRO_VEN.FILTRO_TESTE VALUES (6, 'O''Brien', TO_DATE('20/02/2024','DD/MM/YYYY'))");
    db.Exec("INSERT INTO KAVRO_VEN.FILTRO_TESTE VALUES (7, 'xabcx', TO_DATE('15/01/2024','DD/MM/YYYY'))");
    db.Exec("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG) VALUES (1)");
    for (const char* l : {"SELECT * FROM (", "select codigo, nome, data from kavro_ven.filtro_teste", ") X",
                          "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\" ASC /* ORDER ASC */"})
      main.SQL().Add(l);
    main.Open();
    dialog = ui::CreateForm<TF_FiltroGlobal2>(nullptr);
  }
  void TearDown() override { dialog->Free(); }

  void Criterios(std::initializer_list<Criterio> rows) {
    data::Query& q = *dialog->Q_Criterio;
    // Closing and reopening drops the rows of an earlier call, so Criterios({}) leaves the dialog
    // with no criterion at all.
    q.Close();
    q.Open();
    for (const Criterio& c : rows) {
      q.Append();
      q.FieldByName("CONECTOR").SetAsString(c.conector);
      q.FieldByName("CAMPO").SetAsString(c.campo);
      q.FieldByName("OPERADOR").SetAsString(c.operador);
      q.FieldByName("VALOR1").SetAsString(c.valor1);
      q.FieldByName("VALOR2").SetAsString(c.valor2);
      q.Post();
    }
  }

  //! Runs Filtro with the person pressing OK.
  void FiltraComOK() {
    // The click has to be queued first, since Filtro does not return until the dialog has closed.
    ui_.OnModal("F_FiltroGlobal2", [](ui::Form& f) { ui::user::Click(*static_cast<TF_FiltroGlobal2&>(f).B_OK); });
    dialog->Filtro(main);
  }

  // Returned by value, so a list taken before Filtro can be compared with the lines after it.
  std::vector<std::string> Linhas() const { return main.SQL().Strings().Lines(); }

  std::vector<int> Codigos() {
    std::vector<int> out;
    // Needs main to be open, and leaves its cursor past the last row.
    for (main.First(); !main.Eof(); main.Next()) out.push_back(main.FieldByName("CODIGO").AsInteger());
    return out;
  }

  // Declared before main so that it is built first and destroyed last; main reads from it.
  testsupport::StandInDb db;
  ScriptedInteraction ui_;
  data::Query main{"Data_Base"};
  TF_FiltroGlobal2* dialog = nullptr;
};

TEST_F(FiltroGlobal2Test, RowsBecomeTheWhereLinesAndTheOrderingStays) {
  Criterios({{"E", "CODIGO", "IGUAL", "5", ""},
             {"E", "NOME", "CONTENDO", "abc", ""},
             {"E", "DATA", "ENTRE", "01/01/2024", "31/01/2024"}});
  FiltraComOK();
  ASSERT_TRUE(dialog->OK);
  std::vector<std::string> esperado = {
      "SELECT * FROM (",
      "select codigo, nome, data from kavro_ven.filtro_teste",
      ") X",
      "/* Clausula WHERE */",
      "WHERE ",
      "  \"CODIGO\" = 5",
      "AND  \"NOME\" LIKE '%abc%'",
      "AND  \"DATA\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/01/2024', 'DD-MM-YYYY')",
      "/* Clausula ORDER BY */",
      "ORDER BY \"CODIGO\" ASC /* ORDER ASC */"};
  EXPECT_EQ(Linhas(), esperado);
  EXPECT_TRUE(main.Active());
  // Row 7 also contains abc and has a January date, so the code criterion is what leaves only 5.
  EXPECT_EQ(Codigos(), std::vector<int>{5});

  // A second filter replaces the old lines; the ordering part stays last.
  Criterios({{"E", "NOME", "CONTENDO", "abc", ""}, {"OU", "CODIGO", "MAIOR IGUAL", "6", ""}});
  FiltraComOK();
  std::vector<std::string> linhas = Linhas();
  // The six lines of SetUp plus WHERE and two criteria; the three criteria of the first filter are
  // gone.
  ASSERT_EQ(linhas.size(), 9u);
  EXPECT_EQ(linhas[5], "  \"NOME\" LIKE '%abc%'");
  EXPECT_EQ(linhas[6], "OR  \"CODIGO\" >= 6");
  EXPECT_EQ(linhas[8], "ORDER BY \"CODIGO\" ASC /* ORDER ASC */");
  // NOME matches 5 and 7, the code criterion matches 6 and 7, and OR joins them to all three.
  EXPECT_EQ(Codigos(), (std::vector<int>{5, 6, 7}));

  // No rows at all: the filter goes, the query lists everything.
  Criterios({});
  FiltraComOK();
  // One line fewer than SetUp added, so an empty filter does not bring back the starting text line
  // for line.
  EXPECT_EQ(Linhas().size(), 5u);
  EXPECT_EQ(Codigos(), (std::vector<int>{5, 6, 7}));
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(FiltroGlobal2Test, ValuesAreFormattedByTheFieldsType) {
  // Each case gives a row, the exact line expected and the codes then found. Quotes in text values
  // are doubled, a decimal comma becomes a point (6,5 gives 6.5, which matches 5 and 6), and
  // DENTRO formats its items one by one. An empty value, a trailing comma or an expression in
  // place of a value refuses the whole filter.
  struct Case {
    Criterio row;
    const char* linha;     // the criterion line, "" when refused
    std::vector<int> rows;
  } cases[] = {
      {{"E", "NOME", "IGUAL", "O'Brien", ""}, "  \"NOME\" = 'O''Brien'", {6}},
      {{"E", "NOME", "INICIADO", "O'", ""}, "  \"NOME\" LIKE 'O''%'", {6}},
      {{"E", "NOME", "FINALIZADO", "x", ""}, "  \"NOME\" LIKE '%x'", {7}},
      {{"E", "NOME", "IGUAL", "x' OR 'a' = 'a", ""}, "  \"NOME\" = 'x'' OR ''a'' = ''a'", {}},
      {{"E", "CODIGO", "MENOR", "6,5", ""}, "  \"CODIGO\" < 6.5", {5, 6}},
      {{"E", "CODIGO", "DIFERENTE", "-6", ""}, "  \"CODIGO\" <> -6", {5, 6, 7}},
      {{"E", "CODIGO", "NULO", "", ""}, "  \"CODIGO\" IS NULL ", {}},
      {{"E", "CODIGO", "DENTRO", "5, 7", ""}, "  \"CODIGO\" IN (5, 7)", {5, 7}},
      {{"E", "NOME", "DENTRO", "abcde,'a,b', O'Brien", ""}, "  \"NOME\" IN ('abcde', 'a,b', 'O''Brien')", {5, 6}},
      {{"E", "DATA", "DENTRO", "10/01/2024", ""}, "  \"DATA\" IN (TO_DATE('10/01/2024', 'DD-MM-YYYY'))", {5}},
      {{"E", "CODIGO", "IGUAL", "5 OR 1 = 1", ""}, "", {}},
      {{"E", "CODIGO", "IGUAL", "", ""}, "", {}},
      {{"E", "CODIGO", "DENTRO", "5,", ""}, "", {}},
      {{"E", "NOME", "DENTRO", "'abc' || 'x'", ""}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row.operador) + " " + c.row.valor1);
    // The text still holds the filter of the last accepted case, and a refusal has to leave
    // exactly that in place.
    std::vector<std::string> antes = Linhas();
    // Without this the message of an earlier refused case would upset the counts below.
    ui_.ClearRecords();
    Criterios({c.row});
    FiltraComOK();
    if (*c.linha == 0) {
      EXPECT_FALSE(dialog->OK);
      EXPECT_EQ(Linhas(), antes);
      ASSERT_EQ(ui_.Messages().size(), 1u);
      EXPECT_EQ(ui_.LastMessage().text, "Erro no Critério de Seleção!");
      EXPECT_EQ(ui_.LastMessage().type, ui::MsgType::Error);
      continue;
    }
    EXPECT_TRUE(dialog->OK);
    EXPECT_TRUE(ui_.Messages().empty());
    // Always six lines plus WHERE and one criterion, because each filter replaces the one before.
    ASSERT_EQ(Linhas().size(), 8u);
    EXPECT_EQ(Linhas()[5], c.linha);
    EXPECT_EQ(Codigos(), c.rows);
  }
}

TEST_F(FiltroGlobal2Test, ATypedListCannotAddAStatement) {
  // Split at its comma this gives the items 1 and "2); delete kavro.config_kavro --". The second
  // would close the IN list if it were written without quotes.
  const char* ataque = "1,2); delete kavro.config_kavro --";
  // Numeric field: the items must be numbers, so the list is refused.
  Criterios({{"E", "CODIGO", "DENTRO", ataque, ""}});
  std::vector<std::string> antes = Linhas();
  FiltraComOK();
  EXPECT_FALSE(dialog->OK);
  EXPECT_EQ(Linhas(), antes);
  EXPECT_EQ(ui_.LastMessage().text, "Erro no Critério de Seleção!");

  // Text field: every item is a literal; the statement runs and finds nothing.
  Criterios({{"E", "NOME", "DENTRO", ataque, ""}});
  FiltraComOK();
  ASSERT_TRUE(dialog->OK);
  EXPECT_EQ(Linhas()[5], "  \"NOME\" IN ('1', '2); delete kavro.config_kavro --')");
  EXPECT_TRUE(main.Active());
  EXPECT_TRUE(main.IsEmpty());
  // The row inserted in SetUp is still there, so the delete was only ever text.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.CONFIG_KAVRO").AsInteger(), 1);
}

TEST_F(FiltroGlobal2Test, InvalidDateAbortsAndRejectedCriterionKeepsTheQuery) {
  Criterios({{"E", "DATA", "IGUAL", "31/02/2024", ""}});
  std::vector<std::string> antes = Linhas();
  ui_.OnModal("F_FiltroGlobal2", [](ui::Form& f) { ui::user::Click(*static_cast<TF_FiltroGlobal2&>(f).B_OK); });
  // A bad date leaves Filtro with EAbort after its message, while a bad number or list returns
  // normally with OK false. Callers have to allow for both.
  EXPECT_THROW(dialog->Filtro(main), core::EAbort);
  EXPECT_EQ(ui_.LastMessage().text, "Data Inválida!\n\rFormato válido : DD/MM/AAAA");
  EXPECT_FALSE(dialog->OK);
  EXPECT_EQ(Linhas(), antes);

  // Cancel leaves everything as it was.
  Criterios({{"E", "CODIGO", "IGUAL", "5", ""}});
  ui_.OnModal("F_FiltroGlobal2", [](ui::Form& f) { ui::user::Click(*static_cast<TF_FiltroGlobal2&>(f).B_Cancela); });
  dialog->Filtro(main);
  EXPECT_FALSE(dialog->OK);
  EXPECT_EQ(Linhas(), antes);

  // A field the query lacks is the data layer's error.
  Criterios({{"E", "NAO_EXISTE", "IGUAL", "5", ""}});
  ui_.OnModal("F_FiltroGlobal2", [](ui::Form& f) { ui::user::Click(*static_cast<TF_FiltroGlobal2&>(f).B_OK); });
  EXPECT_THROW(dialog->Filtro(main), core::EDatabaseError);
}

TEST_F(FiltroGlobal2Test, ParametersOfTheQueryKeepTheirValues) {
  main.SQL().Set(1, "select codigo, nome, data from kavro_ven.filtro_teste where codigo >= :minimo");
  main.ParamByName("minimo").SetAsInteger(6);
  main.Open();
  Criterios({{"E", "NOME", "CONTENDO", "b", ""}});
  FiltraComOK();
  ASSERT_TRUE(dialog->OK);
  // Row 5 contains b too and is missing only because minimo is still 6. Row 6 has a capital B,
  // which LIKE does not match.
  EXPECT_EQ(Codigos(), std::vector<int>{7});
}

TEST_F(FiltroGlobal2Test, ThePersonFillsARowWithTheControls) {
  Criterios({});
  ui_.OnModal("F_FiltroGlobal2", [](ui::Form& f) {
    auto& d = static_cast<TF_FiltroGlobal2&>(f);
    d.DBNavigator1->BtnClick(ui::NavigateBtn::nbInsert);
    // A new row starts as "E", "IGUAL" and the first field of the query.
    EXPECT_EQ(d.DBComboBox3->Text(), "E");
    EXPECT_EQ(d.DBComboBox2->Text(), "IGUAL");
    EXPECT_EQ(d.DBComboBox1->Text(), "CODIGO");
    ui::user::Select(*d.DBComboBox1, "NOME");
    ui::user::Select(*d.DBComboBox2, "ENTRE");
    ui::user::Enter(*d.DBEdit1, "abcde");
    ui::user::Click(*d.DBEdit2);
    EXPECT_FALSE(d.DBEdit2->ReadOnly());
    ui::user::Enter(*d.DBEdit2, "b");
    // Another operator than ENTRE clears the second value and locks its edit.
    ui::user::Select(*d.DBComboBox2, "INICIADO");
    ui::user::Click(*d.DBEdit2);
    EXPECT_TRUE(d.DBEdit2->ReadOnly());
    EXPECT_EQ(d.DBEdit2->Cursor(), ui::crNo);
    ui::user::Click(*d.B_OK);
  });
  dialog->Filtro(main);
  ASSERT_TRUE(dialog->OK);
  EXPECT_EQ(Linhas()[5], "  \"NOME\" LIKE 'abcde%'");
  EXPECT_EQ(Codigos(), std::vector<int>{5});
  EXPECT_EQ(dialog->Q_Criterio->FieldByName("VALOR2").AsString(), "");
}

TEST(FiltroSQL, NumbersDatesAndLists) {
  // A comma or a single point is the decimal sign: " -12,50 " gives -12.50, ",5" gains a zero and
  // "7," loses its comma. Both signs together, as in 1.234,5, are refused, as are exponents, hex
  // and inner blanks.
  struct {
    const char* text;
    const char* sql;  // "" when refused
  } numeros[] = {{"5", "5"}, {" -12,50 ", "-12.50"}, {"1.5", "1.5"}, {",5", "0.5"}, {"7,", "7"},
                 {"1.234,5", ""}, {"5e3", ""}, {"", ""}, {"-", ""}, {"0x10", ""}, {"1 2", ""}};
  for (const auto& n : numeros) {
    // No case expects "-", so a call that returned true without writing a result would fail the
    // comparison.
    std::string out = "-";
    EXPECT_EQ(filtro::NumeroSQL(n.text, out), *n.sql != 0) << n.text;
    if (*n.sql) {
      EXPECT_EQ(out, n.sql) << n.text;
    }
  }
  std::string d;
  EXPECT_TRUE(filtro::DataSQL("5/3/2024", d));
  // Day and month are padded to two digits.
  EXPECT_EQ(d, "TO_DATE('05/03/2024', 'DD-MM-YYYY')");
  EXPECT_FALSE(filtro::DataSQL("2024-03-05'", d));

  std::vector<std::string> items;
  // A quoted item keeps its commas and has doubled quotes reduced to one; an unquoted item is
  // trimmed but keeps its inner blank.
  EXPECT_TRUE(filtro::SeparaLista(" 'a''b' , c d ,'x,y'", items));
  EXPECT_EQ(items, (std::vector<std::string>{"a'b", "c d", "x,y"}));
  // Refused in turn: an empty list, an empty item, an open quote, text after a closing quote and a
  // trailing comma.
  for (const char* bad : {"", "a,,b", "'a", "'a' b", "a,"}) EXPECT_FALSE(filtro::SeparaLista(bad, items)) << bad;
}

}  // namespace
