#include "platform/print/CharPrintJob.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/core/Text.h"
#include "platform/print/CharPrintCharset.h"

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

//! Reset, character table, line spacing, form length and pitch of a
//! dot-matrix (ESC/P) printer: each page's form feed then moves to the next
//! form of the report's length.
std::string EscPSetup(const CharPrintGeometry& g) {
  std::string s{kEsc, '@'};
  s += CharPrintTableSelection(Epson);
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

//! The pitch command of PCL: characters per inch with a decimal point, to
//! two decimals (condensed pica: 17.14), whatever the locale's separator.
std::string PclPitch(double cpi) {
  const long centesimos = std::lround(cpi * 100);
  std::string n = std::to_string(centesimos / 100);
  if (const long resto = centesimos % 100; resto != 0) {
    n += '.' + std::to_string(resto / 10);
    if (resto % 10 != 0) n += std::to_string(resto % 10);
  }
  return std::string{kEsc} + "(s" + n + "H";
}

//! Reset, symbol set, line spacing and pitch of a laser (PCL) printer, and a
//! page that is the report's: its length in lines, no top margin, a text
//! area of all its lines and no perforation skip, so that line 1 prints at
//! the top of the form and every line of a page on one sheet. The page
//! length sets the margins and the text length back to the printer's
//! defaults and the top margin sets the text length: they go in that order.
std::string PclSetup(const CharPrintGeometry& g) {
  std::string s{kEsc, 'E'};
  s += CharPrintTableSelection(HP);
  s += std::string{kEsc} + "&l" + std::to_string(g.linesPerInch) + "D";
  s += std::string{kEsc} + "&l" + std::to_string(g.lines) + "P";
  s += std::string{kEsc} + "&l0E";
  s += std::string{kEsc} + "&l" + std::to_string(g.lines) + "F";
  s += std::string{kEsc} + "&l0L";
  s += PclPitch(StyleCharsPerInch(0, g.charsPerInch));
  return s;
}

//! The pitch bits a style prints at: its own, else those of the default pitch.
int PitchBits(int style, int defaultCpi) {
  if (style & kPitchBits) return style & kPitchBits;
  switch (defaultCpi) {
    case 12: return Comp12;
    case 15: return Comp15;
    case 17: return Comp17;
    case 20: return Comp20;
    default: return Comp10;
  }
}

//! The style the set-up leaves the printer in: the default pitch's bits,
//! expanded for 5 cpi (10 cpi expanded).
int DefaultStyle(int defaultCpi) {
  return PitchBits(0, defaultCpi) | (defaultCpi == 5 ? Expandido : 0);
}

//! The commands that put a dot-matrix printer into style (pitch, expanded,
//! bold, italic, underline), whatever it printed before.
std::string EscPStyle(int style, int defaultCpi) {
  std::string s{'\x12'};  // condensed off, then the pitch
  switch (PitchBits(style, defaultCpi)) {
    case Comp12: s += std::string{kEsc, 'M'}; break;
    case Comp15: s += std::string{kEsc, 'g'}; break;
    case Comp17: s += std::string{kEsc, 'P', '\x0F'}; break;
    case Comp20: s += std::string{kEsc, 'M', '\x0F'}; break;
    default: s += std::string{kEsc, 'P'}; break;
  }
  s += std::string{kEsc, 'W', (style & Expandido) ? '\x01' : '\x00'};
  s += std::string{kEsc, (style & Negrito) ? 'E' : 'F'};
  s += std::string{kEsc, (style & Italico) ? '4' : '5'};
  s += std::string{kEsc, '-', (style & Sublinhado) ? '\x01' : '\x00'};
  return s;
}

//! The same for a laser printer: pitch (halved when expanded), weight, slant, underline.
std::string PclStyle(int style, int defaultCpi) {
  std::string s = PclPitch(StyleCharsPerInch(PitchBits(style, defaultCpi) | (style & Expandido), defaultCpi));
  s += std::string{kEsc} + ((style & Negrito) ? "(s3B" : "(s0B");
  s += std::string{kEsc} + ((style & Italico) ? "(s1S" : "(s0S");
  s += std::string{kEsc} + ((style & Sublinhado) ? "&d0D" : "&d@");
  return s;
}

//! The head's move to x inches from the left margin: ESC $ in 1/60 inch on a
//! dot-matrix printer, the horizontal cursor position in decipoints on a laser.
std::string Posicao(double x, TModeloImpressora model) {
  if (model == HP) return std::string{kEsc} + "&a" + std::to_string(std::lround(x * 720)) + "H";
  const long n = std::lround(x * 60);
  return std::string{kEsc, '$', static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
}

bool SoBrancos(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string CharPrintJobBytes(const CharPrintReport& report, TModeloImpressora model) {
  const CharPrintGeometry& g = report.Geometry();
  const int cpiPadrao = std::max(1, g.charsPerInch);
  const double cpi = PrintedCharsPerInch(cpiPadrao);
  // Text in the default style goes as it is; a run written in another style
  // (ImpF's pitch, expanded, bold, italic, underline) is framed by the
  // commands that switch to it and back.
  const int padrao = DefaultStyle(cpiPadrao);
  auto efetivo = [&](int style) { return style == 0 ? padrao : style; };
  auto comando = [&](int style) { return model == HP ? PclStyle(style, cpiPadrao) : EscPStyle(style, cpiPadrao); };
  std::string job = model == HP ? PclSetup(g) : EscPSetup(g);
  std::vector<int> ordem;  // the page's runs by line, in the order written within a line
  std::u32string texto;    // the run being sent, as code points (read as the page's grid reads it)
  for (int p = 0; p < report.PageCount(); ++p) {
    const CharPrintPage& page = report.Page(p);
    int last = page.LineCount();
    while (last > 0 && page.Line(last).empty()) --last;
    ordem.resize(page.RunCount());
    for (int r = 0; r < page.RunCount(); ++r) ordem[r] = r;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return page.Run(a).line < page.Run(b).line; });
    size_t proximo = 0;
    for (int l = 1; l <= last; ++l) {
      // A run starts at its cell of the default pitch and runs at its own
      // pitch: the head is moved to every run that does not start where the
      // previous one left it, so whatever was printed before it on the line
      // (at whatever pitch) does not shift it. Runs that overlap on paper are
      // struck one over the other, the later over the earlier.
      double cabeca = 0;  // inches from the left margin, after the carriage return
      for (; proximo < ordem.size() && page.Run(ordem[proximo]).line == l; ++proximo) {
        const CharPrintRun run = page.Run(ordem[proximo]);
        const int estilo = efetivo(run.style);
        if (SoBrancos(run.text) && !(estilo & Sublinhado)) continue;  // strikes nothing
        const double inicio = (run.column - 1) / cpi;
        if (std::abs(inicio - cabeca) > 1e-9) job += Posicao(inicio, model);
        if (estilo != padrao) job += comando(estilo);
        texto.clear();
        core::AppendCodePoints(texto, run.text);
        job += CharPrintTableBytes(texto, model);
        if (estilo != padrao) job += comando(padrao);
        cabeca = inicio + texto.size() / StyleCharsPerInch(estilo, cpiPadrao);
      }
      job += "\r\n";
    }
    job += '\f';
  }
  return job + (model == HP ? std::string{kEsc, 'E'} : std::string{kEsc, '@'});
}

}  // namespace print
