// The report statements of the certificate prints on the demo load: the
// form's own report query (one row per invoice line, "DIVERSOS" and the
// invoice range folded in) and the Calvindo guide's statement with its outer
// join to the certificate composition and its analytic sum over groups.
#include <gtest/gtest.h>

#include <algorithm>

#include "CertificadoFixture.h"
#include "certprint/medium/ModeloMedio.h"

namespace {

using certtest::CertificadoFixture;

std::vector<std::string> Coluna(data::Query& q, const char* nome) {
  std::vector<std::string> valores;
  for (q.First(); !q.Eof(); q.Next()) valores.push_back(q.FieldByName(nome).AsString());
  return valores;
}

TEST(RelatorioDoFormulario, FoldsConsigneesAndInvoicesOfTheSelectedOrders) {
  struct Caso {
    std::vector<int> pedidos;
    std::vector<std::string> consignatarios, notas, pesos;
  };
  const Caso casos[] = {
      {{2701, 2702}, {"DIVERSOS", "DIVERSOS", "DIVERSOS"}, {"1501 a 1502", "1501 a 1502", "1501 a 1502"},
       {"2400", "1000", "1600"}},
      {{2702}, {"Distribuidora Litoral Sul S.A."}, {"1502"}, {"1600"}},
      {{2799}, {}, {}, {}},
  };
  for (const auto& caso : casos) {
    CertificadoFixture f;
    f.Pedidos(caso.pedidos);
    for (data::Query* q : {f.form->Q_Relatorio.get(), f.form->Q_RelatorioFrig.get(), f.form->Q_RelatorioQuibra.get()}) {
      q->Open();
      auto pesos = Coluna(*q, "PESO");
      std::sort(pesos.begin(), pesos.end());
      auto esperados = caso.pesos;
      std::sort(esperados.begin(), esperados.end());
      EXPECT_EQ(pesos, esperados);
      EXPECT_EQ(Coluna(*q, "CONSIGNATARIO"), caso.consignatarios);
      EXPECT_EQ(Coluna(*q, "NOTAS"), caso.notas);
    }
    EXPECT_EQ(Coluna(*f.form->Q_Relatorio, "PESO"), caso.pesos);  // by invoice and product
  }
}

TEST(RelatorioCalvindo, RunsWithItsOuterJoinAndAnalyticSum) {
  // The per-invoice statement as the members run it, with and without the
  // order's observation and the count of the invoice's rows.
  for (bool comObservacao : {false, true}) {
    SCOPED_TRACE(comObservacao);
    CertificadoFixture f;
    f.Pedidos({2701, 2702});
    data::Query& q = f.form->Relatorio();
    q.SQL().Clear();
    for (const std::string& linha : certificado::medio::SqlPorNota(comObservacao)) q.SQL().Add(linha);
    q.Open();
    EXPECT_EQ(Coluna(q, "DESCRICAO"),
              (std::vector<std::string>{"COXA E SOBRECOXA DE FRANGO CONGELADA",
                                        "FARINHA DE VISCERAS DE AVES (NAO COMESTIVEL)",
                                        "COXA E SOBRECOXA DE FRANGO CONGELADA"}));
    EXPECT_EQ(Coluna(q, "CONSIGNATARIO"), (std::vector<std::string>{"Comercial de Carnes Planalto Ltda",
                                                                    "Comercial de Carnes Planalto Ltda",
                                                                    "Distribuidora Litoral Sul S.A."}));
    EXPECT_EQ(Coluna(q, "PESO_TOTAL"), (std::vector<std::string>{"5000", "5000", "5000"}));
    EXPECT_EQ(Coluna(q, "QUANTIDADE_TOTAL"), (std::vector<std::string>{"3", "3", "3"}));
    EXPECT_EQ(Coluna(q, "HORA_LACRE"), (std::vector<std::string>{"18:40", "18:40", "18:40"}));
    EXPECT_EQ(q.FindField("QTDE_ITEM_NOTA") != nullptr, comObservacao);
    if (comObservacao) {
      EXPECT_EQ(Coluna(q, "QTDE_ITEM_NOTA"), (std::vector<std::string>{"2", "2", "1"}));
    }
  }
}


// The production and validity column joins the invoice's emission date and
// the date a year on: without an emission date it is null, so the layouts'
// "not empty" test prints no validity line of empty dates.
TEST(RelatorioDoFormulario, TheValidityColumnIsNullWithoutAnEmissionDate) {
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  f.lib.Exec("UPDATE KAVRO_MAT.NOTA_SAIDA SET DATA_EMISSAO = NULL WHERE NOTA_SAIDA = 1502");
  data::Query& q = *f.form->Q_Relatorio;
  q.Open();
  int linhas = 0;
  for (q.First(); !q.Eof(); q.Next(), ++linhas) {  // invoice 1501 (15/12/2026) and 1502
    const data::Field& validade = q.FieldByName("producao_validade_produto");
    if (q.FieldByName("DATA_EMISSAO").IsNull()) {
      EXPECT_TRUE(validade.IsNull()) << validade.AsString();
    } else {
      EXPECT_EQ(validade.AsString(), "PRODUCAO: 15/12/2026 VALIDADE: 15/12/2027");
    }
  }
  EXPECT_EQ(linhas, 3);
}

}  // namespace
