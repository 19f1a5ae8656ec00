// The report statements of the certificate prints on the demo load: the
// form's own report query (one row per invoice line, "DIVERSOS" and the
// invoice range folded in) and the Calvindo guide's statement with its outer
// join to the certificate composition and its analytic sum over groups.
#include <gtest/gtest.h>

#include <algorithm>

#include "CertificadoFixture.h"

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
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  data::Query& q = f.form->Relatorio();
  q.SQL().Clear();
  for (const char* linha : {
           " SELECT TMP.*",
           "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO",
           "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO",
           "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO",
           " FROM (",
           "       SELECT DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO",
           "            , PROD.ESPECIE_VOLUME NATUREZA_VOLUME",
           "            , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE",
           "            , EMPRESA.CIDADE",
           "            , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM",
           "            , EMPRESA.RAZAO_SOCIAL REMETENTE",
           "            , MAX(NVL(NOTA.MARCA, ' ')) MARCA",
           "            , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI",
           "            , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM",
           "            , EMPRESA.ESTABELECIMENTO_ORIGEM",
           "            , EMPRESA.RAZAO_SOCIAL EMBARCADOR",
           "            , SUBSTR(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE",
           "            , ROMANEIO.PLACA_VEICULO",
           "            , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI",
           "            , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM",
           "            , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI",
           "            , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM",
           "            , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE",
           "            , ROMANEIO.NUMERO_LACRE",
           "            , NOTA.NOTA_SAIDA NOTAS",
           "            , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE",
           "            , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO",
           "            , COUNT(*) OVER() QUANTIDADE_TOTAL",
           "            , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL",
           "            , NOTA.DATA_EMISSAO",
           "            , PROD.SIF",
           "            , PROD.CODIGO_PRODUTO",
           "            , PED.SEQUENCIAL_PEDIDO",
           "         FROM KAVRO_MAT.NOTA_SAIDA NOTA",
           "            , KAVRO_FIN.CLIENTE",
           "            , KAVRO_FIS.EMPRESA",
           "            , KAVRO_VEN.ROMANEIO",
           "            , KAVRO_VEN.ITEM_SAIDA_PRODUTO ITEM",
           "            , KAVRO_VEN.PRODUTO PROD",
           "            , KAVRO_VEN.PEDIDO PED",
           "            , KAVRO_VEN.COMPOSICAO_CERTIFICADO C",
           "        WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
           "          AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
           "          AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
           "          AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
           "          AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
           "          AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
           "          AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
           "          AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
           "          AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE=0)",
           "          AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
           "        GROUP BY PROD.DESCRICAO_CERTIFICADO",
           "               , PROD.DESCRICAO_FATURAMENTO",
           "               , PROD.ESPECIE_VOLUME",
           "               , PROD.CODIGO_PRODUTO",
           "               , EMPRESA.CIDADE||' - '||EMPRESA.UF",
           "               , EMPRESA.CIDADE",
           "               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
           "               , EMPRESA.RAZAO_SOCIAL",
           "               , EMPRESA.ESTABELECIMENTO_ORIGEM",
           "               , EMPRESA.RAZAO_SOCIAL",
           "               , ROMANEIO.NUMERO_LACRE",
           "               , ROMANEIO.DATA_SAIDA",
           "               , ROMANEIO.CODIGO_VEICULO",
           "               , ROMANEIO.PLACA_VEICULO",
           "               , NOTA.DATA_EMISSAO",
           "               , NOTA.NOTA_SAIDA",
           "               , PED.SEQUENCIAL_PEDIDO",
           "               , PROD.SIF",
           "               , C.QUANTIDADE",
           "               , C.PERCENTUAL",
           "               , C.DESCRICAO",
           "       ) TMP",
           " ORDER BY NOTAS, CODIGO_PRODUTO"})
    q.SQL().Add(linha);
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
}

}  // namespace
