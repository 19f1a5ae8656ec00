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
