/*
 * One constant table of format letters and captions feeds the list captions, the item-to-letter
 * lookup and the generated SQL DECODE, so screens and queries stay in step.
 */
#include "fileimport/FormatosLayout.h"

namespace fileimport {

const FormatoLayout kFormatosLayout[5] = {
    {"T", "Texto delimitado por vírgula"},
    {"P", "Texto delimitado por ponto e vírgula"},
    {"F", "Texto Fixo"},
    {"J", "JSON"},
    {"E", "Excel"},
};

core::StringList LegendasFormato() {
  core::StringList l;
  for (const FormatoLayout& f : kFormatosLayout) l.Add(f.legenda);
  return l;
}

std::string LetraDoFormato(int itemIndex) {
  // The bound repeats the table's size and must change with it.
  if (itemIndex < 0 || itemIndex >= 5) return "";
  return kFormatosLayout[itemIndex].letra;
}

// The column names come from the forms' own SQL text, never from input.
std::string SqlLegendaFormato(const std::string& coluna) {
  std::string s = "DECODE(" + coluna;
  for (const FormatoLayout& f : kFormatosLayout) s += ", '" + std::string(f.letra) + "', '" + f.legenda + "'";
  return s + ", NULL)";
}

std::string SqlLegendaTipo(const std::string& expedicao, const std::string& recepcao) {
  // Both flags are tested together first; otherwise a layout with both set would stop at
  // 'Expedição'.
  return "CASE WHEN " + expedicao + " = 1 AND " + recepcao + " = 1 THEN 'Expedição/Recepção' WHEN " + expedicao +
         " = 1 THEN 'Expedição' WHEN " + recepcao + " = 1 THEN 'Recepção' END";
}

std::string SqlSimNao(const std::string& coluna) { return "DECODE(" + coluna + ", 1, 'Sim', 'Não')"; }

}  // namespace fileimport
