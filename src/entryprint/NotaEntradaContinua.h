// The continuous layouts with page carry-over: one invoice whose items run
// over as many pages as needed on a continuous form. A full page ends with
// "A TRANSPORTAR" and the running item total, its totals boxes filled with
// asterisks; the next page repeats the page header and opens with "DE
// TRANSPORTE" and the same total. The observations follow the last item,
// wrapped at 130 characters; the last item moves to a new page when the
// observations would not fit under it. Each member is one LayoutContinuo
// value printed by one routine. UI thread only; no state between calls.
#pragma once

#include <array>

#include "entryprint/LayoutNotaEntrada.h"

void ImprimeNotaEntradaTesqualsDaduradezadi(ui::Component* owner, print::CharPrinter* rdprint, double nota);
//! The three Vastori members hand the invoices of companies 4 and 5 to their
//! branch forms (kDesviosVastori) and then end with the silent abort.
void ImprimeNotaEntradaVastoriContinuo(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaVastoriVivuzezo(ui::Component* owner, print::CharPrinter* rdprint, double nota);
void ImprimeNotaEntradaVastoriZuvezoze(ui::Component* owner, print::CharPrinter* rdprint, double nota);

namespace entryprint {

struct LayoutContinuo {
  //! Page, header, item columns, totals and the stub number's position
  //! (canhoto.numero); the party is the invoice's client.
  LayoutNotaEntrada nota;
  bool spooler = true;         //!< UsaGerenciadorImpr
  int linhaAntesDosItens = 0;  //!< L0: the first item stands on the next line
  int itensPorPagina = 0;      //!< item-area lines of a page
  int colunaObservacao = 0;
  bool despacha = false;  //!< the Vastori company dispatch
  std::array<Asterisco, 24> asteriscos{};
  // Extra fields of the last page (line 0: not printed).
  Posicao cliente;     //!< "Cliente: " and the party, 60 characters
  Posicao valorTotal;  //!< "Valor Total: " and the invoice total
  Posicao numero;      //!< the invoice number, "000000"
};

extern const LayoutContinuo kTesqualsDaduradezadi;
extern const LayoutContinuo kVastoriContinuo;
extern const LayoutContinuo kVastoriVivuzezo;
extern const LayoutContinuo kVastoriZuvezoze;

//! Prints the invoice nota on the member's form: the company read ("Nota
//! Fiscal não encontrada para impressão." on a failure, then company 0), the
//! dispatch, header query, settings and ABRIR, pages with carry lines,
//! observations, totals and extras, the printer dialog while Tag is 0, the
//! printed flag (not after a cancelled dialog) and FECHAR. A failure after
//! ABRIR discards the report, sets no flag and reaches the caller.
void ImprimeContinuo(const LayoutContinuo& layout, ui::Component* owner, print::CharPrinter* rdprint, double nota);

}  // namespace entryprint
