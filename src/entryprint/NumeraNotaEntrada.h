// NumeraNotaEntrada: the own-issued numbering of the layouts that print
// invoices the company issues itself. The first print of such an invoice
// takes the next number of the company's invoice-number table and stores it
// on the invoice (with the printed flag), on the stock-ledger rows of its
// items and in the host screen's invoice record, in one transaction; a
// reprint reuses the stored number and writes nothing. UI thread only.
#pragma once

#include <optional>
#include <string>

class TF_Nota_Entrada;
namespace data {
class DataSet;
}
namespace ui {
class Component;
}

namespace entryprint {

struct OpcoesNumeracao {
  //! Writes the trace tag "/*PRG# 1688*/" in the next-number select and the number-table update.
  bool trace = true;
  //! The rural property found by the layout: written to the invoice's
  //! ID_PROPRIEDADE_RURAL with the number (nothing written when empty).
  std::optional<double> propriedadeRural;
};

//! The invoice number of the header row cabecalho (fields USO_INTERNO,
//! NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA). With USO_INTERNO
//! set it is the stored NOTA_ENTRADA. Otherwise a number is issued through
//! the owner, which must be the host's TF_Nota_Entrada or
//! TF_Nota_Entrada_Novo (any other owner raises before anything is written):
//! exclusive lock of KAVRO_MAT.NOTA_SAIDA_SEQUENCIA, highest number + 1 (a
//! number ending in six zeros is skipped), the screen record's
//! "nota_entrada", the three updates, commit (of whatever the host had
//! pending too). The screen's cached change is accepted as written; other
//! changes pending on the screen before the issue stay pending for the
//! host's own save. A company without a number-table row is refused. Any
//! failure rolls back, puts the screen's former number back and raises again.
double NumeraNotaEntrada(const data::DataSet& cabecalho, ui::Component* owner, const OpcoesNumeracao& opcoes = {});

//! The owner as the host's entry-invoice form: its class must be
//! TF_Nota_Entrada or TF_Nota_Entrada_Novo, else this raises, naming the class
//! it received.
TF_Nota_Entrada& FormularioNota(ui::Component* owner);

//! The printed form of an issued number: its digits, the last six when longer.
std::string NumeroImpresso(double numero);

}  // namespace entryprint
