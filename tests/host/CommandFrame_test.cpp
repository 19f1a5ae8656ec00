// The host stand-in's command frame, run as a person runs it: the program
// with its options, reading result.txt and the exit status.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "support/Comando.h"

namespace {

namespace fs = std::filesystem;

struct HostRun {
  int status = -1;
  std::string output;
};

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs host_standin with args (already quoted), standard input from input,
// or from the path inputFrom when given; wrap (shell text) goes before the
// program: a pipe into it, or a program that runs it (timeout, setpriv).
HostRun RunHost(const std::string& args, const std::string& input = "", const std::string& inputFrom = "",
                const std::string& wrap = "") {
  const fs::path in = fs::temp_directory_path() / ("host_frame_in_" + std::to_string(getpid()));
  std::ofstream(in) << input;
  const std::string cmd = wrap + Quoted(HOST_STANDIN_PATH) + " " + args + " < " +
                          Quoted(inputFrom.empty() ? in.string() : inputFrom) + " 2>&1";
  const testsupport::Rodada rodada = testsupport::RodaComando(cmd);
  const HostRun r{rodada.status, rodada.output};
  fs::remove(in);
  return r;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class CommandFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = fs::temp_directory_path() / ("host_frame_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(out_);
  }
  void TearDown() override { fs::remove_all(out_); }
  std::string Out() const { return "--out " + Quoted(out_.string()) + " "; }
  fs::path out_;
};

TEST_F(CommandFrame, BadCommandLinesAreUsageErrors) {
  const char* cases[] = {"nada", "--db", "--bogus x demo", "--now '31/02/2026 10:00:00' demo",
                         "--now '1/2/2026 10:00' demo", "demo extra", "open", "open Ex_F_A --other"};
  for (const char* args : cases) {
    HostRun r = RunHost(Out() + args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("usage: host_standin"), std::string::npos) << args;
  }
}

TEST_F(CommandFrame, OpenOfAnExportNoLibraryHasIsRefusedNamingIt) {
  const fs::path script = out_.string() + ".script";
  std::ofstream(script) << "";
  HostRun r = RunHost("--script " + Quoted(script.string()) + " " + Out() + "open Ex_F_NaoExiste --modal");
  fs::remove(script);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(ReadFile(out_ / "result.txt"), "error: no library exports Ex_F_NaoExiste\n");
  EXPECT_TRUE(fs::exists(out_ / "transcript.txt"));
}

TEST_F(CommandFrame, AScriptThatIsBadOrNotFollowedToTheEndFailsTheCommand) {
  struct Case {
    const char* script;
    const char* result;
  } cases[] = {
      {"{\"form\": ", "error: Interaction script line 1: not a JSON object"},
      {"# nothing is shown by sql\n{\"step\": \"fim\", \"message\": \"Pronto\"}\n",
       "error: Interaction script: step 1 \"fim\" (line 2, a message \"Pronto\") was never reached\n"},
  };
  for (const auto& c : cases) {
    const fs::path script = out_.string() + ".script";
    std::ofstream(script) << c.script;
    HostRun r = RunHost("--script " + Quoted(script.string()) + " " + Out() + "sql", "SELECT 1 FROM DUAL;\n");
    fs::remove(script);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(ReadFile(out_ / "result.txt").rfind(c.result, 0), 0u) << ReadFile(out_ / "result.txt");
  }
}

// The product register of libsupplypatch.so, opened as the host's menu does
// and driven by a script: followed, it closes and the transcript names the
// step; a step that expects something else fails the command naming it.
TEST_F(CommandFrame, OpenDrivesTheLibrarysRegisterByTheScript) {
  struct Case {
    const char* script;
    int status;
    const char* result;
    const char* transcript;
  } cases[] = {
      {"{\"step\": \"fecha\", \"form\": \"F_Produtos\", \"do\": [{\"close\": true}]}\n", 0, "ok\n",
       "[step 1 \"fecha\"] form F_Produtos (TF_Produtos) \"Cadastro de Produtos\", modal\n  close\n  -> Cancel\n"},
      {"{\"step\": \"aviso\", \"message\": \"Registro gravado.\"}\n", 1,
       "error: Interaction script: step 1 \"aviso\" (line 1) expects a message \"Registro gravado.\", but the form "
       "F_Produtos (TF_Produtos) was shown\n",
       "SCRIPT ERROR: step 1 \"aviso\""},
  };
  for (const auto& c : cases) {
    const fs::path script = out_.string() + ".script";
    std::ofstream(script) << c.script;
    HostRun r = RunHost("--script " + Quoted(script.string()) + " --now '05/03/2026 14:30:00' " + Out() +
                        "open Ex_F_Produtos --modal");
    fs::remove(script);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_EQ(ReadFile(out_ / "result.txt"), c.result);
    EXPECT_EQ(ReadFile(out_ / "transcript.txt").rfind(c.transcript, 0), 0u) << ReadFile(out_ / "transcript.txt");
  }
}

TEST_F(CommandFrame, SqlPrintsRowsAndFailsOnABadStatement) {
  HostRun ok = RunHost(Out() + "sql --header", "SELECT 1 AS N, 'um' AS T FROM DUAL;\n");
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_NE(ok.output.find("N\tT\n1\tum\n"), std::string::npos) << ok.output;
  EXPECT_EQ(ReadFile(out_ / "result.txt"), "ok\n");

  HostRun bad = RunHost(Out() + "sql", "SELECT X FROM NAO_HA;\nSELECT 2 FROM DUAL;\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("ERROR: ORA-00942"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("\n2\n"), std::string::npos) << "the statements after a failure still run";
  EXPECT_EQ(ReadFile(out_ / "result.txt").rfind("error: ", 0), 0u);
}

TEST_F(CommandFrame, AKeptDatabaseKeepsWhatASessionWrote) {
  const std::string db = "--db " + Quoted((out_ / "kept.db").string()) + " ";
  fs::create_directories(out_);
  EXPECT_EQ(RunHost(db + Out() + "sql", "CREATE TABLE KAVRO.T_FRAME (N NUMBER);\nINSERT INTO KAVRO.T_FRAME VALUES (7);\n").status, 0);
  HostRun again = RunHost(db + Out() + "sql", "SELECT N FROM KAVRO.T_FRAME;\n");
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("\n7\n"), std::string::npos) << again.output;
}

// A run with standard output, error or input closed (a scheduler's job, a
// service) behaves as with each pointed at /dev/null: nothing the run opens
// takes their numbers (the stop flag's page read as a stop, a database
// written with the transcript's lines). The statements are done and kept,
// result.txt tells it; sql with its input closed is a usage error saying so.
TEST_F(CommandFrame, ClosedStandardStreamsAreAsDevNull) {
  fs::create_directories(out_);
  const fs::path entrada = out_ / "um.sql";
  struct Caso {
    const char* fechados;  // shell text after the command
    int status;
    const char* resultado;
    const char* erro;  // what standard error says, when it is open
    int linhas;        // rows stored by the run
  } casos[] = {
      {">&-", 0, "ok\n", "", 1},
      {"2>&-", 0, "ok\n", "", 1},
      {">&- 2>&-", 0, "ok\n", "", 1},
      {"<&-", 2, "error: standard input is closed: give the statements as a file or a pipe\n",
       "host_standin: standard input is closed: give the statements as a file or a pipe\nusage: host_standin", 0},
      {"<&- >&- 2>&-", 2, "error: standard input is closed: give the statements as a file or a pipe\n", "", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fechados);
    const fs::path banco = out_ / "fechados.db";
    for (const auto& e : fs::directory_iterator(out_))
      if (e.path().filename().string().rfind("fechados.db", 0) == 0) fs::remove(e.path());
    std::ofstream(entrada) << "CREATE TABLE KAVRO.T_FECHADOS (N NUMBER);\nINSERT INTO KAVRO.T_FECHADOS VALUES (7);\n";
    const std::string fechados = c.fechados;
    // Standard error goes to a file unless the case closes it.
    const fs::path erro = out_ / "erro.txt";
    fs::remove(erro);
    const std::string cmd = Quoted(HOST_STANDIN_PATH) + " --db " + Quoted(banco.string()) + " " + Out() + "sql" +
                            (fechados.find("<&-") == std::string::npos ? " < " + Quoted(entrada.string()) : "") +
                            (fechados.find("2>&-") == std::string::npos ? " 2> " + Quoted(erro.string()) : "") +
                            " " + fechados;
    const testsupport::Rodada r = testsupport::RodaComando(cmd);
    EXPECT_EQ(r.status, c.status) << ReadFile(erro);
    EXPECT_EQ(ReadFile(out_ / "result.txt"), c.resultado);
    if (fechados.find("2>&-") == std::string::npos) {
      if (*c.erro == '\0') EXPECT_EQ(ReadFile(erro), "");
      else EXPECT_EQ(ReadFile(erro).rfind(c.erro, 0), 0u) << ReadFile(erro);
    }
    const HostRun conta = RunHost("--db " + Quoted(banco.string()) + " " + Out() + "sql",
                                  "SELECT COUNT(*) FROM KAVRO.T_FECHADOS;\n");
    if (c.linhas == 0) EXPECT_NE(conta.output.find("ORA-00942"), std::string::npos) << conta.output;
    else EXPECT_NE(conta.output.find("\n" + std::to_string(c.linhas) + "\n"), std::string::npos) << conta.output;
  }
}

TEST_F(CommandFrame, WithoutOutAPrivateFolderIsMadeAndPrinted) {
  HostRun r = RunHost("sql", "SELECT 1 FROM DUAL;\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string prefix = "output folder: ";
  ASSERT_EQ(r.output.rfind(prefix, 0), 0u) << r.output;
  const fs::path folder = r.output.substr(prefix.size(), r.output.find('\n') - prefix.size());
  EXPECT_EQ(ReadFile(folder / "result.txt"), "ok\n");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  fs::remove_all(folder);
}

// Runs it as a user without the power to read what is not open to it, so a
// file's permissions hold for root too.
std::string WithoutOverride() { return geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : ""; }

// A signal to the program while it makes a new database (SIGINT and
// SIGTERM, from the first moments to after the making): it ends with the
// signal's code and "interrupted" in result.txt (or, before the run began,
// nothing), or ends done; the database is then absent or whole, never half
// made, and a later run makes or uses it. A throw-away one is removed.
TEST_F(CommandFrame, AnInterruptedMakingLeavesTheDatabaseWholeOrAbsent) {
  fs::create_directories(out_);
  const fs::path db = out_ / "x.db";
  const std::set<std::string> whole = {"x.db", "x.db-integracao", "x.db-sequencias"};
  // The delays are fractions of an uninterrupted run's time on this machine,
  // so they fall within the making however fast or slow the build runs
  // (the sanitizers' build takes several times longer).
  const auto inicio = std::chrono::steady_clock::now();
  ASSERT_EQ(RunHost("--db " + Quoted(db.string()) + " --out " + Quoted((out_ / "o").string()) + " demo").status, 0);
  const double inteira = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  struct Case {
    const char* signal;
    double fraction;
    int status;
  } cases[] = {{"INT", 0.05, 130}, {"TERM", 0.15, 143}, {"INT", 0.25, 130}, {"TERM", 0.35, 143},
               {"INT", 0.5, 130},  {"TERM", 0.7, 143},  {"INT", 0.9, 130}};
  int stoppedMaking = 0;
  for (const auto& c : cases) {
    const std::string delay = std::to_string(c.fraction * inteira);
    SCOPED_TRACE(std::string(c.signal) + " after " + delay + " s");
    for (const auto& e : fs::directory_iterator(out_)) fs::remove_all(e.path());
    const std::string wrap = std::string("timeout --preserve-status -s ") + c.signal + " " + delay + " ";
    const HostRun r = RunHost("--db " + Quoted(db.string()) + " --out " + Quoted((out_ / "o").string()) + " demo", "",
                              "", wrap);
    const std::string result = ReadFile(out_ / "o" / "result.txt");
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(out_))
      if (e.path().filename() != "o") files.insert(e.path().filename().string());
    const std::string interrupted = std::string("interrupted (SIG") + c.signal + ")";
    if (r.status == c.status && !fs::exists(out_ / "o")) {
      // Ended by the signal before the run began: nothing was made.
    } else if (r.status == c.status) {
      // Told as stored when the making had finished.
      EXPECT_EQ(result, interrupted + (files.empty() ? ": nothing stored\n"
                                                     : " after storing the new database " + db.string() + "\n"));
    } else {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(result, "ok\n");
    }
    if (files.empty()) {
      stoppedMaking += r.status == c.status && fs::exists(out_ / "o");
    } else {
      EXPECT_EQ(files, whole);
    }
    const HostRun after =
        RunHost("--db " + Quoted(db.string()) + " --out " + Quoted((out_ / "o").string()) + " sql",
                "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA;\n");
    EXPECT_EQ(after.status, 0) << after.output;
    EXPECT_NE(after.output.find("\n3\n"), std::string::npos) << "the demo companies: " << after.output;
  }
  EXPECT_GT(stoppedMaking, 0) << "no signal came during a making";

  // A throw-away database goes with its interrupted run, however far it got.
  const fs::path tmp = out_ / "tmp";
  for (const char* delay : {"0.2", "0.4", "0.8"}) {
    SCOPED_TRACE(std::string("throw-away, SIGINT after ") + delay + " s");
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const HostRun r = RunHost("--out " + Quoted((out_ / "o").string()) + " demo", "", "",
                              "TMPDIR=" + Quoted(tmp.string()) + " timeout --preserve-status -s INT " + delay + " ");
    EXPECT_TRUE(r.status == 0 || r.status == 130) << r.output;
    for (const auto& e : fs::recursive_directory_iterator(tmp))
      EXPECT_EQ(e.path().filename().string().rfind("oradb-", 0), std::string::npos) << e.path();
  }
}

// Shell text before the program (RunHost's wrap): runs it in the foreground,
// its standard input a pipe that never ends (so sql waits on it), while a
// watcher beside it sends it SIGsignal once path exists. folder holds the pipe.
std::string SignalWhen(const std::string& path, const std::string& signal, const std::string& folder) {
  const std::string fifo = Quoted(folder + "/entrada.fifo");
  return "f() { rm -f " + fifo + "; mkfifo " + fifo + "; (until [ -e " + Quoted(path) +
         " ] || ! kill -0 $$ 2>/dev/null; do sleep 0.01; done; kill -" + signal + " $$) & exec 3<>" + fifo +
         "; exec \"$@\" <&3; }; f ";
}

// One exit-status rule for every command, run through the real program on
// the demo database: 0 done, 1 refused or failed with result.txt naming the
// cause, 2 a usage error of the command line (in result.txt too when --out
// came before it). transcript.txt holds what the run showed. Nothing is
// printed or stamped by a refused print.
class ExitRule : public ::testing::Test {
 protected:
  // The demo database of the cases; set up in the test itself, so a setup
  // that fails fails the test instead of skipping it.
  static void Prepara() {
    dir_ = fs::temp_directory_path() / ("host_exit_rule_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string db = "--db " + Quoted((dir_ / "demo.db").string()) + " --out " + Quoted((dir_ / "setup").string());
    ASSERT_EQ(RunHost(db + " demo").status, 0);
    // Order 2802 loses its load; the receiving order 2401 gets a processed batch
    // without boxes; supplier 2501 sends JSON files.
    ASSERT_EQ(RunHost(db + " sql",
                      "UPDATE KAVRO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 2802;\n"
                      "INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, "
                      "CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC, ORIGEM) VALUES (901, 1, 'I', 2401, 1, 'R');\n"
                      "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = 901 WHERE ID_RECEPCAO_PRODUTO = 2401;\n"
                      "UPDATE KAVRO_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = 2505 WHERE CODIGO_FORNECEDOR = 2501;\n")
                  .status,
              0);
    // A database file removed without its side files.
    ASSERT_EQ(RunHost("--db " + Quoted((dir_ / "orfao.db").string()) + " --out " + Quoted((dir_ / "setup").string()) +
                      " sql", "SELECT 1 FROM DUAL;\n").status,
              0);
    fs::remove(dir_ / "orfao.db");
    std::ofstream(dir_ / "vazio.json") << "[]\n";
    std::ofstream(dir_ / "arquivo.txt") << "not a folder\n";
    std::ofstream(dir_ / "form.txt") << "numeroDocumento=9101\n";
    std::ofstream(dir_ / "sem-numero.txt") << "edVias=2\n";
    std::ofstream(dir_ / "entrega.txt") << "CX1\r\n";
    std::ofstream(dir_ / "grande.sql") << std::string(2000000, ' ');
    std::ofstream(dir_ / "apaga.sql") << "DELETE FROM KAVRO_VEN.PEDIDO;\n";
    std::ofstream(dir_ / "vazio.sql");
    // Files that are no whole database of the system: an empty one, another
    // program's, a link to nothing; and a whole one this user may not read.
    std::ofstream(dir_ / "vazio.db");
    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "outro.db").c_str(), &outro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outro, "CREATE TABLE alheia (x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(outro);
    fs::create_symlink(dir_ / "nada.db", dir_ / "link.db");
    // A database copied without its side file of the integration tables.
    for (const char* side : {"", "-sequencias"})
      fs::copy_file(dir_ / ("demo.db" + std::string(side)), dir_ / ("sem-lado.db" + std::string(side)));
    for (const char* side : {"", "-integracao", "-sequencias"})
      fs::copy_file(dir_ / ("demo.db" + std::string(side)), dir_ / ("fechado.db" + std::string(side)));
    fs::permissions(dir_ / "fechado.db", fs::perms::none);
    std::ofstream(dir_ / "secreto.txt") << "CX1\r\n";
    fs::permissions(dir_ / "secreto.txt", fs::perms::none);
    // A script that follows the product register through the error form: a
    // warehouse typed as letters reaches it, the script closes it and goes on.
    std::ofstream(dir_ / "erro.script")
        << R"({"step": "lista", "form": "F_Produtos", "do": [{"set": "Word_Search", "text": "alcatra"}, )"
           R"({"click": "btnLocalizar"}, {"click": "B_Altera"}], "result": "Cancel"})" "\n"
           R"({"step": "detalhe", "form": "F_ProdutosDetalhe", "do": [{"set": "edtAlmoxarifado", "text": "abc"}, )"
           R"({"key": "Enter"}, {"set": "edtAlmoxarifado", "text": "10"}, {"click": "B_Sair"}]})" "\n"
           R"({"step": "erro", "form": "F_Erro", "result": "OK"})" "\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  static fs::path dir_;
};
fs::path ExitRule::dir_;

TEST_F(ExitRule, EveryCommandLineEndsByTheRule) {
  ASSERT_NO_FATAL_FAILURE(Prepara());
  const std::string d = dir_.string();
  const std::string cert = "print-cert ex_impressao_certificado_sanitario_vastori ";
  const std::string vastori = "print-entry ex_imprime_nota_entrada_vastori ";
  const std::string orfao = d + "/orfao.db";
  const std::string forms = "form F_OrdemRecebimento (TF_OrdemRecebimento) \"Ordem de Recebimento\", shown\n"
                            "form F_OrdemRecebimentoDetalhe (TF_OrdemRecebimentoDetalhe) \"Detalhe Ordem de Recebimento\", "
                            "modal\n";
  const std::string naoImpressa = "message [information] \"\" \"A nota possui mais itens que o permitido!\" buttons OK -> OK\n";
  struct Case {
    std::string args;        // after --db and --out
    int status;
    std::string result;      // result.txt starts with it; "" when the run writes none (--out unusable)
    std::string transcript;  // transcript.txt starts with it; "" for an empty one
    std::string file = {};   // a file of the output folder...
    std::optional<std::string> text = {};  // ...and its text; nullopt: the run left no such file
    std::string output = {};  // standard output and error hold it
    std::string input = {};   // standard input: this path, else an empty file
    std::string wrap = {};    // shell text before the program (RunHost)
  } cases[] = {
      {"open Ex_F_NaoHa", 1, "error: no library exports Ex_F_NaoHa", ""},
      {"print-entry ex_nao_ha 123", 1, "error: ex_nao_ha is not an entry-invoice print export", ""},
      {"print-cert ex_nao_ha --orders 2801", 1, "error: ex_nao_ha is not one of the certificate and guide exports", ""},
      {vastori + "99999", 1, "error: invoice 99999 does not exist", ""},
      {cert + "--orders 99999 --form " + d + "/form.txt", 1, "error: order 99999 does not exist", ""},
      {"import 99999 " + d + "/entrega.txt", 1, "error: receiving order 99999 does not exist", ""},
      {cert + "--orders 2801", 2,
       "error: ex_impressao_certificado_sanitario_vastori needs the certificate's number: give numeroDocumento=N", ""},
      {cert + "--orders 2801 --form " + d + "/sem-numero.txt", 2,
       "error: ex_impressao_certificado_sanitario_vastori needs the certificate's number", ""},
      {cert + "--orders 2802 --form " + d + "/form.txt", 1, "error: order 2802 has no load", ""},
      {cert + "--orders 2701,2801 --form " + d + "/form.txt", 1,
       "error: orders of two loads: order 2701 is of load 2701, order 2801 of load 2801", ""},
      {"import 2401 " + d + "/nao-ha.txt", 2, "error: the import file " + d + "/nao-ha.txt: no such file", ""},
      {"import 2401 " + d + "/entrega.txt", 1,
       "error: batch 901 is processed (its receiving consistency was generated): it takes no more files", forms},
      // Arguments: only register exports are opened, numbers are whole and in range, files are
      // regular files of bounded size.
      {"open abort", 1, "error: abort is not a register export (Ex_F_...)", ""},
      {"open LibExit --modal", 1, "error: LibExit is not a register export", ""},
      {vastori + "1e300", 2, "error: an invoice takes a whole number from 1 to", ""},
      {vastori + "nan", 2, "error: an invoice takes a whole number", ""},
      {vastori + "123 --calls 99999999999", 2, "error: --calls takes a whole number", ""},
      {vastori + "123 --calls 2.5", 2, "error: --calls takes a whole number", ""},
      {"import 1e3 " + d + "/entrega.txt", 2, "error: import's ORDER takes a whole number", ""},
      {cert + "--orders 2801 --form " + d, 2, "error: --form " + d + " is not a regular file", ""},
      {cert + "--orders 2801 --form " + d + "/form.txt --report-sql /dev/zero", 2,
       "error: --report-sql /dev/zero is not a regular file", ""},
      {cert + "--orders 2801 --form " + d + "/form.txt --report-sql " + d + "/grande.sql", 2,
       "error: --report-sql " + d + "/grande.sql holds 2000000 bytes", ""},
      {"import 2401 /dev/zero", 2, "error: the import file /dev/zero is not a regular file", ""},
      // A run that reached the error form failed, even when its script expected the form.
      {"--script " + d + "/erro.script --now '05/03/2026 14:30:00' open Ex_F_Produtos --modal", 1,
       "error: Interaction script: an error was shown: 'abc' is not a valid floating point value",
       "[step 1 \"lista\"] form F_Produtos (TF_Produtos)"},
      // A database is its three files: a new one beside another's side files is refused naming
      // them, and nothing of it is made.
      {"--db " + orfao + " demo", 1,
       "error: ORA-01501: CREATE DATABASE failed: " + orfao + " does not exist, but files of a database of that name "
       "do: " + orfao + "-integracao, " + orfao + "-sequencias; remove them or name another file\n", ""},
      // Every call aborted after its message: nothing printed, the message is the cause.
      {vastori + "130", 1,
       "error: nothing was printed (invoice 130, call 1: A nota possui mais itens que o permitido!)\n", naoImpressa,
       "130-1/result.txt", "error: A nota possui mais itens que o permitido!\n"},
      {vastori + "130 --calls 2", 1, "error: nothing was printed (invoice 130, call 1: A nota possui", naoImpressa + naoImpressa,
       "130-2/result.txt", "error: A nota possui mais itens que o permitido!\n"},
      // What does not exist is named so.
      {"layout-report 99999", 1, "error: layout 99999 does not exist\n", "", "layout-99999.pdf", std::nullopt},
      {"consistency 99999 generate", 1, "error: the receiving order 99999 does not exist\n", ""},
      {"consistency 2511 generate", 1, "error: the receiving order 2511 has no import batch\n", ""},
      {"consistency 2401 generate", 1, "error: Não Existem itens a serem importados!\n",
       "message [error] \"\" \"Não Existem itens a serem importados!\" buttons OK -> OK\n"},
      // Usage errors while the command line is read: result.txt in the --out read before them.
      {"nada", 2, "error: unknown command \"nada\"\n", ""},
      {"--bogus sql", 2, "error: unknown option --bogus\n", ""},
      {"--now '31/02/2026 10:00:00' sql", 2,
       "error: --now \"31/02/2026 10:00:00\" is not a date and time written dd/mm/yyyy hh:nn:ss\n", ""},
      {"--now", 2, "error: --now needs a value\n", ""},
      {"--help extra", 2, "error: --help goes alone: \"extra\" is not expected\n", ""},
      {"sql --help", 2, "error: sql takes only --header", ""},
      // An --out that is no folder: a usage error named plainly, and no result anywhere.
      {"--out " + d + "/arquivo.txt sql", 2, "", "", "", {}, "host_standin: --out " + d + "/arquivo.txt is not a folder\n"},
      // Standard input that cannot be read fails sql before any statement.
      {"sql", 1, "error: cannot read the statements from standard input: Is a directory\n", "", "", {}, "", d},
      // The kept files of the technical sheet are the paths it prints.
      {"technical-sheet 2001", 0, "ok\n", "", "Produto1-fiscal.pdf", {}, "fiscal     " + d + "/out/Produto1-fiscal.pdf ("},
      // A JSON file holding an empty list is stored: its file row, no box.
      {"import 2508 " + d + "/vazio.json", 0, "ok\n", forms, "", {}, "file stored\nboxes stored: 0\n"},
      // A signal ends the run with its code, saying whether its work was stored: while sql
      // waits for its statements, and while a new database is being made.
      {"sql", 130, "interrupted (SIGINT): nothing stored\n", "", "", {},
       "host_standin: interrupted (SIGINT): nothing stored", "", SignalWhen(d + "/out/transcript.txt", "INT", d)},
      {"sql", 143, "interrupted (SIGTERM): nothing stored\n", "", "", {},
       "host_standin: interrupted (SIGTERM): nothing stored", "", SignalWhen(d + "/out/transcript.txt", "TERM", d)},
      {"--db " + d + "/nova.db demo", 143, "interrupted (SIGTERM)", "", "", {}, "", "",
       SignalWhen(d + "/out", "TERM", d)},
      // Every call counts: one failing call among good ones fails the run, naming it; an
      // invoice named twice writes a folder per call.
      {vastori + "123 130", 1, "error: a call failed (invoice 130, call 1: A nota possui mais itens que o permitido!)\n",
       "printer setup [Matricial]", "123-1/result.txt", "ok\n"},
      {vastori + "123 123", 0, "ok\n", "printer setup [Matricial]", "123-2/result.txt", "ok\n"},
      // A print of the screen's header names the screen's value it lacks.
      {"print-entry ex_imprime_nota_entrada_pradomi 123", 2,
       "error: ex_imprime_nota_entrada_pradomi prints the screen's carrier: invoice 123 has none; give --carrier T\n", ""},
      // A file that cannot be read says why.
      {"import 2401 " + d + "/secreto.txt", 2,
       "error: the import file " + d + "/secreto.txt cannot be read: Permission denied", "", "", {}, "", "",
       WithoutOverride()},
      {"import 2401 " + d + "/arquivo.txt/x", 2,
       "error: the import file " + d + "/arquivo.txt/x: a part of the path is not a folder\n", ""},
      // --report-sql holds one SELECT.
      {cert + "--orders 2801 --form " + d + "/form.txt --report-sql " + d + "/apaga.sql", 2,
       "error: --report-sql " + d + "/apaga.sql holds a statement that is not a SELECT: give one SELECT\n", ""},
      {cert + "--orders 2801 --form " + d + "/form.txt --report-sql " + d + "/vazio.sql", 2,
       "error: --report-sql " + d + "/vazio.sql holds no statement: give one SELECT\n", ""},
      // A company that does not exist is refused before the register runs.
      {"closing 3301 --company 99", 1, "error: company 99 does not exist\n", ""},
      // What is no whole database of the system is refused saying why, and left as it is.
      {"--db " + d + "/vazio.db demo", 1,
       "error: ORA-01157: cannot open the database " + d + "/vazio.db: it is an empty file, not a database; remove it, "
       "or name a file that does not exist to make a new database\n", ""},
      {"--db " + d + "/outro.db demo", 1,
       "error: ORA-01157: cannot open the database " + d + "/outro.db: it is a database of another program", ""},
      {"--db " + d + "/fechado.db sql", 1,
       "error: ORA-01157: cannot open the database " + d + "/fechado.db: it cannot be read and written (Permission "
       "denied)", "", "", {}, "", "", WithoutOverride()},
      {"--db " + d + "/link.db demo", 2, "error: --db " + d + "/link.db is a symbolic link to a file that does not exist\n", ""},
      {"--db /dev/null demo", 2, "error: --db /dev/null is not a regular file\n", ""},
      {"--db " + d + "/sem-lado.db sql", 1,
       "error: ORA-01157: cannot open the database " + d + "/sem-lado.db: its side file " + d +
           "/sem-lado.db-integracao does not exist; a database is its three files together: put back the side files "
           "that came with " + d + "/sem-lado.db",
       ""},
      // Every file argument by the same rule: --script too.
      {"--script " + d + "/nao-ha.script sql", 2, "error: --script " + d + "/nao-ha.script: no such file\n", ""},
      {"--script " + d + " sql", 2, "error: --script " + d + " is not a regular file\n", ""},
      {"--script " + d + "/secreto.txt sql", 2,
       "error: --script " + d + "/secreto.txt cannot be read: Permission denied", "", "", {}, "", "",
       WithoutOverride()},
      // A client or carrier given for the screen must exist.
      {vastori + "123 --carrier 99999", 2, "error: --carrier 99999: no carrier has that code\n", ""},
      {vastori + "123 --client 99999", 2, "error: --client 99999: no client has that code\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path out = dir_ / "out";
    fs::remove_all(out);
    const HostRun r =
        RunHost("--db " + Quoted(d + "/demo.db") + " --out " + Quoted(out.string()) + " " + c.args, "", c.input, c.wrap);
    EXPECT_EQ(r.status, c.status) << r.output;
    if (c.status == 2) {
      EXPECT_NE(r.output.find("usage: host_standin"), std::string::npos) << r.output;
    }
    if (c.result.empty()) {
      EXPECT_FALSE(fs::exists(out / "result.txt"));
      EXPECT_FALSE(fs::exists(out / "transcript.txt"));
    } else {
      EXPECT_EQ(ReadFile(out / "result.txt").rfind(c.result, 0), 0u) << ReadFile(out / "result.txt");
      ASSERT_TRUE(fs::exists(out / "transcript.txt"));
      const std::string transcript = ReadFile(out / "transcript.txt");
      if (c.transcript.empty()) {
        EXPECT_EQ(transcript, "");
      } else {
        EXPECT_EQ(transcript.rfind(c.transcript, 0), 0u) << transcript;
      }
    }
    if (!c.file.empty()) {
      if (!c.text) {
        EXPECT_EQ(fs::exists(out / c.file), c.status == 0) << c.file;
      } else {
        EXPECT_EQ(ReadFile(out / c.file), *c.text) << c.file;
      }
    }
    if (!c.output.empty()) {
      EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
    }
  }
  // The refused database made nothing: the side files are there as they were, and no database file.
  EXPECT_FALSE(fs::exists(orfao));
  EXPECT_TRUE(fs::exists(orfao + "-integracao"));
  EXPECT_TRUE(fs::exists(orfao + "-sequencias"));
  // The files refused as databases are as they were, and nothing was made beside them.
  EXPECT_EQ(fs::file_size(dir_ / "vazio.db"), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "nada.db"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.db"));
  for (const char* refused : {"vazio.db", "outro.db", "link.db", "sem-lado.db"})
    EXPECT_FALSE(fs::exists(dir_ / (refused + std::string("-integracao")))) << refused;

  // No refused print stamped a lot.
  const HostRun lotes = RunHost("--db " + Quoted(d + "/demo.db") + " --out " + Quoted((dir_ / "lots").string()) + " sql",
                                "SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO IS NOT NULL;\n");
  EXPECT_NE(lotes.output.find("\n0\n"), std::string::npos) << lotes.output;

  // A --db in a folder that does not exist is named.
  const fs::path out = dir_ / "out";
  fs::remove_all(out);
  const HostRun semPasta = RunHost("--db " + Quoted(d + "/nao-ha/x.db") + " --out " + Quoted(out.string()) + " sql",
                                   "SELECT 1 FROM DUAL;\n");
  EXPECT_EQ(semPasta.status, 2) << semPasta.output;
  EXPECT_EQ(ReadFile(out / "result.txt"), "error: --db " + d + "/nao-ha/x.db: the folder " + d + "/nao-ha does not exist\n");
}

}  // namespace
