#include "platform/print/CharPrintJob.h"

#include "platform/core/Text.h"

namespace print {

namespace {

constexpr char kEsc = '\x1B';

//! Reset, line spacing and pitch of a dot-matrix (ESC/P) printer.
std::string EscPSetup(const CharPrintGeometry& g) {
  std::string s{kEsc, '@'};
  s += g.linesPerInch == 8 ? std::string{kEsc, '0'} : std::string{kEsc, '2'};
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

//! Reset, line spacing and pitch of a laser (PCL) printer.
std::string PclSetup(const CharPrintGeometry& g) {
  std::string s{kEsc, 'E'};
  s += std::string{kEsc} + "&l" + std::to_string(g.linesPerInch) + "D";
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
