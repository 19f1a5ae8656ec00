// The stored-query rule: one SELECT runs; anything that would change data,
// run a block or a second statement is refused with its reason, and quoted
// texts and comments hide what they hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exceptions.h"
#include "services/ConsultaArmazenada.h"

namespace {

// Each refused text pairs with the reason reported for it. Where several would fit, the table
// fixes which one wins: "BEGIN NULL; END;" is refused for its second statement, while the same
// block without semicolons is refused for BEGIN.
TEST(ConsultaArmazenada, SoUmSelectPassa) {
  struct Caso {
    const char* sql;
    const char* esperado;  // the statement kept, or the refusal's reason
    bool aceito;
  };
  // One closing semicolon is dropped with the blanks and comment after it, but a comment with no
  // semicolon before it stays in the result. Forbidden words count only as whole words outside
  // quotes, so DATA_UPDATE and 'DELETE; UPDATE' pass.
  const Caso casos[] = {
      {"SELECT ID_PALLET FROM KAVRO_PCP.PALLET WHERE ID_PALLET = :1", "SELECT ID_PALLET FROM KAVRO_PCP.PALLET WHERE ID_PALLET = :1", true},
      {"  select 1 from dual ;  -- fim\n", "select 1 from dual", true},
      {"WITH P AS (SELECT 1 X FROM DUAL) SELECT X FROM P", "WITH P AS (SELECT 1 X FROM DUAL) SELECT X FROM P", true},
      {"/* etiqueta */ SELECT 'DELETE; UPDATE' \"Update\" FROM DUAL", "/* etiqueta */ SELECT 'DELETE; UPDATE' \"Update\" FROM DUAL", true},
      {"SELECT DATA_UPDATE FROM T -- drop table t", "SELECT DATA_UPDATE FROM T -- drop table t", true},
      {"UPDATE KAVRO_VEN.PRODUTO SET DESCRICAO = 'X'", "contém UPDATE", false},
      {"SELECT 1 FROM DUAL; DELETE FROM KAVRO_PCP.PALLET", "tem mais de um comando", false},
      {"SELECT 1 FROM DUAL;;", "tem mais de um comando", false},
      {"SELECT 1 FROM DUAL; 'x'", "tem mais de um comando", false},
      {"BEGIN NULL; END;", "tem mais de um comando", false},
      {"begin null end", "contém BEGIN", false},
      {"SELECT * FROM T FOR UPDATE", "contém UPDATE", false},
      {"WITH FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END; SELECT F FROM DUAL", "tem mais de um comando", false},
      {"DESCRIBE T", "não começa por SELECT", false},
      {"  -- nada\n  ", "está vazia", false},
      {"SELECT 'aberto FROM DUAL", "tem texto ou comentário sem fim", false},
      {"SELECT 1 /* sem fim", "tem texto ou comentário sem fim", false},
  };
  for (const Caso& c : casos) {
    if (c.aceito) {
      EXPECT_EQ(ConsultaUnicaArmazenada(c.sql), c.esperado) << c.sql;
      continue;
    }
    // The whole message is compared, fixed opening and reason together, so rewording either one
    // breaks these cases.
    try {
      ConsultaUnicaArmazenada(c.sql);
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted: " << c.sql;
    } catch (const core::Exception& e) {
      EXPECT_EQ(std::string(e.what()), std::string("A consulta armazenada deve ser um único SELECT: ") + c.esperado)
          << c.sql;
    }
  }
}

}  // namespace
