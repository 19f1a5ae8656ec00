// The Lumbrava continuous layouts: an entry invoice the company issues itself
// (numbered on its first print through NumeraNotaEntrada), printed for the
// client of the host screen's invoice record, with the rural property chosen
// on the screen in place of the client's address. Items run over as many
// pages as needed: a full page ends with "A TRANSPORTAR" and starred totals
// boxes, the next page repeats the header and opens with "DE TRANSPORTE".
// The two routines differ only in the item line. UI thread only; no state
// between calls.
#pragma once

namespace print {
class CharPrinter;
}
namespace ui {
class Component;
}

//! Prints the invoice nota; owner must be the host's TF_Nota_Entrada or
//! TF_Nota_Entrada_Novo (any other owner raises before anything is opened).
//! Errors (queries, numbering, printer) reach the caller; the report is then
//! discarded and nothing of the issue survives.
void ImprimeNotaEntradaLumbrava(ui::Component* owner, print::CharPrinter* rdprint, double nota);
//! As ImprimeNotaEntradaLumbrava with the newer item line (IPI rate and value).
void ImprimeNotaEntradaLumbravaNovo(ui::Component* owner, print::CharPrinter* rdprint, double nota);

namespace entryprint {

//! The plant's tax-office code the Lumbrava form prints after
//! "CODIGO DO POSTO FISCAL: " on every page (the office the plant reports to).
inline constexpr const char* kCodigoPostoFiscalLumbrava = "0418-7";

}  // namespace entryprint
