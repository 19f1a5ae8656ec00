// The oradb-sql tool run from outside: statements from standard input, rows
// tab-separated, errors reported and the next statement run.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Env.h"
#include "support/Comando.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

extern char** environ;

namespace {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output, then standard error
};

// Runs oradb-sql with args (shell text) and input on standard input.
ToolRun RunToolStatus(const std::string& input, const std::string& args, const std::string& wrap = "") {
  static int calls = 0;
  const std::string in = core::CurrentEnv().TempFolder() + "/oradb-sql-status-" + std::to_string(getpid()) + "-" +
                         std::to_string(++calls) + ".sql";
  std::ofstream(in) << input;
  const std::string cmd = wrap + PROJECT_BINARY_DIR "/src/schema/oradb-sql " + args + " < " + in + " 2>&1";
  const testsupport::Rodada rodada = testsupport::RodaComando(cmd);
  const ToolRun r{rodada.status, rodada.output};
  std::remove(in.c_str());
  return r;
}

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

// The exit status by the host stand-in's rule: a --db or --schema that
// cannot be what it names is a usage error (2) naming it, found before any
// file is made, so nothing is left (no lock file, no database that carries
// the mark of completion without its tables); a refused database fails (1);
// --help prints the options and succeeds.
TEST(OradbSql, EveryFileArgumentEndsByTheRuleAndLeavesNothing) {
  namespace fs = std::filesystem;
  const fs::path d = fs::temp_directory_path() / ("oradb_sql_rule_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d / "vazia");
  fs::create_directories(d / "dados");
  fs::create_directories(d / "fechada");
  std::ofstream(d / "fechada" / "01.sql") << "CREATE TABLE KAVRO.T (N NUMBER);\n";
  fs::permissions(d / "fechada", fs::perms::none);
  std::ofstream(d / "arquivo.sql") << "CREATE TABLE KAVRO.T (N NUMBER);\n";
  fs::create_symlink(d / "nada.db", d / "dados" / "link.db");
  {
    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open((d / "dados" / "outro.db").c_str(), &outro), SQLITE_OK);
    sqlite3_exec(outro, "CREATE TABLE alheia (x)", nullptr, nullptr, nullptr);
    sqlite3_close(outro);
  }
  const std::string novo = (d / "dados" / "novo.db").string();
  // Runs it as a user without the power to read what is not open to it, so permissions hold for root too.
  const std::string semPoder = geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "";
  struct Case {
    std::string args;
    int status;
    std::string output;  // the output starts with it
    std::string wrap = {};
  } cases[] = {
      {"--schema " + (d / "nao-ha").string() + " --db " + novo, 2,
       "oradb-sql: --schema " + (d / "nao-ha").string() + ": no such folder\nusage: oradb-sql"},
      {"--schema " + (d / "arquivo.sql").string() + " --db " + novo, 2,
       "oradb-sql: --schema " + (d / "arquivo.sql").string() + " is not a folder\n"},
      {"--schema " + (d / "vazia").string() + " --db " + novo, 2,
       "oradb-sql: --schema " + (d / "vazia").string() + " holds no schema files (*.sql)\n"},
      {"--schema " + (d / "vazia").string(), 2,
       "oradb-sql: --schema " + (d / "vazia").string() + " holds no schema files (*.sql)\n"},
      {"--schema " + (d / "fechada").string() + " --db " + novo, 2,
       "oradb-sql: --schema " + (d / "fechada").string() + " cannot be read: Permission denied", semPoder},
      {"--db " + (d / "dados").string(), 2, "oradb-sql: --db " + (d / "dados").string() + " is a folder\n"},
      {"--db /dev/null", 2, "oradb-sql: --db /dev/null is not a regular file\n"},
      {"--db " + (d / "dados" / "link.db").string(), 2,
       "oradb-sql: --db " + (d / "dados" / "link.db").string() + " is a symbolic link to a file that does not exist\n"},
      {"--db " + (d / "nao-ha" / "x.db").string(), 2,
       "oradb-sql: --db " + (d / "nao-ha" / "x.db").string() + ": the folder " + (d / "nao-ha").string() +
           " does not exist\n"},
      {"--db", 2, "oradb-sql: --db needs a value\n"},
      {"--bogus", 2, "oradb-sql: unknown option --bogus\n"},
      {"--db " + (d / "dados" / "outro.db").string(), 1,
       "ERROR: ORA-01157: cannot open the database " + (d / "dados" / "outro.db").string() +
           ": it is a database of another program"},
      {"--help", 0, "usage: oradb-sql [--db FILE] [--schema DIR] [--header] [--bind NAME=VALUE ...]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun r = RunToolStatus("SELECT 1 FROM DUAL;\n", c.args, c.wrap);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_EQ(r.output.rfind(c.output, 0), 0u) << r.output;
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(d / "dados")) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"link.db", "outro.db"}));
  }
  fs::permissions(d / "fechada", fs::perms::owner_all);
  fs::remove_all(d);
}

// Every statement commits as it ends: ROLLBACK, in any form, is refused
// saying so (an error printed, the status still 0) and the rows stay; the
// usage text says the rule.
TEST(OradbSql, EveryStatementCommitsAndRollbackIsRefused) {
  const std::string refused = "ERROR: ROLLBACK refused: oradb-sql commits every statement as it ends\n";
  const std::string insert = "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'Nove');\n";
  const std::string count = "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 9;\n";
  struct Case {
    std::string input;
    int status;
    std::string output;
  };
  const std::vector<Case> cases = {
      {insert + "ROLLBACK;\n" + count, 0, refused + "1\n"},
      {insert + "rollback work;\n" + count, 0, refused + "1\n"},
      {insert + "  -- undo it\n  /* all of it */ ROLLBACK\n;\n" + count, 0, refused + "1\n"},
      {"SAVEPOINT A;\n" + insert + "ROLLBACK TO SAVEPOINT A;\n" + count, 0, refused + "1\n"},
      {insert + "COMMIT;\n" + count, 0, "1\n"},
      // A block's own ROLLBACK undoes the block's work before it ends.
      {"BEGIN\n" + insert + "ROLLBACK;\nEND;\n/\n" + count, 0, "0\n"},
      // A word that only starts like it is no ROLLBACK.
      {"SELECT 'ROLLBACK' FROM DUAL;\n", 0, "ROLLBACK\n"},
  };
  for (const Case& c : cases) {
    const ToolRun r = RunToolStatus(c.input, "");
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_EQ(r.output, c.output) << c.input;
  }
  EXPECT_NE(RunToolStatus("", "--help").output.find("every statement commits as it ends; ROLLBACK is refused\n"), std::string::npos);
}

// Standard input must be a stream open for reading: a folder, a closed
// input or one open only for writing is a usage error (2) naming it, before
// any database is made; a file or a pipe gives its statements.
TEST(OradbSql, StandardInputMustBeAReadableStream) {
  namespace fs = std::filesystem;
  const fs::path d = fs::temp_directory_path() / ("oradb_sql_input_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d / "pasta");
  std::ofstream(d / "um.sql") << "SELECT 1 FROM DUAL;\n";
  const std::string tool = PROJECT_BINARY_DIR "/src/schema/oradb-sql --db " + (d / "x.db").string();
  struct Caso {
    std::string entrada;  // shell text after the command
    int status;
    std::string saida;
  } casos[] = {
      {"< " + (d / "pasta").string(), 2,
       "oradb-sql: standard input is a folder: give the statements as a file or a pipe\nusage: oradb-sql"},
      {"<&-", 2, "oradb-sql: standard input is closed: give the statements as a file or a pipe\n"},
      {"0>" + (d / "escrita.txt").string(), 2, "oradb-sql: standard input is not open for reading\n"},
      {"< " + (d / "um.sql").string(), 0, "1\n"},
      {"< /dev/null", 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entrada);
    const testsupport::Rodada r = testsupport::RodaComando(tool + " " + c.entrada + " 2>&1");
    EXPECT_EQ(r.status, c.status) << r.output;
    if (c.saida.empty()) EXPECT_EQ(r.output, "");
    else EXPECT_EQ(r.output.rfind(c.saida, 0), 0u) << r.output;
    // A usage error made no database.
    EXPECT_EQ(fs::exists(d / "x.db"), c.status == 0);
  }
  fs::remove_all(d);
}

// Standard output or error closed is as pointed at /dev/null: the
// statements run and are kept, and nothing the tool opens takes their place.
TEST(OradbSql, ClosedOutputStreamsAreAsDevNull) {
  namespace fs = std::filesystem;
  const fs::path d = fs::temp_directory_path() / ("oradb_sql_closed_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  std::ofstream(d / "insere.sql") << "CREATE TABLE KAVRO.T_FECHADOS (N NUMBER);\nINSERT INTO KAVRO.T_FECHADOS VALUES (7);\n";
  for (const char* fechados : {">&-", "2>&-", ">&- 2>&-"}) {
    SCOPED_TRACE(fechados);
    fs::remove_all(d / "x");
    fs::create_directories(d / "x");
    const std::string tool = PROJECT_BINARY_DIR "/src/schema/oradb-sql --db " + (d / "x" / "x.db").string();
    const std::string erro = std::string(fechados).find("2>&-") == std::string::npos ? " 2> " + (d / "erro.txt").string() : "";
    EXPECT_EQ(testsupport::RodaComando(tool + " < " + (d / "insere.sql").string() + erro + " " + fechados).status, 0);
    const testsupport::Rodada conta = testsupport::RodaComando("echo 'SELECT N FROM KAVRO.T_FECHADOS;' | " + tool + " 2>&1");
    EXPECT_EQ(conta.status, 0);
    EXPECT_EQ(conta.output, "7\n");
  }
  // While it runs, descriptors 1 and 2 are /dev/null (seen once its
  // database is open, after the start), not closed nor anything it opened.
  fs::remove_all(d / "x");
  fs::create_directories(d / "x");
  int entrada[2];
  ASSERT_EQ(pipe(entrada), 0);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, entrada[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&acoes, entrada[1]);
  posix_spawn_file_actions_addclose(&acoes, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&acoes, STDERR_FILENO);
  const std::string programa = PROJECT_BINARY_DIR "/src/schema/oradb-sql", banco = (d / "x" / "x.db").string();
  std::vector<char*> argv{const_cast<char*>(programa.c_str()), const_cast<char*>("--db"),
                          const_cast<char*>(banco.c_str()), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&acoes);
  close(entrada[0]);
  auto alvo = [&](int fd) {
    std::error_code e;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), e).string();
  };
  auto bancoAberto = [&] {
    std::error_code e;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", e), fim; !e && it != fim; it.increment(e))
      if (alvo(std::stoi(it->path().filename().string())) == banco) return true;
    return false;
  };
  int status = 0;
  bool aberto = false;
  for (int i = 0; i < 60000 && !aberto && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    aberto = bancoAberto();
    if (!aberto) usleep(1000);
  }
  EXPECT_TRUE(aberto);
  EXPECT_EQ(alvo(STDOUT_FILENO), "/dev/null");
  EXPECT_EQ(alvo(STDERR_FILENO), "/dev/null");
  close(entrada[1]);
  if (aberto) EXPECT_EQ(waitpid(pid, &status, 0), pid);
  fs::remove_all(d);
}

}  // namespace
