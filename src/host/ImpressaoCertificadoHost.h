// The host's side of one certificate or guide print: what the host's
// certificate screen does around a print export. It builds the certificate
// form (or the walk-in form) on the host's database, applies the user's
// settings, stores the orders as key 0 of KAVRO.CLAUSULA_IN, opens the report
// query, Q_Empresa, Q_Pedidos and Q_Verifica_Imprime_Dados, sets the public
// fields and clears diversosVerificado, opens the report on the export's
// component at the export's page size, calls the export, and closes the
// report (also after an abort or an error). The whole print runs in one
// transaction of the host's, committed after the report is closed and rolled
// back when the export raised. Single-threaded.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/oradb/Session.h"
#include "platform/print/CharPrintReport.h"

namespace host {

//! The settings of the form a person would have made: "member=value" pairs.
using AjustesFormulario = std::vector<std::pair<std::string, std::string>>;

struct PedidoImpressao {
  std::string exportacao;         //!< an export name of the table, exact case
  std::vector<int> pedidos;       //!< SEQUENCIAL_PEDIDO of the selected orders
  AjustesFormulario ajustes;      //!< applied in order
  std::string sqlRelatorio;       //!< replaces the report query's statement when not empty
};

struct ResultadoImpressao {
  std::string resultado;                 //!< "ok", "abort" or "error: " and the text
  std::vector<std::string> paginas;      //!< the closed report's text pages
  std::vector<std::string> lotesMarcados;  //!< "id: tipo numero" of each lot the print changed
  AjustesFormulario campos;              //!< the public fields as the print left them
  int paginasNovas = 0;                  //!< RDprint1NewPage calls
  int pedidosSelecionados = 0;           //!< rows selected in DBGrid2
  //! RDprint1's page format after the call, as "48 lines, 136 columns, 8 lpi, 17 cpi"
  //! (some layouts set it themselves and leave it so).
  std::string formatoRDprint1;
};

//! Reads a settings file: one "member=value" a line; blank lines and lines
//! starting with "#" are skipped; "\n" in a value stands for a line break.
//! Raises core::Exception for a line without "=".
AjustesFormulario LeAjustes(const std::string& caminho);

//! Runs one print on session. chamaExportacao calls the export with the
//! address of the host's form variable; fechado receives the closed report
//! (for its PDF) before the transaction ends. An order that does not exist,
//! one without a load, orders of two loads, a setting whose member the form
//! lacks, or a value it cannot take, raise core::Exception naming it before
//! anything is written; what the export raises ends up in resultado.
ResultadoImpressao ImprimeCertificado(oradb::Session& session, const PedidoImpressao& pedido,
                                      const std::function<void(void*)>& chamaExportacao,
                                      const std::function<void(const print::CharPrintReport&)>& fechado = {});

}  // namespace host
