// The header query of the layouts that print the client and carrier of the
// host's entry-invoice screen (Pradomi, Ternalux, Tavelmo). UI thread only.
#pragma once

#include <memory>
#include <string>

namespace data {
class Query;
}
namespace ui {
class Component;
}

namespace entryprint {

//! Names of the columns that differ between the layouts reading the screen.
struct NomesCabecalhoTela {
  const char* inscricaoTransportadora = "IE_TRANSPORTADORA";
  const char* inscricaoCliente = "IE_CLIENTE";
  const char* valorIcms = "VALOR_ICMS";
  const char* valorIpi = "VALOR_IPI";
};

//! Opens the header row of invoice nota for the screen's client and, when the
//! invoice has no carrier, the screen's carrier: "codigo_cliente" and
//! "sequencial_transportadora" of the owner's Q_Nota_Entrada (owner checked
//! as the host's entry-invoice form; a closed query raises its own error).
//! trace is written right after SELECT. No row when the invoice, the client
//! or the carrier is not found.
std::unique_ptr<data::Query> AbreCabecalhoTela(ui::Component* owner, double nota, const std::string& trace,
                                               const NomesCabecalhoTela& nomes = {});

}  // namespace entryprint
