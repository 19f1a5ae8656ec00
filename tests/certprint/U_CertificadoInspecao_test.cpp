// The certificate form's own routines on the real layers: the "DIVERSOS"
// decision over report rows, line-break removal, and the form-method data
// blocks printed on RDprint1's open report.
#include "certprint/U_CertificadoInspecao.h"

#include <gtest/gtest.h>

#include "CertificadoFixture.h"
#include "platform/core/Exceptions.h"

namespace {

using certtest::CertificadoFixture;
using Linhas = std::vector<std::string>;

TEST(RemoveQuebraLinha, EveryLineBreakBecomesOneBlank) {
  TF_CertificadoInspecao form;
  const std::pair<std::string, std::string> casos[] = {
      {"A\r\nB", "A  B"},
      {"\nSem\rquebras\n", " Sem quebras "},
      {"Observação\r\n", "Observação  "},
      {"nada a trocar", "nada a trocar"},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(form.RemoveQuebraLinha(texto), esperado) << texto;
}

// Rows of the report: consignee and destination of each, the first row being
// the reference. A layout moves to the next row before each call.
struct CasoDiversos {
  const char* nome;
  bool metodoC;
  int selecionados;
  std::vector<std::pair<std::string, std::string>> linhas;
  std::string consignatarioAnterior, destinoAnterior;  // the host's values
  bool esperado;
};

std::string SqlLinhas(const std::vector<std::pair<std::string, std::string>>& linhas) {
  std::string sql;
  int n = 0;
  for (const auto& [c, d] : linhas) {
    if (n) sql += " UNION ALL ";
    sql += "SELECT " + std::to_string(++n) + " N, '" + c + "' CONSIGNATARIO, '" + d + "' DESTINO FROM DUAL";
  }
  return "SELECT * FROM (" + sql + ") ORDER BY N";
}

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
  for (const auto& caso : casos) {
    CertificadoFixture f;
    f.MetodoC(caso.metodoC);
    f.form->quantidadeSelecionada = caso.selecionados;
    f.form->consignatarioAnterior = caso.consignatarioAnterior;
    f.form->destinoAnterior = caso.destinoAnterior;
    f.form->Relatorio().SQL().SetText(SqlLinhas(caso.linhas));
    f.form->Relatorio().Open();
    f.form->consignatarioReferencia = caso.linhas[0].first;
    f.form->destinoReferencia = caso.linhas[0].second;
    f.form->Relatorio().Next();
    f.form->VerificaDiversos();
    EXPECT_EQ(f.form->imprimeDiversos, caso.esperado) << caso.nome;
    EXPECT_TRUE(f.form->diversosVerificado) << caso.nome;
    const auto& ultima = caso.linhas.back();
    EXPECT_EQ(f.form->consignatarioAtual, ultima.first) << caso.nome;
    EXPECT_EQ(f.form->destinoAtual, ultima.second) << caso.nome;
    if (caso.metodoC) {
      EXPECT_EQ(f.form->consignatarioAnterior, caso.linhas[0].first) << caso.nome;
    }
  }
}

TEST(VerificaDiversos, KeepsTheDecisionUntilTheHostClearsIt) {
  CertificadoFixture f;
  f.form->quantidadeSelecionada = 2;
  f.form->consignatarioAnterior = "A";
  f.form->destinoAnterior = "X";
  f.form->Relatorio().SQL().SetText(SqlLinhas({{"A", "X"}, {"B", "Y"}, {"A", "X"}}));
  f.form->Relatorio().Open();
  f.form->Relatorio().Next();
  f.form->VerificaDiversos();
  ASSERT_TRUE(f.form->imprimeDiversos);
  f.form->Relatorio().Next();  // back to the reference values: the decision stays
  f.form->VerificaDiversos();
  EXPECT_TRUE(f.form->imprimeDiversos);
  EXPECT_EQ(f.form->consignatarioAtual, "A");

  // A second print whose host did not clear the flag keeps the first decision.
  f.form->Relatorio().SQL().SetText(SqlLinhas({{"A", "X"}, {"A", "X"}}));
  f.form->Relatorio().Open();
  f.form->Relatorio().Next();
  f.form->VerificaDiversos();
  EXPECT_TRUE(f.form->imprimeDiversos);
  f.form->diversosVerificado = false;
  f.form->VerificaDiversos();
  EXPECT_FALSE(f.form->imprimeDiversos);
}

// Three S.I.F. numbers for the orders of the demo load.
void TresSIF(CertificadoFixture& f) {
  f.lib.Exec(
      "INSERT INTO KAVRO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, CODIGO_SIF, ID_ITEM_PEDIDO_LOTE) "
      "VALUES (2799, 2701, '5555', 2701)");
  f.Pedidos({2701, 2702});
}

TEST(ImprimeDadosGuia, MetodoCListsTheSIFFromTheColumnOrigin) {
  CertificadoFixture f;
  f.MetodoC(true);
  TresSIF(f);
  f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :O WHERE SEQUENCIAL_PEDIDO = 2701",
             {{"O", core::Variant(std::string(100, 'a') + std::string(100, 'b'))}});
  f.Abre();
  f.form->colunaInicial = 3;
  f.form->somaPeso = 5000;
  f.form->somaQuantidade = 240;
  f.form->ImprimeDadosGuia();

  EXPECT_EQ(f.form->colunaInicial, 3);
  EXPECT_EQ(f.Em(26, 55), Linhas{",1234"});
  EXPECT_EQ(f.Em(26, 60), Linhas{",4321"});
  EXPECT_EQ(f.Em(26, 65), Linhas{",5555"});
  EXPECT_EQ(f.form->totalPeso, 5000);
  EXPECT_EQ(f.Em(23, 74), Linhas{"      5.000,000"});
  EXPECT_EQ(f.Em(23, 95), Linhas{"   240,00"});
  EXPECT_EQ(f.Em(23, 28), Linhas{"1501 a 1502"});
  EXPECT_EQ(f.Em(30, 18), Linhas{std::string(82, 'a')});
  EXPECT_EQ(f.Em(31, 18), Linhas{std::string(18, 'a') + std::string(64, 'b')});
  EXPECT_EQ(f.Em(32, 129), Linhas{"2026"});
  EXPECT_EQ(f.Em(32, 98), Linhas{"Dezembro"});
  EXPECT_EQ(f.Em(29, 83), Linhas{"00"});
}

TEST(ImprimeDadosGuia, ColumnOriginComesBackWhenTheSIFListFails) {
  CertificadoFixture f;
  f.MetodoC(true);
  TresSIF(f);
  f.Abre();
  f.form->colunaInicial = 3;
  f.form->Q_SIF->AfterScroll = [](data::DataSet& ds) {
    if (ds.RecNo() == 3) throw core::EDatabaseError("ORA-03113: end-of-file on communication channel", 3113);
  };
  EXPECT_THROW(f.form->ImprimeDadosGuia(), core::EDatabaseError);
  EXPECT_EQ(f.form->colunaInicial, 3);
  EXPECT_EQ(f.Em(26, 60), Linhas{",4321"});
  EXPECT_TRUE(f.Em(26, 65).empty());
}

TEST(ImprimeDadosGuia, OutsideMetodoCTheLabelStaysWithoutSIF) {
  CertificadoFixture f;
  f.Pedidos({2799});  // no lots: an empty S.I.F. list
  f.Abre("SELECT 'x' NOTAS, 'P' PONTO_EMBARQUE, 'R' REMETENTE, 'M' MARCA, 'E' EMBARCADOR, 'T' MEIO_TRANSPORTE,"
         " 'D' DESTINO, 'L' NUMERO_LACRE, 'Chapecó - SC' CIDADE, 'O' OBSERVACAO_CERTIFICADO FROM DUAL");
  f.form->ImprimeDadosGuia2();
  EXPECT_EQ(f.Em(28, 52), Linhas{"S.I.F."});
  EXPECT_TRUE(f.Em(28, 58).empty());
  EXPECT_TRUE(f.Em(28, 39).empty());  // no origin establishment outside METODO_C without transfer
  EXPECT_EQ(f.Em(33, 45), Linhas{"            Chapecó - SC"});
  EXPECT_EQ(f.Em(34, 125), Linhas{"2026"});
  EXPECT_TRUE(f.Em(32, 15).empty());  // no observation lines
}

TEST(ImprimeDadosGuiaCurto, PrintsTheShortYearAndTheFormTotals) {
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  f.Abre();
  f.form->colunaInicial = 3;
  f.form->totalPeso = 1234.5;
  f.form->somaPeso = 99;  // the short blocks print the totals as they stand
  f.form->PelquinDateTimeEdit3->SetTime(core::EncodeTime(18, 45, 0, 0));
  f.form->ImprimeDadosGuiaCurto();
  EXPECT_EQ(f.Em(36, 137), Linhas{"26"});
  EXPECT_EQ(f.Em(22, 74), Linhas{"      1.234,500"});
  EXPECT_EQ(f.Em(26, 34), Linhas{"SORVELA"});
  EXPECT_EQ(f.Em(30, 43), Linhas{"18:40"});
  EXPECT_EQ(f.Em(31, 43), Linhas{"18:45:00"});
  EXPECT_EQ(f.Em(31, 99), Linhas{"004512 / S.I.F 1234"});
  EXPECT_EQ(f.Em(28, 34), Linhas{"VALE VERDE - S.I.F 1234"});

  f.form->colunaInicial = 0;
  f.form->ImprimeDadosGuiaCurto2();
  EXPECT_EQ(f.Em(40, 143), Linhas{"26"});
  EXPECT_EQ(f.Em(33, 49), (Linhas{"18:40", "18:45:00"}));  // the form's time over the load's
  EXPECT_EQ(f.Em(30, 40), Linhas{"VALE VERDE"});
}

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
    f.form->totalQuantidade = 240;
    f.form->somaQuantidade = 240;
    f.form->ImprimeCertificadoBloco();
    for (const auto& [l, c, texto] : caso.esperado)
      EXPECT_EQ(f.Em(l, c), Linhas{texto}) << caso.metodoC << caso.idc << " at " << l << "," << c;
  }
}

TEST(ImprimeCertificadoBloco, TheEmissionOverrideWinsAndTheRowsDateIsThenNotRead) {
  CertificadoFixture f;
  f.Pedidos({2701});
  f.Abre("SELECT '1501' NOTAS, 'M' MARCA, 'D' DESTINO, '1234' SIF, 'T' MEIO_TRANSPORTE, 'L' NUMERO_LACRE FROM DUAL");
  f.form->edit_data_emissao->SetDate(core::EncodeDate(2027, 3, 2));
  f.form->ImprimeCertificadoBloco();
  EXPECT_EQ(f.Em(34, 94), Linhas{"02"});
  EXPECT_EQ(f.Em(34, 106), Linhas{"Março"});
  EXPECT_EQ(f.Em(34, 135), Linhas{"2027"});

  f.form->edit_data_emissao->Clear();
  try {
    f.form->ImprimeCertificadoBloco();
    ADD_FAILURE() << "printed a date the report does not have";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Field 'DATA_EMISSAO' not found");
  }
  EXPECT_EQ(f.Em(30, 100), (Linhas{"L", "L"}));  // the block up to the date line
  EXPECT_EQ(f.Em(34, 94), Linhas{"02"});
}

// The print switch is read where the first item that depends on it is
// printed: a parameter query without it fails there, after the items above.
TEST(ImprimeCertificadoBloco, TheSwitchIsReadAtTheFirstItemItDecides) {
  for (bool metodoC : {false, true}) {
    CertificadoFixture f;
    f.MetodoC(metodoC);
    f.Pedidos({2701});
    f.form->Q_Verifica_Imprime_Dados->SQL().SetText(
        "SELECT SOMA_FRETE_NOTA FROM KAVRO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    f.Abre();
    EXPECT_THROW(f.form->ImprimeCertificadoBloco(), core::Exception) << metodoC;
    EXPECT_EQ(f.Em(23, metodoC ? 25 : 30), Linhas{"1501"}) << metodoC;
    if (metodoC) EXPECT_EQ(f.Em(25, 92), Linhas{"Frigorífico Vale Verde Ltda"});
    EXPECT_TRUE(f.Em(26, 37).empty()) << metodoC;
    EXPECT_TRUE(f.Em(metodoC ? 26 : 27, metodoC ? 27 : 33).empty()) << metodoC;
  }
}

}  // namespace
