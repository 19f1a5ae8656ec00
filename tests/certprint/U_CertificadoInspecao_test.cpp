// The certificate form's routines on the real layers: the "DIVERSOS"
// decision over report rows, line-break removal, and the form-method data
// blocks printed on RDprint1's open report.
#include <gtest/gtest.h>

#include "CertificadoFixture.h"
#include "certprint/CertificadoComum.h"
#include "certprint/formmethod/BlocosDadosFormulario.h"
#include "hostforms/U_CertificadoInspecao.h"
#include "platform/core/Exceptions.h"

namespace {

using certtest::CertificadoFixture;
using LinhasTexto = std::vector<std::string>;

// Each CR and each LF is replaced on its own, with no merging or trimming, so the text keeps its
// length: "A\r\nB" has four characters and becomes "A  B" with two blanks, and breaks at either
// end stay as blanks.
TEST(RemoveQuebraLinha, EveryLineBreakBecomesOneBlank) {
  const std::pair<std::string, std::string> casos[] = {
      {"A\r\nB", "A  B"},
      {"\nSem\rquebras\n", " Sem quebras "},
      {"Observação\r\n", "Observação  "},
      {"nada a trocar", "nada a trocar"},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(certificado::RemoveQuebraLinha(texto), esperado) << texto;
}

// Rows of the report: consignee and destination of each, the first row being
// the reference. A layout moves to the next row before each call.
struct CasoDiversos {
  const char* nome;
  bool metodoC;
  // Goes to quantidadeSelecionada. With 1 the decision is false even when both values differ.
  int selecionados;
  // Needs at least one row, since the test takes linhas[0] as the reference, and at most two,
  // since after a single Next it expects the current values to be those of the last row.
  std::vector<std::pair<std::string, std::string>> linhas;
  std::string consignatarioAnterior, destinoAnterior;  // the host's values
  bool esperado;
};

// Builds a report without tables: one SELECT from DUAL per row, joined by UNION ALL and numbered
// from 1 in N. The texts go into the statement as they are, so they must hold no single quote, and
// an empty list gives no valid statement.
std::string SqlLinhas(const std::vector<std::pair<std::string, std::string>>& linhas) {
  std::string sql;
  int n = 0;
  for (const auto& [c, d] : linhas) {
    if (n) sql += " UNION ALL ";
    sql += "SELECT " + std::to_string(++n) + " N, '" + c + "' CONSIGNATARIO, '" + d + "' DESTINO FROM DUAL";
  }
  // UNION ALL promises no row order, and the tests depend on which row is first and which is
  // second, hence the sort on N.
  return "SELECT * FROM (" + sql + ") ORDER BY N";
}

// The cases pin the rule: true needs more than one selected order and a difference in both
// consignee and destination, compared case-sensitively ("A" against "a" differs). Outside METODO_C
// the current row is compared with the host's previous values; in METODO_C it is compared with the
// reference row, so host values B/Y equal to the second row give false in the first mode and true
// in the second.
TEST(VerificaDiversos, DecidesOnceFromTheSecondRow) {
  const CasoDiversos casos[] = {
      {"consignees differ, destinations equal", false, 2, {{"A", "X"}, {"B", "X"}}, "A", "X", false},
      {"both differ, one order", false, 1, {{"A", "X"}, {"B", "Y"}}, "A", "X", false},
      {"both differ, two orders", false, 2, {{"A", "X"}, {"B", "Y"}}, "A", "X", true},
      {"only the case differs", false, 2, {{"A", "X"}, {"a", "x"}}, "A", "X", true},
      {"host values equal to the second row", false, 2, {{"A", "X"}, {"B", "Y"}}, "B", "Y", false},
      {"METODO_C: first row against the second", true, 2, {{"A", "X"}, {"B", "Y"}}, "B", "Y", true},
      {"METODO_C: equal rows", true, 2, {{"A", "X"}, {"A", "X"}}, "B", "Y", false},
      {"one row is compared with itself", true, 2, {{"A", "X"}}, "B", "Y", false},
  };
  // Both entry points: the host's call, which reads the billing method, and a
  // print loop's, which passes the billing method its print read once.
  for (const bool daImpressao : {false, true}) {
    for (const auto& caso : casos) {
      // A new form for each case, because a decision once taken stays on the form and would carry
      // over into the next case.
      CertificadoFixture f;
      f.MetodoC(caso.metodoC);
      f.form->quantidadeSelecionada = caso.selecionados;
      f.form->consignatarioAnterior = caso.consignatarioAnterior;
      f.form->destinoAnterior = caso.destinoAnterior;
      f.form->Relatorio().SQL().SetText(SqlLinhas(caso.linhas));
      f.form->Relatorio().Open();
      // The reference is the first row, set by hand here as a layout would before its loop. Only
      // the METODO_C cases depend on it for their result.
      f.form->consignatarioReferencia = caso.linhas[0].first;
      f.form->destinoReferencia = caso.linhas[0].second;
      // With a single row this reaches the end and the cursor stays on that row, so A/X is
      // compared with A/X and the result is false.
      f.form->Relatorio().Next();
      certificado::MetodoDaImpressao metodo;
      if (daImpressao)
        certificado::VerificaDiversos(*f.form, metodo);
      else
        certificado::VerificaDiversos(*f.form);
      EXPECT_EQ(f.form->imprimeDiversos, caso.esperado) << caso.nome << (daImpressao ? " (print loop)" : "");
      EXPECT_TRUE(f.form->diversosVerificado) << caso.nome;
      const auto& ultima = caso.linhas.back();
      EXPECT_EQ(f.form->consignatarioAtual, ultima.first) << caso.nome;
      EXPECT_EQ(f.form->destinoAtual, ultima.second) << caso.nome;
      // In METODO_C the call also overwrites the host's previous consignee with the reference: "B"
      // becomes "A" in the first METODO_C case.
      if (caso.metodoC) {
        EXPECT_EQ(f.form->consignatarioAnterior, caso.linhas[0].first) << caso.nome;
      }
    }
  }
}

// The object holds the billing method for one print: changing the setting midway does not alter
// what it answers, so all rows of a print are judged by the same method. A new object is needed to
// see the change.
TEST(VerificaDiversos, APrintReadsItsBillingMethodOnceAndKeepsIt) {
  CertificadoFixture f;
  f.MetodoC(true);
  certificado::MetodoDaImpressao metodo;
  EXPECT_TRUE(metodo.MetodoC());
  f.MetodoC(false);
  EXPECT_TRUE(metodo.MetodoC());
  EXPECT_FALSE(certificado::MetodoDaImpressao().MetodoC());  // the next print reads it again
}

// diversosVerificado guards the decision: while it is set, later calls leave imprimeDiversos
// alone. A host that prints again on the same form must clear it first.
TEST(VerificaDiversos, KeepsTheDecisionUntilTheHostClearsIt) {
  CertificadoFixture f;
  f.form->quantidadeSelecionada = 2;
  f.form->consignatarioAnterior = "A";
  f.form->destinoAnterior = "X";
  f.form->Relatorio().SQL().SetText(SqlLinhas({{"A", "X"}, {"B", "Y"}, {"A", "X"}}));
  f.form->Relatorio().Open();
  f.form->Relatorio().Next();
  // Second row B/Y against the previous A/X with two orders: both differ, so the decision is true.
  certificado::VerificaDiversos(*f.form);
  ASSERT_TRUE(f.form->imprimeDiversos);
  f.form->Relatorio().Next();  // back to the reference values: the decision stays
  certificado::VerificaDiversos(*f.form);
  EXPECT_TRUE(f.form->imprimeDiversos);
  // The current values still follow the cursor although the decision is kept.
  EXPECT_EQ(f.form->consignatarioAtual, "A");

  // A second print whose host did not clear the flag keeps the first decision.
  f.form->Relatorio().SQL().SetText(SqlLinhas({{"A", "X"}, {"A", "X"}}));
  f.form->Relatorio().Open();
  f.form->Relatorio().Next();
  certificado::VerificaDiversos(*f.form);
  EXPECT_TRUE(f.form->imprimeDiversos);
  // Once cleared, the same row is judged afresh: A/X equals the previous A/X, so the result turns
  // false.
  f.form->diversosVerificado = false;
  certificado::VerificaDiversos(*f.form);
  EXPECT_FALSE(f.form->imprimeDiversos);
}

// Repeats a whole string, which std::string(n, c) cannot do for "é", as it takes two bytes in
// UTF-8. A count of zero or less gives an empty text.
std::string Vezes(const std::string& texto, int n) {
  std::string r;
  while (n-- > 0) r += texto;
  return r;
}

// Three S.I.F. numbers for the orders of the demo load.
void TresSIF(CertificadoFixture& f) {
  // Adds a lot with a third number to an item of order 2701, so the list becomes 1234, 4321, 5555
  // and has a third row for the tests to look at or fail on.
  f.lib.Exec(
      "INSERT INTO KAVRO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, CODIGO_SIF, ID_ITEM_PEDIDO_LOTE) "
      "VALUES (2799, 2701, '5555', 2701)");
  f.Pedidos({2701, 2702});
}

// In METODO_C the numbers carry a leading comma and stand five columns apart. The first is at
// column 52 counted from the origin, so with colunaInicial 3 they fall at 55, 60 and 65.
TEST(ImprimeDadosGuia, MetodoCListsTheSIFFromTheColumnOrigin) {
  CertificadoFixture f;
  f.MetodoC(true);
  TresSIF(f);
  // 200 characters but 300 bytes, to show how the observation is cut. Lines hold 82 characters:
  // the first takes 82 "é", the second the other 18 and 64 "b". Counting bytes would cut the first
  // line at 41 "é".
  f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :O WHERE SEQUENCIAL_PEDIDO = 2701",
             {{"O", core::Variant(Vezes("é", 100) + std::string(100, 'b'))}});
  f.Abre();
  f.form->colunaInicial = 3;
  f.form->somaPeso = 5000;
  f.form->somaQuantidade = 240;
  certificado::ImprimeDadosGuia(*f.form);

  EXPECT_EQ(f.form->colunaInicial, 3);
  EXPECT_EQ(f.Em(26, 55), LinhasTexto{",1234"});
  EXPECT_EQ(f.Em(26, 60), LinhasTexto{",4321"});
  EXPECT_EQ(f.Em(26, 65), LinhasTexto{",5555"});
  // In METODO_C the guide takes over the sum of the print as the form's total, so totalPeso
  // changes as a side effect of printing.
  EXPECT_EQ(f.form->totalPeso, 5000);
  EXPECT_EQ(f.Em(23, 74), LinhasTexto{"      5.000,000"});
  EXPECT_EQ(f.Em(23, 95), LinhasTexto{"   240,00"});
  EXPECT_EQ(f.Em(23, 28), LinhasTexto{"1501 a 1502"});
  EXPECT_EQ(f.Em(30, 18), LinhasTexto{Vezes("é", 82)});  // characters, not bytes
  EXPECT_EQ(f.Em(31, 18), LinhasTexto{Vezes("é", 18) + std::string(64, 'b')});
  EXPECT_EQ(f.Em(32, 129), LinhasTexto{"2026"});
  EXPECT_EQ(f.Em(32, 98), LinhasTexto{"Dezembro"});
  // The number of copies is printed with two digits, and here a zero still appears as "00"; the
  // certificate block leaves it out instead.
  EXPECT_EQ(f.Em(29, 83), LinhasTexto{"00"});
}

// An error halfway through the list must not leave the form with a shifted column origin, or
// whatever is printed next from that form would be displaced.
TEST(ImprimeDadosGuia, ColumnOriginComesBackWhenTheSIFListFails) {
  CertificadoFixture f;
  f.MetodoC(true);
  TresSIF(f);
  f.Abre();
  f.form->colunaInicial = 3;
  // The event fires on arrival at a row, before that row is printed. Failing at record 3 therefore
  // leaves the second number on the page at column 60 and nothing at 65.
  f.form->Q_SIF->AfterScroll = [](data::DataSet& ds) {
    if (ds.RecNo() == 3) throw core::EDatabaseError("ORA-03113: end-of-file on communication channel", 3113);
  };
  EXPECT_THROW(certificado::ImprimeDadosGuia(*f.form), core::EDatabaseError);
  EXPECT_EQ(f.form->colunaInicial, 3);
  EXPECT_EQ(f.Em(26, 60), LinhasTexto{",4321"});
  EXPECT_TRUE(f.Em(26, 65).empty());
}

// An empty list prints the bare label and no number. Outside METODO_C the observation is left out
// too, although the row has one.
TEST(ImprimeDadosGuia, OutsideMetodoCTheLabelStaysWithoutSIF) {
  CertificadoFixture f;
  f.Pedidos({2799});  // no lots: an empty S.I.F. list
  // The row has no DATA_EMISSAO, yet the guide prints the year 2026 below: the guides take their
  // date from elsewhere, unlike the certificate block.
  f.Abre("SELECT 'x' NOTAS, 'P' PONTO_EMBARQUE, 'R' REMETENTE, 'M' MARCA, 'E' EMBARCADOR, 'T' MEIO_TRANSPORTE,"
         " 'D' DESTINO, 'L' NUMERO_LACRE, 'Chapecó - SC' CIDADE, 'O' OBSERVACAO_CERTIFICADO FROM DUAL");
  certificado::ImprimeDadosGuia2(*f.form);
  EXPECT_EQ(f.Em(28, 52), LinhasTexto{"S.I.F."});
  EXPECT_TRUE(f.Em(28, 58).empty());
  EXPECT_TRUE(f.Em(28, 39).empty());  // no origin establishment outside METODO_C without transfer
  // The city is right-aligned in 24 characters: 12 blanks and the 12 characters of "Chapecó - SC".
  EXPECT_EQ(f.Em(33, 45), LinhasTexto{"            Chapecó - SC"});
  EXPECT_EQ(f.Em(34, 125), LinhasTexto{"2026"});
  EXPECT_TRUE(f.Em(32, 15).empty());  // no observation lines
}

// The short blocks differ from the guides in two ways checked here: the year has two digits, and
// the totals are not replaced by the sums of the print.
TEST(ImprimeDadosGuiaCurto, PrintsTheShortYearAndTheFormTotals) {
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  f.Abre();
  f.form->colunaInicial = 3;
  f.form->totalPeso = 1234.5;
  f.form->somaPeso = 99;  // the short blocks print the totals as they stand
  f.form->PelquinDateTimeEdit3->SetTime(core::EncodeTime(18, 45, 0, 0));
  certificado::ImprimeDadosGuiaCurto(*f.form);
  EXPECT_EQ(f.Em(36, 137), LinhasTexto{"26"});
  EXPECT_EQ(f.Em(22, 74), LinhasTexto{"      1.234,500"});
  EXPECT_EQ(f.Em(26, 34), LinhasTexto{"SORVELA"});
  EXPECT_EQ(f.Em(30, 43), LinhasTexto{"18:40"});
  EXPECT_EQ(f.Em(31, 43), LinhasTexto{"18:45:00"});
  EXPECT_EQ(f.Em(31, 99), LinhasTexto{"004512 / S.I.F 1234"});
  EXPECT_EQ(f.Em(28, 34), LinhasTexto{"VALE VERDE - S.I.F 1234"});

  // With origin 0 the columns below are the block's own, without the shift of 3 used above.
  f.form->colunaInicial = 0;
  certificado::ImprimeDadosGuiaCurto2(*f.form);
  EXPECT_EQ(f.Em(40, 143), LinhasTexto{"26"});
  EXPECT_EQ(f.Em(33, 49), (LinhasTexto{"18:40", "18:45:00"}));  // the form's time over the load's
  EXPECT_EQ(f.Em(30, 40), LinhasTexto{"VALE VERDE"});
}

// The billing method and the print parameter together choose one of four arrangements, so the same
// item moves: the day is at 34,94 or 34,84 with the parameter on, and at 33,109 in METODO_C with
// it off. Each case lists only some telling items, not the whole block.
TEST(ImprimeCertificadoBloco, EmissionDateAndCompanyDataFollowTheSwitches) {
  struct Caso {
    bool metodoC;
    int idc;
    std::vector<std::tuple<int, int, std::string>> esperado;
  };
  const Caso casos[] = {
      {false, 1, {{34, 94, "15"}, {34, 135, "2026"}, {26, 103, "Frigorífico Vale Verde Ltda"},
                  {29, 39, "Rodoviário - RODOVIARIO PLACA: MKX4B21"}, {28, 47, "S.I.F. 1234"}}},
      {false, 0, {{34, 55, "Chapecó - SC"}, {29, 35, "RODOVIARIO PLACA: MKX4B21"}, {23, 97, "    240,00"}}},
      {true, 1, {{34, 84, "15"}, {34, 125, "2026"}, {22, 80, "Totais"}, {26, 27, "SORVELA"}, {27, 52, "S.I.F."}}},
      {true, 0, {{33, 109, "15"}, {33, 150, "2026"}, {33, 71, "Chapecó - SC"}, {22, 107, "      240,00"}}},
  };
  for (const auto& caso : casos) {
    CertificadoFixture f;
    f.MetodoC(caso.metodoC);
    f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :V", {{"V", core::Variant(caso.idc)}});
    f.Pedidos({2701, 2702});
    f.Abre();
    // METODO_C prints the sum and the other method the total. Both get 240 here, so the expected
    // texts differ only in width: 10 characters outside METODO_C, 12 in it.
    f.form->totalQuantidade = 240;
    f.form->somaQuantidade = 240;
    certificado::ImprimeCertificadoBloco(*f.form);
    for (const auto& [l, c, texto] : caso.esperado)
      EXPECT_EQ(f.Em(l, c), LinhasTexto{texto}) << caso.metodoC << caso.idc << " at " << l << "," << c;
  }
}

TEST(ImprimeCertificadoBloco, TheEmissionOverrideWinsAndTheRowsDateIsThenNotRead) {
  CertificadoFixture f;
  f.Pedidos({2701});
  // DATA_EMISSAO is left out on purpose: reading it raises an error, so a first print that
  // succeeds proves the row's date was not touched.
  f.Abre("SELECT '1501' NOTAS, 'M' MARCA, 'D' DESTINO, '1234' SIF, 'T' MEIO_TRANSPORTE, 'L' NUMERO_LACRE FROM DUAL");
  f.form->edit_data_emissao->SetDate(core::EncodeDate(2027, 3, 2));
  certificado::ImprimeCertificadoBloco(*f.form);
  EXPECT_EQ(f.Em(34, 94), LinhasTexto{"02"});
  EXPECT_EQ(f.Em(34, 106), LinhasTexto{"Março"});
  EXPECT_EQ(f.Em(34, 135), LinhasTexto{"2027"});

  // Without the override the block falls back to the row's date and fails there. The message is
  // checked as well, so that an error from another column does not pass for this one.
  f.form->edit_data_emissao->Clear();
  try {
    certificado::ImprimeCertificadoBloco(*f.form);
    ADD_FAILURE() << "printed a date the report does not have";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Field 'DATA_EMISSAO' not found");
  }
  EXPECT_EQ(f.Em(30, 100), (LinhasTexto{"L", "L"}));  // the block up to the date line
  EXPECT_EQ(f.Em(34, 94), LinhasTexto{"02"});
}

// The print switch is read where the first item that depends on it is
// printed: a parameter query without it fails there, after the items above.
TEST(ImprimeCertificadoBloco, TheSwitchIsReadAtTheFirstItemItDecides) {
  for (bool metodoC : {false, true}) {
    CertificadoFixture f;
    f.MetodoC(metodoC);
    f.Pedidos({2701});
    // The replacement keeps the CODIGO_EMPRESA parameter, so the query can still be bound and
    // opened; only the column IMPRIME_DADOS_CERTIFICADO is gone, and the error comes when it is
    // read.
    f.form->Q_Verifica_Imprime_Dados->SQL().SetText(
        "SELECT SOMA_FRETE_NOTA FROM KAVRO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    f.Abre();
    EXPECT_THROW(certificado::ImprimeCertificadoBloco(*f.form), core::Exception) << metodoC;
    // The invoice numbers precede the switch in both arrangements, at column 25 in METODO_C and 30
    // outside it, so they must already be on the page.
    EXPECT_EQ(f.Em(23, metodoC ? 25 : 30), LinhasTexto{"1501"}) << metodoC;
    if (metodoC) { EXPECT_EQ(f.Em(25, 92), LinhasTexto{"Frigorífico Vale Verde Ltda"}); }
    EXPECT_TRUE(f.Em(26, 37).empty()) << metodoC;
    EXPECT_TRUE(f.Em(metodoC ? 26 : 27, metodoC ? 27 : 33).empty()) << metodoC;
  }
}


// Every item of the five data blocks, in the order printed, at its line and
// column (counted from colunaInicial 2) and font, for each switch: the
// billing method, the transfer tab, the print parameter, the form's edits.
// Each source holds its own text, so an item taken from the wrong one shows.
namespace blocos {

struct Item {
  int linha, coluna;
  std::string texto;
  // The plain style as recorded, with just the default pitch bit; only items in another font give
  // a value of their own.
  int fonte = 64;
};

struct Caso {
  const char* nome;
  // The five blocks share this signature, so one test body can run them all.
  void (*bloco)(TF_CertificadoInspecao&);
  bool metodoC;
  // The blocks use the edits to a different extent: the two guides take all five, the certificate
  // case and the second short guide show only the mark, and the first short guide none.
  bool transferencia;  // CheckBox2 with its five edits
  bool semOrigem;      // ESTABELECIMENTO_ORIGEM null
  int idc;             // IMPRIME_DADOS_CERTIFICADO
  std::vector<Item> itens;
};

// Font set 8 carries no pitch: the component adds its default one (64).
constexpr int kFonte8 = 8 | 64;
// Right-aligned in 24 characters like the real city: 22 blanks and the row's "CI".
const std::string kCidade24 = std::string(22, ' ') + "CI";
// Weights are 15 wide with three decimals. The 1 is somaPeso and the 3 is totalPeso, so the
// constant used in a case tells which of the two the block must print.
const std::string kPeso1 = "          1,000", kPeso3 = "          3,000";

// Reading the texts: two capitals come from the report row, a leading "t" from the transfer tab,
// and "eRE" from the form's sender edit. Day 15 is the row's emission date, used by the
// certificate block, while the guides show 16. "SORVELA" and "Chapecó - SC" are in neither the row
// nor the edits set by the test. Items stand in printing order, not sorted by line or column, so
// keep that order when changing a block.
std::vector<Caso> Casos() {
  return {
      {"guide, totals of the host", certificado::ImprimeDadosGuia, false, false, false, 1,
       {{23, 25, "NF"}, {23, 55, "SE"}, {23, 71, kPeso3}, {23, 92, "     4,00"}, {23, 107, "5 GRAUS"},
        {24, 31, "PE"}, {24, 95, "RE"}, {25, 28, "MA"}, {25, 98, "CA"}, {26, 45, "S.I.F."}, {26, 50, " 1234"},
        {26, 55, " 4321"}, {26, 97, "EM"}, {27, 30, "MT"}, {27, 92, "DE"}, {28, 96, "NL"}, {28, 40, "18:45:00"},
        {29, 75, "02"}, {33, 45, kCidade24, 16}, {33, 86, "16", 16}, {33, 96, "Dezembro", 16},
        {34, 125, "2026", 16}}},
      {"guide, METODO_C with the transfer tab", certificado::ImprimeDadosGuia, true, true, false, 1,
       {{23, 25, "NF"}, {23, 55, "SE"}, {23, 71, kPeso1}, {23, 92, "     2,00"}, {23, 107, "5 GRAUS"},
        {24, 31, "tPE"}, {24, 95, "tRE"}, {25, 28, "tMA"}, {25, 98, "CA"}, {26, 39, "tEO"}, {26, 52, ",1234"},
        {26, 57, ",4321"}, {26, 97, "tEM"}, {27, 30, "MT"}, {27, 92, "DE"}, {28, 96, "NL"}, {28, 40, "18:45:00"},
        {29, 80, "02"}, {30, 15, "OB"}, {32, 25, kCidade24, 16}, {32, 77, "16", 16}, {32, 95, "Dezembro", 16},
        {32, 126, "2026", 16}}},
      {"second guide with the transfer tab", certificado::ImprimeDadosGuia2, false, true, false, 1,
       {{23, 25, "NF"}, {23, 49, "SE"}, {23, 71, kPeso3}, {23, 92, "     4,00"}, {23, 107, "5 GRAUS"},
        {26, 31, "tPE"}, {26, 95, "tRE"}, {27, 28, "tMA"}, {27, 98, "CA"}, {28, 39, "tEO"}, {28, 52, "S.I.F."},
        {28, 58, " 1234"}, {28, 63, " 4321"}, {28, 97, "tEM"}, {29, 30, "MT"}, {29, 92, "DE"}, {30, 96, "NL"},
        {31, 40, "18:45:00"}, {32, 75, "02"}, {33, 45, kCidade24, 16}, {33, 86, "16", 16},
        {33, 96, "Dezembro", 16}, {34, 125, "2026", 16}}},
      {"second guide, METODO_C without an origin", certificado::ImprimeDadosGuia2, true, false, true, 1,
       {{23, 25, "NF"}, {23, 49, "SE"}, {23, 71, kPeso1}, {23, 92, "     2,00"}, {23, 107, "5 GRAUS"},
        {26, 31, "PE"}, {26, 95, "RE"}, {27, 28, "MA"}, {27, 98, "CA"}, {28, 39, "MA - S.I.F SI"},
        {28, 52, ",1234"}, {28, 57, ",4321"}, {28, 97, "EM"}, {29, 30, "MT"}, {29, 92, "DE"}, {30, 96, "NL"},
        {31, 40, "18:45:00"}, {31, 80, "02"}, {32, 15, "OB"}, {34, 45, kCidade24, 16}, {34, 90, "16", 16},
        {34, 100, "Dezembro", 16}, {34, 130, "2026", 16}}},
      {"certificate, METODO_C with the company's data", certificado::ImprimeCertificadoBloco, true, false, false, 1,
       {{22, 80, "Totais"}, {22, 88, kPeso1}, {22, 107, "        2,00"}, {23, 25, "NF"}, {23, 75, "SE"},
        {23, 129, "5 GRAUS"}, {24, 5, "OG", kFonte8}, {25, 28, "PE"}, {25, 92, "eRE"}, {26, 37, "Chapecó - SC"},
        {26, 27, "SORVELA"}, {26, 96, "CA"}, {27, 36, "EO"}, {27, 93, "EM"}, {28, 47, "S.I.F. SI"},
        {27, 52, "S.I.F."}, {27, 58, " 1234"}, {27, 63, " 4321"}, {28, 27, "MT"}, {28, 88, "DE"}, {29, 74, "OB"},
        {29, 39, "18:45:00"}, {30, 20, "NL"}, {31, 93, "02"}, {34, 84, "15", 16}, {34, 96, "Dezembro", 16},
        {34, 125, "2026", 16}}},
      {"certificate with the transfer tab, without the company's data", certificado::ImprimeCertificadoBloco, false, true,
       false, 0,
       {{23, 77, kPeso3}, {23, 97, "      4,00"}, {23, 30, "NF"}, {23, 60, "SE"}, {23, 113, "5 GRAUS"},
        {25, 15, "OG", kFonte8}, {27, 33, "tMA"}, {27, 103, "CA"}, {28, 52, " 1234"}, {28, 57, " 4321"}, {29, 35, "MT"},
        {29, 96, "DE"}, {30, 47, "18:45:00"}, {30, 100, "NL"}, {34, 55, "Chapecó - SC", 16},
        {34, 94, "15", 16}, {34, 106, "Dezembro", 16}, {34, 135, "2026", 16}}},
      {"short guide", certificado::ImprimeDadosGuiaCurto, true, true, false, 1,
       {{22, 25, "NF"}, {22, 49, "SE"}, {22, 71, kPeso3}, {22, 92, "     4,00"}, {22, 107, "5 GRAUS"},
        {25, 31, "PE"}, {25, 95, "RE"}, {26, 31, "SORVELA"}, {26, 95, "CA"}, {28, 31, "EO"}, {28, 95, "EM"},
        {29, 30, "MT"}, {29, 95, "DE"}, {30, 40, "HL"}, {31, 40, "18:45:00"}, {31, 96, "NL / S.I.F SI"},
        {33, 71, "02"}, {36, 48, kCidade24, 16}, {36, 92, "16", 16}, {36, 104, "Dezembro", 16},
        {36, 134, "26", 16}}},
      {"second short guide with the transfer tab, without an origin", certificado::ImprimeDadosGuiaCurto2, false, true,
       true, 1,
       {{27, 26, "NF"}, {27, 53, "SE"}, {27, 80, kPeso3}, {27, 101, "     4,00"}, {27, 116, "5 GRAUS"},
        {29, 40, "PE"}, {29, 104, "RE"}, {30, 40, "tMA"}, {30, 104, "CA"}, {31, 40, " - S.I.F SI"},
        {31, 104, "EM"}, {32, 39, "MT"}, {32, 104, "DE"}, {33, 49, "HL"}, {33, 49, "18:45:00"},
        {33, 105, "NL / S.I.F SI"}, {34, 89, "02"}, {40, 49, kCidade24, 16}, {40, 99, "16", 16},
        {40, 113, "Dezembro", 16}, {40, 143, "26", 16}}},
  };
}

TEST(BlocosDeDados, EveryItemAtItsPlaceInTheOrderPrinted) {
  for (const Caso& caso : Casos()) {
    CertificadoFixture f;
    f.MetodoC(caso.metodoC);
    f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :V", {{"V", core::Variant(caso.idc)}});
    f.Pedidos({2701, 2702});
    f.Abre(std::string("SELECT 'NF' NOTAS, 'PE' PONTO_EMBARQUE, 'RE' REMETENTE, 'MA' MARCA, ") +
           (caso.semOrigem ? "NULL" : "'EO'") +
           " ESTABELECIMENTO_ORIGEM, 'SI' SIF, 'EM' EMBARCADOR, 'MT' MEIO_TRANSPORTE, 'DE' DESTINO,"
           " 'NL' NUMERO_LACRE, 'HL' HORA_LACRE, 'OB' OBSERVACAO_CERTIFICADO, 'CI' CIDADE,"
           " TO_DATE('15/12/2026', 'DD/MM/YYYY') DATA_EMISSAO FROM DUAL");
    TF_CertificadoInspecao& form = *f.form;
    // Four different values, so that a sum printed in place of a total, or a weight in place of a
    // quantity, shows in the text.
    form.colunaInicial = 2;
    form.somaPeso = 1;
    form.somaQuantidade = 2;
    form.totalPeso = 3;
    form.totalQuantidade = 4;
    form.consignatarioAnterior = "CA";
    form.edSerie->SetText("SE");
    form.edGrau1->SetText("5");
    // Lower case on purpose: the certificate block prints it as "OG", which shows the conversion
    // to capitals.
    form.edObsGeral->SetText("og");
    form.edit_remetente->SetText("eRE");
    form.edVias->SetValue(caso.idc ? 2 : 0);  // no copies: the certificate block leaves them out
    // Differs from the row's 'HL', so the two sources can be told apart. The short guides print
    // both, and the second one writes them at the same place, 33,49, the form's time last.
    form.PelquinDateTimeEdit3->SetTime(core::EncodeTime(18, 45, 0, 0));
    form.CheckBox2->SetChecked(caso.transferencia);
    form.edtPontoEmbarque->SetText("tPE");
    form.edtRemetente->SetText("tRE");
    form.edtMarca->SetText("tMA");
    form.edtEstabelecimentoOrigem->SetText("tEO");
    form.edtEmbarcador->SetText("tEM");
    caso.bloco(form);

    // The whole write record is compared: printer, page 1, line, column, text and style. The 2
    // added to the column is the colunaInicial set above, and the two must change together.
    std::vector<print::CharPrintWrite> esperado;
    for (const Item& i : caso.itens)
      esperado.push_back({"RDprint1", 1, i.linha, i.coluna + 2, i.texto, i.fonte});
    const auto& escritas = f.Escritas();
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same n. It
    // also catches an extra or dropped item.
    ASSERT_EQ(escritas.size(), esperado.size()) << caso.nome;
    for (size_t n = 0; n < esperado.size(); ++n) EXPECT_EQ(escritas[n], esperado[n]) << caso.nome << " item " << n;
    EXPECT_EQ(form.colunaInicial, 2) << caso.nome;
  }
}

}  // namespace blocos

}  // namespace
