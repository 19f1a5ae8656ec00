/*
 * Checks text, date and check-digit helpers against fixed results, with no database or shared
 * state, so each test runs alone. Modulo11 is called with both values of its boolean argument:
 * true returns the raw remainder, false the check digit derived from it. Several cases sit at the
 * edges, such as a negative count or a text longer than its width.
 */
#include "receiving/Rotinas_Recebimento.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace {

TEST(RotinasRecebimento, ReplicaNomeMesStrZero) {
  EXPECT_EQ(ReplicaTexto("ab", 3), "ababab");
  EXPECT_EQ(ReplicaTexto("ab", 0), "");
  EXPECT_EQ(ReplicaTexto("ab", -2), "");
  EXPECT_EQ(NomeMes(1), "Janeiro");
  EXPECT_EQ(NomeMes(3), "Março");
  EXPECT_EQ(NomeMes(12), "Dezembro");
  EXPECT_EQ(StrZero("123", 6), "000123");
  EXPECT_EQ(StrZero("1234567", 6), "1234567");
  EXPECT_EQ(StrZero(" 12", 5), "0012");  // the trimmed blank shortens it, as in the print routine
}

TEST(RotinasRecebimento, DecodificaDataHora) {
  // The seven parts all differ, so two swapped fields cannot pass.
  TDataHora d = DecodificaDataHora(core::EncodeDate(2026, 2, 28) + core::EncodeTime(13, 45, 10, 250));
  EXPECT_EQ(d.Ano, 2026);
  EXPECT_EQ(d.Mes, 2);
  EXPECT_EQ(d.Dia, 28);
  EXPECT_EQ(d.Hora, 13);
  EXPECT_EQ(d.Minuto, 45);
  EXPECT_EQ(d.Segundo, 10);
  EXPECT_EQ(d.Milissegundo, 250);
}

TEST(RotinasRecebimento, Modulo11) {
  // The worked example of the access-key manual: weighted sum 644, check digit 5.
  EXPECT_EQ(Modulo11("5206043300991100250655012000000780026730161", 9, false), "5");
  // 644 % 11 = 6, and 11 - 6 gives the 5 above.
  EXPECT_EQ(Modulo11("5206043300991100250655012000000780026730161", 9, true), "6");
  EXPECT_EQ(Modulo11("5", 9, false), "1");  // sum 10: 11 - 10
  EXPECT_EQ(Modulo11("5", 9, true), "10");
}

// 11 - 0 = 11 and 11 - 1 = 10 do not fit one digit, so both become 0.
TEST(RotinasRecebimento, Modulo11RemaindersZeroAndOneGiveZero) {
  EXPECT_EQ(Modulo11("0", 9, false), "0");     // remainder 0
  EXPECT_EQ(Modulo11("6", 9, true), "1");      // 6*2 = 12: remainder 1
  EXPECT_EQ(Modulo11("6", 9, false), "0");
  EXPECT_EQ(Modulo11("14", 9, true), "0");     // 1*3 + 4*2 = 11
  EXPECT_EQ(Modulo11("14", 9, false), "0");    // 11 - 0 = 11 gives 0
  // A limit of 3 cycles the weights 2 and 3 from the right: sum 117, remainder 7.
  EXPECT_EQ(Modulo11("1234567891", 3, true), std::to_string((1*2+9*3+8*2+7*3+6*2+5*3+4*2+3*3+2*2+1*3) % 11));
  EXPECT_THROW(Modulo11("12a4", 9, false), core::EConvertError);
}

TEST(RotinasRecebimento, Justifica) {
  // Width counts characters, not bytes: "ação é" has 6 characters in 9 bytes and is still widened
  // to 8.
  struct Case {
    const char* texto;
    int width;
    const char* esperado;
  } cases[] = {
      {"a b c", 9, "a  b    c"},
      {"abc", 10, "abc"},              // no blank: unchanged
      {"abcdef", 4, "abcd"},           // cut
      {"um dois tres", 14, "um  dois  tres"},
      {"ação é", 8, "ação   é"},
  };
  for (const auto& c : cases) EXPECT_EQ(Justifica(c.texto, c.width), c.esperado) << c.texto;
}

}  // namespace
