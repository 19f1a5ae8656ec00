/*
 * Text helpers for padding, trimming and removing accents; the trims take off only the space
 * character, so tabs and line breaks stay.
 */
#include "services/Rotinas.h"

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

// A text longer than width makes the count negative, so Replicar adds nothing and the text is not
// cut.
std::string PreencheEsquerda(std::string_view text, int width) {
  return Replicar(U' ', width - core::Length(text)) + AllTrim(text);
}

std::string RemoveAcentos(std::string_view text) {
  std::u32string cps = core::ToCodePoints(text);
  for (char32_t& c : cps) c = core::PlainCharacter(c);
  return core::FromCodePoints(cps);
}

