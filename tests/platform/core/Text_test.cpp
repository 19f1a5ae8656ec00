/*
 * Checks text functions that count in characters rather than UTF-8 bytes, accent-aware case
 * handling, and conversion between UTF-8, Windows-1252 and UTF-16. Text that is not valid UTF-8 is
 * read as Windows-1252 instead of being refused.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Text, LengthCountsCharacters) {
  EXPECT_EQ(Length("Conceição"), 9);
  EXPECT_EQ(Length("€"), 1);
  EXPECT_EQ(Length(""), 0);
  // A stray Windows-1252 byte counts as one character.
  EXPECT_EQ(Length("a\xE7"
                   "b"),
            3);
}

TEST(Text, CopyClampsLikeTheClassLibrary) {
  const std::string s = "ação";
  EXPECT_EQ(Copy(s, 2, 2), "çã");
  EXPECT_EQ(Copy(s, 3, 100), "ão");
  // Positions start at 1, and a start of 0 is treated as 1.
  EXPECT_EQ(Copy(s, 0, 2), "aç");
  EXPECT_EQ(Copy(s, 9, 2), "");
  EXPECT_EQ(Copy(s, 1, -1), "");
}

TEST(Text, PosAndPadding) {
  EXPECT_EQ(Pos("ção", "informação"), 8);
  // The search begins at position 3, but the result still counts from the start of the string.
  EXPECT_EQ(Pos("a", "banana", 3), 4);
  EXPECT_EQ(Pos("x", "banana"), 0);
  // The word has three characters but five bytes; padding by bytes would add nothing.
  EXPECT_EQ(PadLeft("ção", 5), "  ção");
  EXPECT_EQ(PadRight("ção", 5, U'.'), "ção..");
  EXPECT_EQ(PadLeft("abcdef", 3), "abcdef");
}

TEST(Text, CaseOfAccentedLetters) {
  EXPECT_EQ(AnsiUpperCase("ação é ü ñ àâäêíóôõöú"), "AÇÃO É Ü Ñ ÀÂÄÊÍÓÔÕÖÚ");
  EXPECT_EQ(AnsiLowerCase("AÇÃO É"), "ação é");
  // UpperCase changes ASCII letters only, unlike AnsiUpperCase.
  EXPECT_EQ(UpperCase("ação"), "AçãO");
  EXPECT_TRUE(SameText("Ação", "AÇÃO"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(StringReplace("Pão e PÃO", "pão", "x", true, true), "x e x");
  // With the last flag false only the first match is replaced.
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", false), "a+b-c");
}

TEST(Text, Windows1252RoundTrip) {
  const std::string word = "Conceição Ação “ok” – 5€";
  const std::string wire = Utf8ToCp1252(word);
  EXPECT_EQ(wire.size(), static_cast<size_t>(Length(word)));
  EXPECT_EQ(wire.substr(0, 9), "Concei\xE7\xE3o");
  EXPECT_EQ(Cp1252ToUtf8(wire), word);
  // Every byte maps to a character and back.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80\x8A\x99"), "€Š™");
  // A character outside Windows-1252 becomes "?".
  EXPECT_EQ(Utf8ToCp1252("a中b"), "a?b");
}

TEST(Text, InvalidUtf8IsReadAsWindows1252) {
  EXPECT_FALSE(IsValidUtf8("S\xE3o"));
  EXPECT_TRUE(IsValidUtf8("São"));
  EXPECT_EQ(AnsiUpperCase("S\xE3o"), "SÃO");
  EXPECT_EQ(ToCodePoints("\xC3"), std::u32string(U"Ã"));  // a truncated sequence
  EXPECT_EQ(FromCodePoints(U"ação"), "ação");
}

TEST(Text, Utf16BothByteOrders) {
  struct Caso {
    // Built with explicit lengths, because the zero bytes would otherwise end the literals early.
    std::string bytes;
    bool bigEndian;
    std::string texto;
  } casos[] = {
      {std::string("a\0\xE7\0\xAC\x20", 6), false, "aç€"},
      {std::string("\0a\0\xE7\x20\xAC", 6), true, "aç€"},
      {std::string("\x3D\xD8\x00\xDE", 4), false, "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::string("\x3D\xD8z\0", 4), false, "\xEF\xBF\xBDz"},            // a lone high surrogate
      {std::string("a\0b", 3), false, "a\xEF\xBF\xBD"},                     // an odd trailing byte
  };
  for (const auto& c : casos) EXPECT_EQ(Utf16ToUtf8(c.bytes, c.bigEndian), c.texto) << c.texto;
}

}  // namespace
}  // namespace core
