/*
 * Checks that the marker search gives the zero-based index of the last matching line, and -1 when
 * nothing matches or the list is empty.
 */
#include "framework/MarcasSQL.h"

#include <gtest/gtest.h>

namespace {

TEST(MarcasSQL, FindsTheLastLineHoldingTheMarkerOrMinusOne) {
  core::StringList linhas;
  for (const char* l : {"SELECT * FROM (", "SELECT 1 FROM DUAL", ")", "/* Clausula WHERE */",
                        "/* Clausula ORDER BY */", "x /* Clausula ORDER BY */ y"})
    linhas.Add(l);
  EXPECT_EQ(marcas::UltimaLinhaCom(linhas, marcas::kWhere), 3);
  EXPECT_EQ(marcas::UltimaLinhaCom(linhas, marcas::kOrderBy), 5);
  EXPECT_EQ(marcas::UltimaLinhaCom(linhas, "/* nenhuma */"), -1);
  EXPECT_EQ(marcas::UltimaLinhaCom(core::StringList(), marcas::kWhere), -1);

  linhas.Clear();
  linhas.Add(marcas::kOrderBy);
  EXPECT_EQ(marcas::UltimaLinhaCom(linhas, marcas::kOrderBy), 0);  // line 0 is a line like any other
}

}  // namespace
