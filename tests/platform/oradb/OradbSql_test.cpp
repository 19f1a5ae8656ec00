// The oradb-sql tool run from outside: statements from standard input, rows
// tab-separated, errors reported and the next statement run.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/Env.h"

namespace {

// Writes the given script to a file in the temp folder, runs the built oradb-sql through a shell
// with that file as standard input, and returns everything the tool wrote to standard output. The
// test compares that text whole; standard error and the exit status are not part of it.
std::string RunTool(const std::string& input) {
  std::string in = core::CurrentEnv().TempFolder() + "/oradb-sql-input.sql";
  {
    // The inner scope closes the stream, so the text is flushed before the shell opens the file.
    std::ofstream f(in);
    f << input;
  }
  std::string cmd = std::string(PROJECT_BINARY_DIR "/src/platform/oradb/oradb-sql < ") + in;
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "popen failed";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  std::remove(in.c_str());
  return out;
}

TEST(OradbSql, RunsStatementsAndBlocksAndGoesOnAfterAnError) {
  std::string out = RunTool(
      "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)\n"
      "  VALUES (1, 'Um');\n"
      "SELECT * FROM NAO_EXISTE;\n"
      "DECLARE\n"
      "  V NUMBER := 2;\n"
      "BEGIN\n"
      "  INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (V, 'Dois');\n"
      "END;\n"
      "/\n"
      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, 1.5, TO_DATE('02/01/2024', 'DD/MM/YYYY') FROM KAVRO_FIS.EMPRESA ORDER BY 1;\n");
  // The INSERT and the block print nothing; row 2 proves the block ran after the failed SELECT.
  EXPECT_EQ(out,
            "ERROR: ORA-00942: table or view does not exist\n"
            "1\tUm\t1,5\t02/01/2024\n"
            "2\tDois\t1,5\t02/01/2024\n");
}

}  // namespace
