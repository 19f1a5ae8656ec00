// The running item total that an own-issued invoice carries from page to
// page (Lumbrava, Tavelmo): a full page ends with the carry-out line
// (ATransportar) on the line after its last item; the next page's first
// item line gives the line before it to the carry-in line (DeTransporte),
// unless nothing was carried (a total of 0), when that page and the later
// ones have none. UI thread only.
#pragma once

#include "entryprint/LayoutNotaEntrada.h"

namespace entryprint {

class TransportePaginas {
 public:
  //! colunaEntrada: where "DE TRANSPORTE" goes; colunaSaida: where "A TRANSPORTAR" goes.
  TransportePaginas(const Pagina& p, int colunaEntrada, int colunaSaida)
      : p_(p), colunaEntrada_(colunaEntrada), colunaSaida_(colunaSaida) {}

  //! Adds an item's total.
  void Soma(double valor) { total_ += valor; }
  double Total() const { return total_; }

  //! At the line of a page's next item: after a break, prints the carry-in
  //! there when something was carried and returns the line after it; else
  //! returns linha.
  int Entrada(int linha);
  //! Prints the carry-out at linha; the next item line takes the carry-in.
  void Saida(int linha);
  //! The lines a carry-in takes on a page once one was printed (1), else 0.
  int LinhasDeEntrada() const { return entradaImpressa_ ? 1 : 0; }

 private:
  const Pagina& p_;
  const int colunaEntrada_;
  const int colunaSaida_;
  double total_ = 0;
  bool pendente_ = false;
  bool entradaImpressa_ = false;
};

}  // namespace entryprint
