#include "framework/AspasSQL.h"

#include <gtest/gtest.h>

namespace {

// A name or text written into SQL stays one token: its own quote character is
// doubled, the other one is left alone.
TEST(AspasSQL, DoublesOnlyItsOwnQuote) {
  struct Caso {
    const char* entrada;
    const char* identificador;
    const char* literal;
  };
  const Caso casos[] = {
      {"CODIGO", "\"CODIGO\"", "'CODIGO'"},
      {"", "\"\"", "''"},
      {"A\"B", "\"A\"\"B\"", "'A\"B'"},
      {"D'Ávila", "\"D'Ávila\"", "'D''Ávila'"},
      {"\"\"", "\"\"\"\"\"\"", "'\"\"'"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(aspas::Identificador(c.entrada), c.identificador) << c.entrada;
    EXPECT_EQ(aspas::Literal(c.entrada), c.literal) << c.entrada;
  }
}

}  // namespace
