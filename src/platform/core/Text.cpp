// UTF-8 text helpers, the Windows-1252 code page and the character printers' accent table.
//
// Every routine walks the text with one decoder (NextChar): a valid UTF-8
// sequence gives its code point, any other byte is read as the Windows-1252
// character it stands for, so text that arrives in the wrong encoding is
// counted and converted instead of being lost.
#include "platform/core/Text.h"

#include <algorithm>
#include <unordered_map>

namespace core {
namespace {

// Code points of Windows-1252 bytes 0x80..0x9F. The five bytes the code page
// leaves undefined map to the C1 control of the same value, as the system's
// own conversion does, so every byte round-trips.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t Cp1252ToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
  return b;
}

// The Windows-1252 byte of a code point, or -1 when the code page lacks it.
int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

struct Decoded {
  char32_t cp;
  size_t len;  // bytes consumed
  bool valid;  // a well-formed UTF-8 sequence
};

// Decodes the character at s[i] (i < s.size()).
Decoded NextChar(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  size_t need;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {Cp1252ToCodePoint(b0), 1, false};
  }
  if (i + need >= s.size()) return {Cp1252ToCodePoint(b0), 1, false};
  for (size_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {Cp1252ToCodePoint(b0), 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {Cp1252ToCodePoint(b0), 1, false};
  return {cp, need + 1, true};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Byte offset of the character with 0-based index n (s.size() when past the end).
size_t ByteOffset(std::string_view s, int n) {
  size_t i = 0;
  while (n > 0 && i < s.size()) {
    i += NextChar(s, i).len;
    --n;
  }
  return i;
}

int CharCount(std::string_view s, size_t bytes) {
  int n = 0;
  for (size_t i = 0; i < bytes && i < s.size(); i += NextChar(s, i).len) ++n;
  return n;
}

char32_t UpperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0xFF:
      return 0x178;
    case 0x161:
      return 0x160;
    case 0x153:
      return 0x152;
    case 0x17E:
      return 0x17D;
    default:
      return c;
  }
}

char32_t LowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x178:
      return 0xFF;
    case 0x160:
      return 0x161;
    case 0x152:
      return 0x153;
    case 0x17D:
      return 0x17E;
    default:
      return c;
  }
}

template <typename F>
std::string MapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const Decoded d = NextChar(s, i);
    AppendUtf8(out, f(d.cp));
    i += d.len;
  }
  return out;
}

// The printers' replacement table: each listed character becomes one plain
// character. Characters left out of it (ü, š, ð, curly single quotes, ...) pass
// unchanged on purpose: the printed forms have always shown them that way.
const std::unordered_map<char32_t, char>& AccentTable() {
  static const std::unordered_map<char32_t, char> table = [] {
    std::unordered_map<char32_t, char> t;
    auto add = [&t](std::u32string_view chars, char replacement) {
      for (char32_t c : chars) t[c] = replacement;
    };
    add(U"ÀÁÂÃÄÅÆ", 'A');
    add(U"àáâãäåæ\u00A6\u00AA", 'a');
    add(U"Ç", 'C');
    add(U"ç\u00A2", 'c');
    add(U"\u00D0", 'D');
    add(U"ÈÉÊË", 'E');
    add(U"èéêë", 'e');
    add(U"ÌÍÎÏ\u00A1", 'I');
    add(U"ìíîï", 'i');
    add(U"Ñ", 'N');
    add(U"ñ", 'n');
    add(U"ÒÓÔÕÖØ", 'O');
    add(U"òóôõöø\u00A7\u00B0\u00BA", 'o');
    add(U"ÙÚÛ", 'U');
    add(U"ùúû\u00B5", 'u');
    add(U"\u00DD\u0178", 'Y');
    add(U"ýÿ\u00A5", 'y');
    add(U"\u00DF", 'b');
    add(U"\u00B2", '2');
    add(U"\u00B3", '3');
    add(U"\u0152", 'R');
    add(U"\u0153\u0160", 'S');
    add(U"\u017D", 'Z');
    add(U"\u017E", 'z');
    add(U"\u0192", 'f');
    add(U"\"'\u00A3\u00A4\u00A9\u00AC\u00B1\u00B6\u00BC\u00BD\u00BE\u00BF\u00DE\u00F7\u00FE\u201D\u2020\u2021", ' ');
    return t;
  }();
  return table;
}

}  // namespace

int Length(std::string_view s) {
  return CharCount(s, s.size());
}

std::string Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0) return {};
  const size_t from = ByteOffset(s, index - 1);
  const std::string_view rest = s.substr(from);
  return std::string(rest.substr(0, ByteOffset(rest, count)));
}

int Pos(std::string_view sub, std::string_view s, int offset) {
  if (sub.empty() || offset < 1) return 0;
  const size_t from = ByteOffset(s, offset - 1);
  if (from >= s.size()) return 0;
  // Search character by character so that a match never starts inside a
  // multi-byte character.
  for (size_t i = from; i < s.size(); i += NextChar(s, i).len) {
    if (s.compare(i, sub.size(), sub) == 0) return CharCount(s, i) + 1;
  }
  return 0;
}

std::string StringOfChar(char32_t ch, int count) {
  std::string one;
  AppendUtf8(one, ch);
  std::string out;
  for (int i = 0; i < count; ++i) out += one;
  return out;
}

std::string PadLeft(std::string_view s, int width, char32_t ch) {
  const int n = Length(s);
  if (n >= width) return std::string(s);
  return StringOfChar(ch, width - n) + std::string(s);
}

std::string PadRight(std::string_view s, int width, char32_t ch) {
  const int n = Length(s);
  if (n >= width) return std::string(s);
  return std::string(s) + StringOfChar(ch, width - n);
}

std::string AnsiUpperCase(std::string_view s) {
  return MapChars(s, UpperCp);
}
std::string AnsiLowerCase(std::string_view s) {
  return MapChars(s, LowerCp);
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const Decoded da = NextChar(a, i), db = NextChar(b, j);
    const char32_t ua = UpperCp(da.cp), ub = UpperCp(db.cp);
    if (ua != ub) return ua < ub ? -1 : 1;
    i += da.len;
    j += db.len;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool SameText(std::string_view a, std::string_view b) {
  return CompareText(a, b) == 0;
}

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool all,
                          bool ignoreCase) {
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  if (!ignoreCase) {
    size_t i = 0;
    while (i < s.size()) {
      const size_t at = s.find(from, i);
      if (at == std::string_view::npos) break;
      out.append(s.substr(i, at - i));
      out.append(to);
      i = at + from.size();
      if (!all) break;
    }
    if (i < s.size()) out.append(s.substr(i));
    return out;
  }
  // Without regard to case: compare character by character, keep the
  // original bytes of everything that is not replaced.
  const std::u32string key = ToCodePoints(AnsiUpperCase(from));
  size_t i = 0;
  bool replaced = false;
  while (i < s.size()) {
    if (!replaced || all) {
      size_t j = i;
      size_t k = 0;
      while (k < key.size() && j < s.size()) {
        const Decoded d = NextChar(s, j);
        if (UpperCp(d.cp) != key[k]) break;
        j += d.len;
        ++k;
      }
      if (k == key.size()) {
        out.append(to);
        i = j;
        replaced = true;
        continue;
      }
    }
    const size_t len = NextChar(s, i).len;
    out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

void AppendCodePoints(std::u32string& out, std::string_view s) {
  out.reserve(out.size() + s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out += static_cast<char32_t>(b0);
      ++i;
      continue;
    }
    const Decoded d = NextChar(s, i);
    out += d.cp;
    i += d.len;
  }
}

std::u32string ToCodePoints(std::string_view s) {
  std::u32string out;
  AppendCodePoints(out, s);
  return out;
}

void AppendUtf8Text(std::string& out, std::u32string_view cps) {
  // Sized once, then written in place: a page of text is mostly ASCII.
  size_t bytes = 0;
  bool ascii = true;
  for (char32_t c : cps) {
    if (c >= 0x80) ascii = false;
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : (c < 0x10000 || c > 0x10FFFF) ? 3 : 4;
  }
  if (!ascii) {
    out.reserve(out.size() + bytes);
    for (char32_t c : cps) AppendUtf8(out, c);
    return;
  }
  const size_t at = out.size();
  out.resize(at + bytes);
  char* p = out.data() + at;
  for (char32_t c : cps) *p++ = static_cast<char>(c);
}

std::string FromCodePoints(std::u32string_view cps) {
  std::string out;
  AppendUtf8Text(out, cps);
  return out;
}

std::string FromCodePoint(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const Decoded d = NextChar(s, i);
    if (!d.valid) return false;
    i += d.len;
  }
  return true;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unidade = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<char32_t>(a << 8 | b) : static_cast<char32_t>(b << 8 | a);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unidade(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t baixo = unidade(i + 2);
      if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (baixo - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? char32_t{0xFFFD} : u);
  }
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  // Runs of ASCII bytes (nearly all of a file) are the same in UTF-8: copied whole.
  size_t i = 0;
  while (i < bytes.size()) {
    size_t ascii = i;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    out.append(bytes.data() + i, ascii - i);
    if (ascii == bytes.size()) break;
    AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(bytes[ascii])));
    i = ascii + 1;
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Decoded d = NextChar(text, i);
    const int b = CodePointToCp1252(d.cp);
    out += b < 0 ? replacement : static_cast<char>(b);
    i += d.len;
  }
  return out;
}

char32_t PlainCharacter(char32_t c) {
  const auto& table = AccentTable();
  const auto it = table.find(c);
  return it == table.end() ? c : static_cast<unsigned char>(it->second);
}

}  // namespace core
