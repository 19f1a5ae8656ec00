// Rows the receiving-order tests share: an order inserted directly and the
// NF-e access key of an issuer.
#pragma once

#include <string>

#include "receiving/Rotinas_Recebimento.h"
#include "support/LibraryFixture.h"

namespace recebimentoteste {

//! A 44-digit NF-e access key of that issuer, series and number, with its check digit.
inline std::string Chave(const std::string& cnpj, const std::string& serie, const std::string& numero) {
  const std::string base = "42" "2612" + cnpj + "55" + serie + numero + "1" + "12345678";
  return base + Modulo11(base, 9, false);
}

//! Company 1 as the session's company, its receiving and material parameters
//! (orders may be released without an access key), storage 10 and the
//! active entity 1 (code 100, "Fornecedor Um"), which the orders below use.
inline void InsereEmpresa(testsupport::LibraryFixture& fx) {
  for (const char* sql : {
           "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
           "'11.111.111/0001-11')",
           "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(1); END;",
           "INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA) VALUES (1)",
           "INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF) VALUES (1, 1)",
           "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 0)",
           "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, 'Câmara Fria')",
           "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
           "VALUES (1, 100, 'Fornecedor Um', '22.222.222/0001-22', 1)"})
    fx.Exec(sql);
}

//! An order of company 1, entity 1, received today, of type tipo; extra is
//! "COLUMN = value, ..." set afterwards.
inline void InsereOrdem(testsupport::LibraryFixture& fx, int id, const std::string& tipo,
                        const std::string& extra = {}) {
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, DATA_RECEPCAO, "
          "TIPO_RECEPCAO, FORMA_ENTRADA, CODIGO_ALMOXARIFADO, TIPO_RASTREABILIDADE, NUMERO_NOTA_ENTRADA, SERIE) "
          "VALUES (:1, 1, 1, TRUNC(SYSDATE), :2, 'L', 10, 'A', 123, '1')",
          {{"1", core::Variant(id)}, {"2", core::Variant(tipo)}});
  if (!extra.empty())
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET " + extra + " WHERE ID_RECEPCAO_PRODUTO = :1",
            {{"1", core::Variant(id)}});
}

}  // namespace recebimentoteste
