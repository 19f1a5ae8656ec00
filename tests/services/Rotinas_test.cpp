/*
 * Checks the text helpers for repeating a character, trimming blanks, padding on the left and
 * replacing accented letters, mostly through tables of input and expected text.
 */
#include "services/Rotinas.h"

#include <gtest/gtest.h>

namespace services {
namespace {

TEST(Rotinas, ReplicarAndTrims) {
  EXPECT_EQ(Replicar(U'-', 3), "---");
  EXPECT_EQ(Replicar(U'ç', 2), "çç");
  EXPECT_EQ(Replicar(U'x', 0), "");
  EXPECT_EQ(Replicar(U'x', -3), "");
  EXPECT_EQ(TrimEsquerda("   x"), "x");
  EXPECT_EQ(TrimEsquerda("   "), "");
  EXPECT_EQ(TrimDireita(" x  "), " x");
  // Only the blank is trimmed: a tab stays.
  EXPECT_EQ(AllTrim("\t x \t"), "\t x \t");
  EXPECT_EQ(AllTrim("  a b  "), "a b");
}

// The padding is counted from the text before trimming: "12 " has three characters, so width 5
// adds two blanks, and only then is "12" appended, giving four characters.
TEST(Rotinas, PreencheEsquerda) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  } cases[] = {
      {"12", 5, "   12"},
      {"123456", 4, "123456"},
      {"12 ", 5, "  12"},   // the trimmed blank shortens the result
      {"ção", 5, "  ção"},  // width counts characters, not bytes
      {"", 2, "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(PreencheEsquerda(c.text, c.width), c.expected) << c.text;
}

// Characters are swapped one for one. A double quote becomes a blank, and letters outside the
// mapping, such as ü and š, come back unchanged.
TEST(Rotinas, RemoveAcentos) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Ação", "Acao"},
      {"diz \"sim\"", "diz  sim "},
      {"ü Ü š", "ü Ü š"},
      {"Œœ ß ² ª º °", "RS b 2 a o o"},
      {"ÀÉÎÕÚ Ñ ç", "AEIOU N c"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveAcentos(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace services
