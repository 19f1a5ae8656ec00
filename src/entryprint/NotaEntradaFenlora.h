// The goods-and-services layout: one entry invoice on a form with an upper
// area for goods (materials of type 'P' or 'M') and a lower area for
// services (type 'S'), each running over several pages with its own
// carry-over line and running total. The last goods line and the last
// service always share the final page with the totals; the services area
// has its ISS and services-total boxes. Opens in the component's preview; no
// printer dialog, the component's Tag is left alone. UI thread only.
#pragma once

namespace data {
class Query;
}
namespace print {
class CharPrinter;
}
namespace ui {
class Component;
}

//! Prints the invoice nota (the supplier's). Every call ends: each pass of
//! its main loop prints a line or breaks a page. A failure discards the
//! report, sets no printed flag and reaches the caller.
void ImprimeNotaEntradaFenlora(ui::Component* owner, print::CharPrinter* rdprint, double nota);

namespace entryprint {

//! The form's goods query (materials 'P' and 'M') or services query ('S') of
//! :SEQUENCIAL_NOTA_ENTRADA, by material name.
void MontaItensFenlora(data::Query& q, bool servicos);

}  // namespace entryprint
