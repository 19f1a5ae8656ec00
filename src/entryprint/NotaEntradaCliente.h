// The entry-invoice layouts of single clients: DramenCP (a first print shows
// the company's next invoice number, stored nowhere), Pradomi and Ternalux
// (the client and, for an invoice without one, the carrier of the host's
// screen; preview on), Quibra (the printer dialog on every call) and
// Tavelmo (an own-issued invoice over continuous pages with carried
// totals). Each takes the host's owner component, its RDprint component and
// the invoice's SEQUENCIAL_NOTA_ENTRADA; the queries are freed at the end of
// the call. A stop between ABRIR and FECHAR never leaves the report open.
// UI thread only; no state between calls.
#pragma once

namespace print {
class CharPrinter;
}
namespace ui {
class Component;
}

void ImprimeNotaEntradaDramenCP(ui::Component* owner, print::CharPrinter* rdprint, double nota);
//! owner must be the host's TF_Nota_Entrada (or TF_Nota_Entrada_Novo); its
//! invoice record gives "codigo_cliente" and "sequencial_transportadora",
//! unsaved screen values included (a closed query raises its own error
//! before anything is opened).
void ImprimeNotaEntradaPradomi(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaTernalux(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaQuibra(ui::Component* owner, print::CharPrinter* rdprint, double nota);
//! owner as for Pradomi; the first print issues the invoice's number.
void ImprimeNotaEntradaTavelmo(ui::Component* owner, print::CharPrinter* rdprint, double nota);
