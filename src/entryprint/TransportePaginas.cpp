// The carried item total of the own-issued invoices (see TransportePaginas.h).
#include "entryprint/TransportePaginas.h"

#include "entryprint/LinhasTransporte.h"

namespace entryprint {

int TransportePaginas::Entrada(int linha) {
  if (!pendente_) return linha;
  pendente_ = false;
  if (total_ == 0) return linha;
  p_.Texto(linha, colunaEntrada_, DeTransporte(total_));
  entradaImpressa_ = true;
  return linha + 1;
}

void TransportePaginas::Saida(int linha) {
  pendente_ = true;
  p_.Texto(linha, colunaSaida_, ATransportar(total_));
}

}  // namespace entryprint
