#include "services/Rotinas.h"

#include <unordered_map>

#include "platform/core/Text.h"

std::string Replicar(char32_t character, int count) {
  if (count <= 0) return {};
  return core::StringOfChar(character, count);
}

std::string TrimDireita(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string TrimEsquerda(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return std::string(text.substr(start));
}

std::string AllTrim(std::string_view text) { return TrimEsquerda(TrimDireita(text)); }

std::string PreencheEsquerda(std::string_view text, int width) {
  return Replicar(U' ', width - core::Length(text)) + AllTrim(text);
}

namespace {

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

std::string RemoveAcentos(std::string_view text) {
  const auto& table = AccentTable();
  std::u32string cps = core::ToCodePoints(text);
  for (char32_t& c : cps) {
    auto it = table.find(c);
    if (it != table.end()) c = static_cast<unsigned char>(it->second);
  }
  return core::FromCodePoints(cps);
}

