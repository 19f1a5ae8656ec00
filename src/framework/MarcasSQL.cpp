/*
 * Finds marker lines by scanning SQL text from the bottom up, so the first hit is the last
 * occurrence.
 */
#include "framework/MarcasSQL.h"

namespace marcas {

int UltimaLinhaCom(const core::StringList& linhas, std::string_view marca) {
  for (int i = linhas.Count() - 1; i >= 0; --i)
    if (linhas[i].find(marca) != std::string::npos) return i;
  return -1;
}

int UltimaLinhaCom(const data::Query& query, std::string_view marca) {
  return UltimaLinhaCom(query.SQL().Strings(), marca);
}

}  // namespace marcas
