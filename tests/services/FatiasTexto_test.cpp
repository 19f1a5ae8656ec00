#include "services/FatiasTexto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Todas(const std::string& texto, int largura) {
  FatiasTexto fatias(texto, largura);
  std::vector<std::string> todas;
  while (!fatias.Vazia()) todas.emplace_back(fatias.Proxima());
  return todas;
}

TEST(FatiasTexto, SlicesOfTheWidthInCharactersFromTheStart) {
  struct Caso {
    std::string texto;
    int largura;
    std::vector<std::string> fatias;
  };
  const Caso casos[] = {
      {"", 4, {}},
      {"abc", 4, {"abc"}},
      {"abcd", 4, {"abcd"}},
      {"abcde", 4, {"abcd", "e"}},
      {"abcdefghij", 3, {"abc", "def", "ghi", "j"}},
      // Blanks and line breaks are characters like any other: a slice keeps them.
      {"  ab\r\ncd  ", 4, {"  ab", "\r\ncd", "  "}},
      // Widths count characters: a two-byte letter is one of them.
      {"ççççç", 2, {"çç", "çç", "ç"}},
      {"aç€b", 3, {"aç€", "b"}},
      {"x", 1, {"x"}},
  };
  for (const Caso& c : casos) EXPECT_EQ(Todas(c.texto, c.largura), c.fatias) << c.texto << " / " << c.largura;
}

TEST(FatiasTexto, TheRestAndWhatIsLeftOfIt) {
  FatiasTexto fatias("abcdeé", 4);
  EXPECT_EQ(fatias.Resto(), "abcdeé");
  EXPECT_TRUE(fatias.Restam(6));
  EXPECT_FALSE(fatias.Restam(7));
  EXPECT_EQ(fatias.Proxima(), "abcd");
  EXPECT_EQ(fatias.Resto(), "eé");
  // Two characters are left, three bytes.
  EXPECT_TRUE(fatias.Restam(2));
  EXPECT_FALSE(fatias.Restam(3));
  EXPECT_EQ(fatias.Proxima(), "eé");
  EXPECT_TRUE(fatias.Vazia());
  EXPECT_FALSE(fatias.Restam(1));
  EXPECT_TRUE(fatias.Restam(0));
  EXPECT_EQ(fatias.Proxima(), "");
  EXPECT_TRUE(fatias.Vazia());
}

TEST(FatiasTexto, ALoneMultiByteCharacterIsOneCharacterLeft) {
  FatiasTexto fatias("abcé", 3);
  fatias.Proxima();
  EXPECT_TRUE(fatias.Restam(1));
  EXPECT_FALSE(fatias.Restam(2));
  EXPECT_TRUE(fatias.RestamSemBrancos(1));
  EXPECT_FALSE(fatias.RestamSemBrancos(2));
}

TEST(FatiasTexto, WhatIsLeftOnceTrimmed) {
  struct Caso {
    std::string texto;
    int largura;
    int cortadas;  // slices taken before asking
    int n;
    bool restam;
  };
  const Caso casos[] = {
      {"", 3, 0, 1, false},
      {"   ", 3, 0, 1, false},
      {" \r\n\t ", 2, 0, 1, false},
      {"  a  ", 2, 0, 1, true},
      {"  a  ", 2, 0, 2, false},
      {"  ab  ", 10, 0, 2, true},
      // The rest after the first slice: "  b" holds one character once trimmed.
      {"aaa  b", 3, 1, 1, true},
      {"aaa  b", 3, 1, 2, false},
      {"aaa  bc", 3, 1, 2, true},
      // Blanks at the end of the text do not count, wherever the rest starts.
      {"aaab   ", 3, 1, 1, true},
      {"aaab   ", 3, 1, 2, false},
      {"aaa    ", 3, 1, 1, false},
      {"aaa    ", 3, 2, 1, false},
      // Line breaks are trimmed like blanks; a letter of two bytes is one character.
      {"aaa\r\nç\r\n", 3, 1, 1, true},
      {"aaa\r\nç\r\n", 3, 1, 2, false},
      {"aaaçç", 3, 1, 2, true},
  };
  for (const Caso& c : casos) {
    FatiasTexto fatias(c.texto, c.largura);
    for (int k = 0; k < c.cortadas; ++k) fatias.Proxima();
    EXPECT_EQ(fatias.RestamSemBrancos(c.n), c.restam)
        << "'" << c.texto << "' / " << c.largura << " after " << c.cortadas << ", " << c.n;
  }
}

TEST(FatiasTexto, AskingAgainAsTheRestMovesPastItsBlanks) {
  // A run of blanks longer than a slice: each question starts where the rest starts now.
  FatiasTexto fatias("ab" + std::string(10, ' ') + "c", 3);
  std::vector<bool> respostas;
  std::vector<std::string> cortadas;
  while (fatias.RestamSemBrancos(1)) {
    respostas.push_back(fatias.RestamSemBrancos(2));
    cortadas.emplace_back(fatias.Proxima());
  }
  EXPECT_EQ(cortadas, (std::vector<std::string>{"ab ", "   ", "   ", "   ", "c"}));
  EXPECT_EQ(respostas, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_TRUE(fatias.Vazia());
}

TEST(FatiasTexto, ALongTextComesBackWholeSliceBySlice) {
  std::string texto;
  for (int i = 0; i < 200000; ++i) texto += (i % 3 == 0) ? "é" : (i % 7 == 0 ? " " : "a");
  FatiasTexto fatias(texto, 126);
  std::string junto;
  int quantas = 0;
  while (!fatias.Vazia()) {
    junto += fatias.Proxima();
    ++quantas;
  }
  EXPECT_EQ(junto, texto);
  EXPECT_EQ(quantas, (200000 + 125) / 126);
}

}  // namespace
