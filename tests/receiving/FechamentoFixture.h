// The rows and steps the closing, the consistency and closing views and the
// devolution tests share: a company whose supplier 100 delivers with its own
// file (receiving rule 4), products, destinations, expected boxes of an
// invoice, and the detail form of an order opened through the list as a
// person opens it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "support/LibraryFixture.h"
#include "support/OrdemRecebimentoFixture.h"

namespace recebimentoteste {

inline const char* const kSemeaduraFechamento[] = {
    "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
    "'11.111.111/0001-11')",
    "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(1); END;",
    "INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA) VALUES (1)",
    "INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF, ATIVA_CONTROLE_LOG_ETIQUETA) "
    "VALUES (1, 1, 1)",
    "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 0)",
    "INSERT INTO KAVRO_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, RECEPCAO_FISICA) VALUES (1, 'O')",
    "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, 'Câmara Fria')",
    "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
    "VALUES (1, 100, 'Fornecedor Um', '22.222.222/0001-22', 1)",
    "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, FORMA_RECEPCAO_PROD_MAT) "
    "VALUES (100, 1, 'Fornecedor Um', '22.222.222/0001-22', 4)",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_UNIDADE_MEDIDA) VALUES (1, 11, 'Costela', 'COSTELA', 'KG')",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_UNIDADE_MEDIDA, APURACAO_QUANTIDADE_EXPEDIDA) VALUES (2, 22, 'Picanha', 'PICANHA', 'KG', 1)",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_UNIDADE_MEDIDA) VALUES (3, 33, 'Acém', 'ACEM', 'KG')",
    "INSERT INTO KAVRO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (1, 1, 'Antecâmara')",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
    "TIPO_ESTOQUE) VALUES (1, 1, 'Alfa', 'E')",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
    "TIPO_ESTOQUE) VALUES (2, 2, 'Beta', 'E')",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
    "TIPO_ESTOQUE) VALUES (3, 3, 'Gama', 'E')",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
    "TIPO_ESTOQUE, ID_CAMARA) VALUES (4, 4, 'Zeta', 'E', 1)",
};

//! One expected box of document 123 series '1' (the orders' invoice), as the
//! supplier file import writes it. extra is "COLUMN = value, ..." set afterwards.
inline void CaixaEsperada(testsupport::LibraryFixture& fx, int id, int produto, const std::string& caixa,
                          double peso, double quantidade, const std::string& extra = {}) {
  fx.Exec("INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
          "NUMERO_NOTA_SAIDA, SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE, DATA_PRODUCAO, "
          "DATA_VALIDADE, DATA_ABATE, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, CODIGO_SIF, CODIGO_EMPRESA_DESTINO) "
          "VALUES (:1, 123, 123, '1', :2, :3, :4, :5, TO_DATE('01/12/2026', 'DD/MM/YYYY'), "
          "TO_DATE('01/03/2027', 'DD/MM/YYYY'), TO_DATE('28/11/2026', 'DD/MM/YYYY'), 1.5, 0.5, 1, '77', 1)",
          {{"1", core::Variant(id)},
           {"2", core::Variant(produto)},
           {"3", core::Variant(caixa)},
           {"4", core::Variant(peso)},
           {"5", core::Variant(quantidade)}});
  if (!extra.empty())
    fx.Exec("UPDATE KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET " + extra + " WHERE ID_CONSISTENCIA_ITEM_RECEPCAO = :1",
            {{"1", core::Variant(id)}});
}

//! A programmed item of the order; data is a date expression or "NULL".
inline void ItemProgramado(testsupport::LibraryFixture& fx, int id, int ordem, int produto, int destino,
                           const std::string& forma, const std::string& data = "NULL",
                           const std::string& extra = {}) {
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
          "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, DATA_RECEPCAO) "
          "VALUES (:1, :2, :3, 10, :4, :5, " + data + ")",
          {{"1", core::Variant(id)},
           {"2", core::Variant(ordem)},
           {"3", core::Variant(produto)},
           {"4", core::Variant(destino)},
           {"5", core::Variant(forma)}});
  if (!extra.empty())
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO SET " + extra + " WHERE ID_RECEPCAO_ITEM_PROGRAMADO = :1",
            {{"1", core::Variant(id)}});
}

//! An entry mode of the order.
inline void FormaEntrada(testsupport::LibraryFixture& fx, int id, int ordem, int destino, const std::string& forma) {
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
          "CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (:1, :2, 10, :3, :4)",
          {{"1", core::Variant(id)}, {"2", core::Variant(ordem)}, {"3", core::Variant(destino)},
           {"4", core::Variant(forma)}});
}

class FechamentoTeste : public OrdemTeste {
 protected:
  void SetUp() override {
    for (const char* sql : kSemeaduraFechamento) fx.Exec(sql);
  }

  //! Opens the list and runs passo in the detail form of order id; the
  //! header's changes still pending afterwards are given up.
  void NoDetalhe(int id, const std::function<void(Detalhe&)>& passo) {
    AbreDetalhe(id, passo, {.acusaExcecao = false});
  }
};

}  // namespace recebimentoteste
