// print-entry, run as a person runs it: the host stand-in loads supplypatch,
// opens the demo invoices on its entry-invoice form and calls the export
// through its RDprint component; each call's files are read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PrintEntryCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("print_entry_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  //! Exit status of host_standin --db demo.db --out out print-entry args.
  int PrintEntry(const std::string& args, const std::string& out = "out") {
    return Run("print-entry " + args, out);
  }
  //! Exit status of host_standin --db demo.db --out out command (a statement given to sql on stdin).
  int Run(const std::string& command, const std::string& out = "out", const std::string& sql = "") {
    const std::string input = sql.empty() ? "" : "echo \"" + sql + "\" | ";
    const std::string cmd = input + std::string(HOST_STANDIN_PATH) + " --db " + (dir_ / "demo.db").string() +
                            " --out " + (dir_ / out).string() + " " + command + " > " +
                            (dir_ / "stdout.txt").string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Read(const std::string& name) const {
    std::ifstream f(dir_ / "out" / name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(PrintEntryCommand, PrintsEachCallOfEachInvoice) {
  ASSERT_EQ(PrintEntry("ex_imprime_nota_entrada_vastori 123 124 --calls 2"), 0) << Read("../stdout.txt");
  EXPECT_EQ(Read("result.txt"), "ok\n");
  EXPECT_EQ(Read("123-1/result.txt"), "ok\n");
  EXPECT_EQ(Read("123-2/result.txt"), "ok\n");
  // Company 4 prints on its branch form, then the silent abort.
  EXPECT_EQ(Read("124-1/result.txt"), "abort\n");
  const std::string pagina = Read("123-1/page-001.txt");
  EXPECT_NE(pagina.find("\n 00000123 - Açougue São João"), std::string::npos) << pagina;
  EXPECT_NE(Read("124-2/page-001.txt").find("004520"), std::string::npos);
  EXPECT_TRUE(fs::file_size(dir_ / "out" / "123-1" / "report.pdf") > 0);
  EXPECT_EQ(Read("123-1/screen.txt"), "nota_entrada=123\nupdates pending=no\n");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "spool" / "Matricial" / "000004-RDprint.prn"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "124-2" / "messages.txt"));
}

// The printer dialog of the first call is cancelled: nothing printed; the next
// call shows no dialog and prints.
TEST_F(PrintEntryCommand, CancelSetupPrintsNothingAndAsksNoMore) {
  ASSERT_EQ(PrintEntry("ex_imprime_nota_entrada_vastori 123 --calls 2 --cancel-setup 1"), 0) << Read("../stdout.txt");
  EXPECT_EQ(Read("123-1/result.txt"), "ok\n");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "123-1" / "page-001.txt"));
  EXPECT_NE(Read("123-1/messages.txt").find("printer setup"), std::string::npos) << Read("123-1/messages.txt");
  EXPECT_NE(Read("123-1/messages.txt").find("-> cancel"), std::string::npos);
  EXPECT_EQ(Read("123-2/messages.txt"), "");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "123-2" / "page-001.txt"));
}

// An own-issued invoice: the first call issues the number, which the screen
// shows with nothing pending; the second prints the same pages. A company
// without a number table is named in the error, with no page and nothing written.
TEST_F(PrintEntryCommand, LumbravaIssuesTheNumberOnce) {
  ASSERT_EQ(PrintEntry("ex_imprime_nota_entrada_lumbrava 130 --calls 2"), 0) << Read("../stdout.txt");
  EXPECT_EQ(Read("130-1/result.txt"), "ok\n");
  EXPECT_EQ(Read("130-1/screen.txt"), "nota_entrada=4521\nupdates pending=no\n");
  EXPECT_EQ(Read("130-1/page-002.txt"), Read("130-2/page-002.txt"));
  EXPECT_NE(Read("130-1/page-001.txt").find("4521"), std::string::npos);

  ASSERT_EQ(Run("sql", "sql", "UPDATE KAVRO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 77, USO_INTERNO = NULL,"
                              " NOTA_ENTRADA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 130;"),
            0);
  EXPECT_EQ(PrintEntry("ex_imprime_nota_entrada_lumbrava 130", "semnumero"), 1);
  std::ifstream f(dir_ / "semnumero" / "130-1" / "result.txt");
  std::string resultado((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(resultado.find("error: A empresa 77"), std::string::npos) << resultado;
  EXPECT_FALSE(fs::exists(dir_ / "semnumero" / "130-1" / "page-001.txt"));
  std::ifstream t(dir_ / "semnumero" / "130-1" / "screen.txt");
  std::string tela((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
  EXPECT_EQ(tela, "nota_entrada=null\nupdates pending=no\n");
}

// --cancel-setup K counts the printer dialogs of the run: Quibra's first call
// shows two (after opening its report and at its end), so K = 2 cancels that
// call's end dialog (nothing printed); the second call shows one and prints.
TEST_F(PrintEntryCommand, CancelSetupCountsTheDialogs) {
  ASSERT_EQ(PrintEntry("ex_imprime_nota_entrada_quibra 123 --calls 2 --cancel-setup 2"), 0) << Read("../stdout.txt");
  const std::string primeira = Read("123-1/messages.txt");
  EXPECT_NE(primeira.find("\"printer dialog 1\"] printer setup"), std::string::npos) << primeira;
  EXPECT_NE(primeira.find("\"printer dialog 2, cancelled\"] printer setup [Matricial] -> cancel"), std::string::npos)
      << primeira;
  EXPECT_EQ(Read("123-1/result.txt"), "ok\n");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "123-1" / "page-001.txt"));
  const std::string segunda = Read("123-2/messages.txt");
  EXPECT_NE(segunda.find("\"printer dialog 3\"] printer setup"), std::string::npos) << segunda;
  EXPECT_EQ(segunda.find("printer dialog 4"), std::string::npos) << segunda;
  EXPECT_TRUE(fs::exists(dir_ / "out" / "123-2" / "page-001.txt"));
}

// Tavelmo issues the number of its own invoice at the first print, with the
// screen's carrier; the screen shows it, and the carrier typed on the screen
// stays pending for the host's own save.
TEST_F(PrintEntryCommand, TavelmoIssuesTheNumber) {
  ASSERT_EQ(PrintEntry("ex_imprime_nota_entrada_tavelmo 133 --carrier 2"), 0) << Read("../stdout.txt");
  EXPECT_EQ(Read("133-1/result.txt"), "ok\n");
  EXPECT_EQ(Read("133-1/screen.txt"), "nota_entrada=4521\nupdates pending=yes\n");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "133-1" / "page-003.txt"));
  EXPECT_NE(Read("133-1/page-003.txt").find("Transportes"), std::string::npos);
}

TEST_F(PrintEntryCommand, RefusesAnUnknownExportAndABadCommandLine) {
  for (const char* linha : {"ex_imprime_nota_entrada_vastori", "ex_imprime_nota_entrada_vastori 123 --calls x",
                            "ex_imprime_nota_entrada_vastori 123 --cancel-setup 0"})
    EXPECT_EQ(PrintEntry(linha), 2) << linha;
  // Other symbols of the library take other arguments: never called, refused as an export it lacks.
  for (const char* linha : {"Ex_F_Produtos 123", "LibExit 123", "ex_imprime_nota_entrada_nenhuma 123"}) {
    EXPECT_EQ(PrintEntry(linha), 1) << linha;
    EXPECT_NE(Read("result.txt").find("is not an entry-invoice print export"), std::string::npos) << Read("result.txt");
  }
}

}  // namespace
