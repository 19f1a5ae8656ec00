// The layout routines of the standard family of entry-invoice prints and their
// descriptions. Each routine takes the host's owner component, its RDprint
// component and the invoice's SEQUENCIAL_NOTA_ENTRADA; the dispatching ones
// (Vastori, Celvano, Olvesa) first hand the invoices of a branch company to the
// branch's routine. UI thread only.
#pragma once

#include "entryprint/LayoutNotaEntrada.h"

void ImprimeNotaEntradaVastori(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaVastoriVudozu(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaVastoriDuvore(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaMorvidel(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaSelvark(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaCelvano(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaOlvesa(ui::Component* owner, print::CharPrinter* rdprint, double nota);

namespace entryprint {

extern const LayoutNotaEntrada kVastori;
extern const LayoutNotaEntrada kVastoriVudozu;
extern const LayoutNotaEntrada kVastoriDuvore;
extern const LayoutNotaEntrada kMorvidel;
extern const LayoutNotaEntrada kSelvark;
extern const LayoutNotaEntrada kCelvano;
extern const LayoutNotaEntrada kOlvesa;

//! The branches of the Vastori layouts (company 4: VastoriVudozu, 5: VastoriDuvore).
extern const std::array<Desvio, 2> kDesviosVastori;
//! The branch of the Celvano and Olvesa layouts (company 3: Selvark).
extern const std::array<Desvio, 1> kDesviosSelvark;

}  // namespace entryprint
