#include "platform/print/CharPrintJob.h"

#include <algorithm>

#include "platform/core/Text.h"

namespace print {

namespace {

constexpr char kEsc = '\x1B';

//! The form length of a dot-matrix printer, after its line spacing: ESC C n
//! in lines (1 to 127), else ESC C NUL n in whole inches (at most 22).
std::string EscPFormLength(const CharPrintGeometry& g) {
  if (g.lines >= 1 && g.lines <= 127) return std::string{kEsc, 'C', static_cast<char>(g.lines)};
  const int lpi = g.linesPerInch > 0 ? g.linesPerInch : 6;
  const int inches = std::clamp((g.lines + lpi - 1) / lpi, 1, 22);
  return std::string{kEsc, 'C', '\0', static_cast<char>(inches)};
}

//! Reset, line spacing, form length and pitch of a dot-matrix (ESC/P)
//! printer: each page's form feed then moves to the next form of the report's length.
std::string EscPSetup(const CharPrintGeometry& g) {
  std::string s{kEsc, '@'};
  s += g.linesPerInch == 8 ? std::string{kEsc, '0'} : std::string{kEsc, '2'};
  s += EscPFormLength(g);
  switch (g.charsPerInch) {
    case 5:
      s += std::string{kEsc, 'P', kEsc, 'W', '\x01'};
      break;
    case 12:
      s += std::string{kEsc, 'M'};
      break;
    case 15:
      s += std::string{kEsc, 'g'};
      break;
    case 17:
      s += std::string{kEsc, 'P', '\x0F'};
      break;
    case 20:
      s += std::string{kEsc, 'M', '\x0F'};
      break;
    default:
      s += std::string{kEsc, 'P'};
      break;
  }
  return s;
}

//! Reset, line spacing, page length (in lines) and pitch of a laser (PCL) printer.
std::string PclSetup(const CharPrintGeometry& g) {
  std::string s{kEsc, 'E'};
  s += std::string{kEsc} + "&l" + std::to_string(g.linesPerInch) + "D";
  s += std::string{kEsc} + "&l" + std::to_string(g.lines) + "P";
  s += std::string{kEsc} + "(s" + std::to_string(g.charsPerInch) + "H";
  return s;
}

}  // namespace

std::string CharPrintJobBytes(const CharPrintReport& report, TModeloImpressora model) {
  const CharPrintGeometry& g = report.Geometry();
  std::string text;
  for (int p = 0; p < report.PageCount(); ++p) {
    const CharPrintPage& page = report.Page(p);
    int last = page.LineCount();
    while (last > 0 && page.Line(last).empty()) --last;
    for (int l = 1; l <= last; ++l) {
      text += core::FromCodePoints(page.Line(l));
      text += "\r\n";
    }
    text += '\f';
  }
  const std::string setup = model == HP ? PclSetup(g) : EscPSetup(g);
  const std::string reset = model == HP ? std::string{kEsc, 'E'} : std::string{kEsc, '@'};
  return setup + core::Utf8ToCp1252(text, '?') + reset;
}

}  // namespace print
