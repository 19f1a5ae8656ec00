#include "platform/print/CharPrintCharset.h"

#include <array>

#include "platform/core/Text.h"

namespace print {

namespace {

constexpr char kEsc = '\x1B';

// Code page 850, codes 0x80 to 0xFF: every letter of Portuguese and of the
// other Western European languages, with the box-drawing blocks of the PC
// tables. Chosen over 437, which lacks ã, õ and most accented capitals, and
// over 860 (Portugal), which drops other languages' letters (ä, ö, å, ...)
// that names in the registers may hold.
constexpr std::array<char16_t, 128> kPc850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

//! The printable byte of c in the table of model, or 0 when the table has none.
//! Codes below 0x20 and 0x7F are control codes in both; 0xFF (a no-break
//! space in 850) is one too on some ESC/P printers, so it is never sent.
unsigned char Codigo(char32_t c, TModeloImpressora model) {
  if (c >= 0x20 && c < 0x7F) return static_cast<unsigned char>(c);
  if (c < 0xA0) return 0;  // C0 and C1 controls, DEL
  if (model == HP) {
    // Windows-1252: 0xA0-0xFF are Latin-1's; 0x80-0x9F hold € and the typographic marks.
    const std::string b = core::Utf8ToCp1252(core::FromCodePoint(c), '\0');
    return static_cast<unsigned char>(b.empty() ? 0 : b[0]);
  }
  for (size_t i = 0; i + 1 < kPc850.size(); ++i)
    if (kPc850[i] == c) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

}  // namespace

std::string CharPrintTableBytes(std::u32string_view text, TModeloImpressora model) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) {
    unsigned char b = Codigo(c, model);
    if (b == 0) b = Codigo(core::PlainCharacter(c), model);
    out += b == 0 ? ' ' : static_cast<char>(b);
  }
  return out;
}

std::string CharPrintTableSelection(TModeloImpressora model) {
  if (model == HP) return std::string{kEsc} + "(19U";
  // ESC ( t, 3 bytes: table 1 becomes code page 850 (3, 0); ESC t 1 selects it.
  return std::string{kEsc, '(', 't', '\x03', '\0', '\x01', '\x03', '\0', kEsc, 't', '\x01', kEsc, '6'};
}

}  // namespace print
