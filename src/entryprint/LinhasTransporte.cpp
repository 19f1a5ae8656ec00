/*
 * Builds the carry-out and carry-in texts from a label, blanks and the formatted total; espacos
 * must be 0 or more, as it becomes a string length.
 */
#include "entryprint/LinhasTransporte.h"

#include "entryprint/LayoutNotaEntrada.h"
#include "platform/core/Format.h"

namespace entryprint {

std::string ATransportar(double total, int espacos) {
  return "A TRANSPORTAR...." + std::string(static_cast<size_t>(espacos), ' ') +
         core::FormatFloat("##,###,##0.00", total);
}

std::string DeTransporte(double total, int espacos) {
  return "DE TRANSPORTE ....." + std::string(static_cast<size_t>(espacos), ' ') + Moeda(total);
}

}  // namespace entryprint
