// The amount in Portuguese words, and the component's setter that recomputes
// only on a change.
#include "platform/print/Extenso.h"

#include <gtest/gtest.h>

namespace print {
namespace {

TEST(ExtensoTest, AmountsInWords) {
  struct Caso {
    double valor;
    const char* texto;
  };
  // The rows pin the irregular forms. 100 is "cem" but 101 starts with "cento", 1000 has no
  // leading "um", and "de" comes before "reais" when nothing follows the millions or billions.
  // After "mil", 1100 joins with "e" while 1234.5 does not. The sign is dropped, so -3 reads like
  // 3.
  const Caso casos[] = {
      {0.01, "um centavo"},
      {0.5, "cinquenta centavos"},
      {1, "um real"},
      {2, "dois reais"},
      {1.01, "um real e um centavo"},
      {15, "quinze reais"},
      {21, "vinte e um reais"},
      {100, "cem reais"},
      {101, "cento e um reais"},
      {999, "novecentos e noventa e nove reais"},
      {1000, "mil reais"},
      {1100, "mil e cem reais"},
      {1234.5, "mil duzentos e trinta e quatro reais e cinquenta centavos"},
      {2020, "dois mil e vinte reais"},
      {100000, "cem mil reais"},
      {1000000, "um milhão de reais"},
      {1000001, "um milhão e um reais"},
      {2500000, "dois milhões e quinhentos mil reais"},
      {3000000000.0, "três bilhões de reais"},
      {-3, "três reais"},
  };
  for (const Caso& c : casos) EXPECT_EQ(TExtenso::PorExtenso(c.valor), c.texto) << c.valor;
}

TEST(ExtensoTest, SetterRecomputesOnlyOnAChange) {
  TExtenso extenso;
  EXPECT_EQ(extenso.Valor(), 0);
  extenso.SetValor(0);
  EXPECT_EQ(extenso.Texto(), "");
  extenso.SetValor(3);
  EXPECT_EQ(extenso.Texto(), "três reais");
  extenso.SetValor(3);
  EXPECT_EQ(extenso.Texto(), "três reais");
  // Going back from 3 to 0 is a change, and zero has no words: the text must empty, not keep "três
  // reais".
  extenso.SetValor(0);
  EXPECT_EQ(extenso.Texto(), "");
  EXPECT_EQ(extenso.ClassName(), "TExtenso");
}

}  // namespace
}  // namespace print
