// The two SQL shells, oradb-sql and host_standin sql, run as a person runs
// them: the same text on standard input cuts into the same statements and
// prints the same rows and errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Comando.h"

namespace {

namespace fs = std::filesystem;

// Standard output of command with input on standard input.
std::string Roda(const std::string& command, const std::string& input) {
  const fs::path in = fs::temp_directory_path() / ("sql_shells_in_" + std::to_string(getpid()));
  // Binary mode keeps the line breaks as given. The stream is a temporary, so it is flushed and
  // closed at the end of this statement, before the command opens the file.
  std::ofstream(in, std::ios::binary) << input;
  // Standard error is dropped, so an "ERROR: ORA-..." line that a case expects has to arrive on
  // standard output.
  std::string out = testsupport::RodaComando(command + " < '" + in.string() + "' 2>/dev/null").output;
  fs::remove(in);
  return out;
}

TEST(SqlShells, BothCutTheSameTextIntoTheSameStatements) {
  // saida is the exact output, tabs between columns: N = 21 gives "21\t42" because the trigger
  // doubles it. Two SELECTs on one line go as a single statement, hence one error and then 6.
  struct Caso {
    const char* nome;
    std::string entrada;
    std::string saida;
  } casos[] = {
      {"a trigger ends at its \"/\" line, its \";\"s kept",
       "CREATE TABLE KAVRO.T_LIDO (N NUMBER, M NUMBER);\n"
       "CREATE OR REPLACE TRIGGER KAVRO.TR_LIDO\nBEFORE INSERT ON KAVRO.T_LIDO\nFOR EACH ROW\nBEGIN\n"
       "  :NEW.M := :NEW.N * 2;\nEND;\n/\n"
       "INSERT INTO KAVRO.T_LIDO (N) VALUES (21);\nSELECT N, M FROM KAVRO.T_LIDO;\n",
       "21\t42\n"},
      {"an anonymous block", "BEGIN\n  NULL;\nEND;\n/\nSELECT 'depois' FROM DUAL;\n", "depois\n"},
      {"a statement over lines", "SELECT 4\n  FROM DUAL\n WHERE 1 = 1;\n", "4\n"},
      {"\";\" inside quotes and comments, a note after \";\"",
       "SELECT 'a;\nb' AS T FROM DUAL;\n-- a comment; with a semicolon\nSELECT 1 FROM DUAL; -- note\n", "a;\nb\n1\n"},
      {"\"/\" ends a statement without \";\"", "SELECT 5 FROM DUAL\n/\n", "5\n"},
      {"\";\" in the middle of a line ends nothing",
       "SELECT 2 FROM DUAL; SELECT 3 FROM DUAL;\nSELECT 6 FROM DUAL;\n",
       "ERROR: ORA-00933: SQL command not properly ended\n6\n"},
      {"the last statement needs no \";\"", "SELECT 7 FROM DUAL", "7\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string ferramenta = Roda(ORADB_SQL_PATH, c.entrada);
    const fs::path out = fs::temp_directory_path() / ("sql_shells_out_" + std::to_string(getpid()));
    std::string host = Roda(std::string(HOST_STANDIN_PATH) + " --out '" + out.string() + "' sql", c.entrada);
    // Removed before the ASSERT below, which would leave the test with the folder still there.
    fs::remove_all(out);
    ASSERT_EQ(host.rfind("output folder: ", 0), 0u) << host;
    // Only the host prints this heading: "output folder: X\n4\n" becomes "4\n". Without the check
    // above, a missing heading would cost the first row.
    host.erase(0, host.find('\n') + 1);
    EXPECT_EQ(ferramenta, c.saida);
    EXPECT_EQ(host, c.saida);
  }
}

}  // namespace
