// closing, run on the demo database as a person closes a receiving order from
// the office and undoes the closing, each through the order's button under a
// script: the counts it prints, and the session's company it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ClosingCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("closing_command_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(Host("demo"), 0) << Saida();
  }
  void TearDown() override { fs::remove_all(dir_); }

  //! Exit status of host_standin --db demo.db [--script FILE] COMMAND, with stdin from entrada when given.
  int Host(const std::string& comando, const std::string& entrada = {}, const std::string& script = {}) {
    std::string cmd = std::string(HOST_STANDIN_PATH) + " --db " + (dir_ / "demo.db").string() + " --out " +
                      (dir_ / "out").string();
    if (!script.empty()) {
      std::ofstream(dir_ / "script.jsonl") << script;
      cmd += " --script " + (dir_ / "script.jsonl").string();
    }
    cmd += " " + comando;
    if (!entrada.empty()) {
      std::ofstream(dir_ / "stdin.txt") << entrada;
      cmd += " < " + (dir_ / "stdin.txt").string();
    }
    cmd += " > " + (dir_ / "stdout.txt").string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Saida() const {
    std::ifstream f(dir_ / "stdout.txt");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  //! The order 3301's steps: the list on company 1 and the order's day, the
  //! order's button clicked, the question answered Yes.
  static std::string Script(const std::string& pergunta) {
    return "{\"step\": \"lista\", \"form\": \"F_OrdemRecebimento\", \"do\": [{\"choose\": \"cbEmpresas\", \"index\": 0}, "
           "{\"set\": \"EdtDataInicio\", \"text\": \"21/12/2026\"}, {\"set\": \"EdtDataFinal\", \"text\": "
           "\"21/12/2026\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", \"index\": 1}, "
           "{\"click\": \"B_Altera\"}]}\n"
           "{\"step\": \"ordem\", \"form\": \"F_OrdemRecebimentoDetalhe\", \"do\": [{\"click\": "
           "\"B_EncerrarRecepcao\"}]}\n"
           "{\"step\": \"pergunta\", \"question\": \"" +
           pergunta + "\", \"answer\": \"Yes\"}\n";
  }
  fs::path dir_;
};

TEST_F(ClosingCommand, ClosesAndUndoesGivingTheSessionItsCompanyBack) {
  // Two expected boxes of order 3301's invoice, as an import writes them.
  ASSERT_EQ(Host("sql",
                 "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                 "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9001, 3301, '1', 2401, 'T1', 20, 1);\n"
                 "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                 "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9002, 3301, '1', 2402, 'T2', 30, 2);\n"),
            0)
      << Saida();
  ASSERT_EQ(Host("closing 3301", {}, Script("Confirma o Encerramento para da Recepção?")), 0) << Saida();
  EXPECT_NE(Saida().find("received boxes of order 3301: 2\ntheir entry lots: 2\nlabel-reading log rows of the order: 2"),
            std::string::npos)
      << Saida();
  ASSERT_EQ(Host("closing 3301 --company 2", {}, Script("Deseja \\\"desfazer\\\" o Encerramento da Recepção?")), 0)
      << Saida();
  EXPECT_NE(Saida().find("session company before: 2\nsession company after: 2\nreceived boxes of order 3301: 0\n"),
            std::string::npos)
      << Saida();
}

TEST_F(ClosingCommand, RefusesAnUnknownOrderAndBadArguments) {
  EXPECT_EQ(Host("closing 99999"), 1) << Saida();
  EXPECT_EQ(Host("closing"), 2) << Saida();
  EXPECT_EQ(Host("closing 3301 --company x"), 2) << Saida();
}

}  // namespace
