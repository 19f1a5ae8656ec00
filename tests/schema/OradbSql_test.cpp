// The oradb-sql tool run from outside: statements from standard input, rows
// tab-separated, errors reported and the next statement run.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/Env.h"

#include <unistd.h>

namespace {

std::string RunTool(const std::string& input, const std::string& args = "") {
  // One input file per process and call: ctest runs the tests of this file
  // side by side, each in a process of its own.
  static int calls = 0;
  std::string in = core::CurrentEnv().TempFolder() + "/oradb-sql-input-" + std::to_string(getpid()) + "-" +
                   std::to_string(++calls) + ".sql";
  {
    std::ofstream f(in);
    f << input;
  }
  std::string cmd = std::string(PROJECT_BINARY_DIR "/src/schema/oradb-sql ") + args + " < " + in;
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
  EXPECT_EQ(out,
            "ERROR: ORA-00942: table or view does not exist\n"
            "1\tUm\t1,5\t02/01/2024\n"
            "2\tDois\t1,5\t02/01/2024\n");
}

TEST(OradbSql, KeepsADatabaseFileAndBindsValues) {
  std::string db = core::CurrentEnv().TempFolder() + "/oradb-sql-kept-" + std::to_string(getpid()) + ".db";
  auto removeDb = [&] {
    for (const char* sfx : {"", "-wal", "-shm", "-integracao", "-integracao-wal", "-integracao-shm", "-sequencias"})
      std::remove((db + sfx).c_str());
  };
  removeDb();
  EXPECT_EQ(RunTool("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:COD, :NOME);\n",
                    "--db " + db + " --bind COD=7 --bind ':NOME=Empresa Sete'"),
            "");
  // The second run opens the same file: the row is there, the binds filter it.
  EXPECT_EQ(RunTool("SELECT RAZAO_SOCIAL FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :COD;\n"
                    "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA WHERE RAZAO_SOCIAL = :NADA;\n",
                    "--db " + db + " --bind COD=7"),
            "Empresa Sete\nERROR: ORA-01008: not all variables bound\n");
  removeDb();
}

}  // namespace
