// Value types of character-cell printing: the style set of ImpF, the default
// pitch, the line spacing and the printer model of a component, with their
// ordinals as the layouts write them. Constants only; thread-safe.
#pragma once

namespace print {

//! Bits of the style set of ImpF (and of the effective style of a write).
enum CharStyle : int {
  Negrito = 1,     //!< bold
  Italico = 2,     //!< italic
  Sublinhado = 4,  //!< underline
  Expandido = 8,   //!< expanded characters, on top of the pitch
  Comp10 = 16,     //!< 10 cpi
  Comp12 = 32,     //!< 12 cpi
  Comp17 = 64,     //!< 17 cpi
  Comp20 = 128,    //!< 20 cpi
  Comp15 = 256,    //!< 15 cpi
};
//! The pitch bits of a style set.
inline constexpr int kPitchBits = Comp10 | Comp12 | Comp17 | Comp20 | Comp15;

//! Default pitch of a component (characters per inch), by ordinal.
enum TFonteTamanhoPadrao : int { S05cpp = 0, S10cpp = 1, S12cpp = 2, S17cpp = 3, S20cpp = 4, S15cpp = 5 };
//! Line spacing of a component, by ordinal: 6 or 8 lines per inch.
enum TTamanhoQteLPP : int { Seis = 0, Oito = 1 };
//! Command set of the printer a component drives.
enum TModeloImpressora : int { Epson = 0, HP = 1 };

//! Characters per inch of a default pitch (10 for an ordinal out of range).
constexpr int CharsPerInch(TFonteTamanhoPadrao f) {
  switch (f) {
    case S05cpp:
      return 5;
    case S10cpp:
      return 10;
    case S12cpp:
      return 12;
    case S17cpp:
      return 17;
    case S20cpp:
      return 20;
    case S15cpp:
      return 15;
  }
  return 10;
}

//! The style bits a write without a pitch bit takes from the default pitch:
//! 5 cpi is the expanded bit on top of 10 cpi.
constexpr int PitchStyle(TFonteTamanhoPadrao f) {
  switch (f) {
    case S05cpp:
      return Comp10 | Expandido;
    case S10cpp:
      return Comp10;
    case S12cpp:
      return Comp12;
    case S17cpp:
      return Comp17;
    case S20cpp:
      return Comp20;
    case S15cpp:
      return Comp15;
  }
  return Comp10;
}

//! Characters per inch of condensed pica, what a job selects for 17 cpi:
//! 10 cpi condensed sets each character 7/120 inch wide. Condensed elite
//! (20 cpi), 12 and 15 cpi print exactly at their names.
inline constexpr double kCondensedPicaCpi = 120.0 / 7;

//! Characters per inch a default pitch prints at on paper: 17 is condensed
//! pica, the others as named. The cells of a page are this wide.
constexpr double PrintedCharsPerInch(int cpi) {
  return cpi == 17 ? kCondensedPicaCpi : cpi;
}

//! Characters per inch a write of style prints at on a component whose
//! default pitch is defaultCpi: its pitch bit, else the default; the
//! expanded bit halves it. 17 cpi is condensed pica (PrintedCharsPerInch).
constexpr double StyleCharsPerInch(int style, int defaultCpi) {
  double cpi = PrintedCharsPerInch(defaultCpi);
  if (style & Comp10) cpi = 10;
  else if (style & Comp12) cpi = 12;
  else if (style & Comp15) cpi = 15;
  else if (style & Comp17) cpi = kCondensedPicaCpi;
  else if (style & Comp20) cpi = 20;
  return (style & Expandido) ? cpi / 2 : cpi;
}

constexpr int LinesPerInch(TTamanhoQteLPP l) {
  return l == Oito ? 8 : 6;
}

}  // namespace print
