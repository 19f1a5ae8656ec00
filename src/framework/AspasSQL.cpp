/*
 * Wraps a text in one quote character and doubles that character wherever it occurs inside, so
 * D'água as a literal becomes 'D''água' and an empty text becomes just the two quotes.
 */
#include "framework/AspasSQL.h"

namespace aspas {

namespace {

std::string Entre(char aspa, std::string_view texto) {
  std::string out(1, aspa);
  for (char c : texto) {
    if (c == aspa) out += aspa;
    out += c;
  }
  out += aspa;
  return out;
}

}  // namespace

std::string Identificador(std::string_view nome) { return Entre('"', nome); }

std::string Literal(std::string_view texto) { return Entre('\'', texto); }

}  // namespace aspas
