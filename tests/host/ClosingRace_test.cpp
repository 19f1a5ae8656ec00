// Several closings (and undos) of one receiving order at once, each a
// host_standin process on one database file, as people in two or three
// offices would click the order's button together. The test holds the order's
// row lock from a session of its own while the processes open the order and
// click, so every one of them has read the order before any can store; then
// it lets them go. One stores the whole closing (each expected box received
// once, with its entry lot and log row), the others are refused and store
// nothing; the same for the undo.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/HostDemoFixture.h"

namespace {

namespace fs = std::filesystem;

const char* const kPerguntaEncerrar = "Confirma o Encerramento para da Recepção?";
const char* const kPerguntaDesfazer = "Deseja \\\"desfazer\\\" o Encerramento da Recepção?";

class ClosingRace : public testsupport::DemoNoHost {
 protected:
  ClosingRace() : DemoNoHost("closing_race_") {}

  static std::string Script(const std::string& pergunta) {
    return "{\"step\": \"lista\", \"form\": \"F_OrdemRecebimento\", \"do\": [{\"choose\": \"cbEmpresas\", \"index\": "
           "0}, {\"set\": \"EdtDataInicio\", \"text\": \"21/12/2026\"}, {\"set\": \"EdtDataFinal\", \"text\": "
           "\"21/12/2026\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", \"index\": 1}, "
           "{\"click\": \"B_Altera\"}]}\n"
           "{\"step\": \"ordem\", \"form\": \"F_OrdemRecebimentoDetalhe\", \"do\": [{\"click\": "
           "\"B_EncerrarRecepcao\"}]}\n"
           "{\"step\": \"pergunta\", \"question\": \"" +
           pergunta + "\", \"answer\": \"Yes\"}\n";
  }

  //! What one process printed and its result file.
  struct Corrida {
    int saida = -1;
    std::string texto;   // stdout, stderr and the transcript
    std::string result;  // result.txt
  };

  //! Runs n `closing 3301` processes at once with the script for pergunta
  //! while the order's row is locked by a session of this test; the lock is
  //! let go once every process has had time to open the order and click.
  std::vector<Corrida> Juntos(int n, const std::string& pergunta, int rodada) {
    std::ofstream(dir_ / "race.jsonl") << Script(pergunta);
    oradb::ServerOptions opcoes;
    opcoes.path = (dir_ / "demo.db").string();
    auto servidor = schema::AbreServidor(opcoes);
    auto trava = servidor->OpenSession("KAVRO");
    trava->StartTransaction();
    trava->Execute("SELECT ID_RECEPCAO_PRODUTO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301 "
                   "FOR UPDATE");

    std::vector<Corrida> corridas(static_cast<size_t>(n));
    std::vector<std::thread> processos;
    for (int i = 0; i < n; ++i) {
      const fs::path out = dir_ / ("r" + std::to_string(rodada) + "_" + std::to_string(i));
      processos.emplace_back([this, out, &c = corridas[static_cast<size_t>(i)]] {
        const std::string cmd = std::string(HOST_STANDIN_PATH) + " --db " + (dir_ / "demo.db").string() +
                                " --out " + out.string() + " --script " + (dir_ / "race.jsonl").string() +
                                " closing 3301 > " + out.string() + ".txt 2>&1";
        const int raw = std::system(cmd.c_str());
        c.saida = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    trava->Rollback();
    for (std::thread& t : processos) t.join();
    for (int i = 0; i < n; ++i) {
      const fs::path out = dir_ / ("r" + std::to_string(rodada) + "_" + std::to_string(i));
      Corrida& c = corridas[static_cast<size_t>(i)];
      c.texto = Arquivo(out.string() + ".txt") + Arquivo(out / "transcript.txt");
      c.result = Arquivo(out / "result.txt");
    }
    return corridas;
  }

  int64_t Conta(const std::string& sql) {
    EXPECT_EQ(Host("sql", sql + ";\n"), 0) << Saida();
    // The shell prints the value alone on its line.
    const std::string s = Saida();
    const size_t fim = s.find_last_not_of(" \r\n");
    const size_t inicio = s.find_last_of('\n', fim);
    return std::stoll(s.substr(inicio == std::string::npos ? 0 : inicio + 1, fim + 1));
  }

  static std::string Arquivo(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(ClosingRace, OneOfTwoOrThreeClosingsStoresEachBoxOnceTheOthersAreRefused) {
  ASSERT_EQ(Host("sql",
                 "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                 "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9001, 3301, '1', 2401, 'T1', 20, 1);\n"
                 "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                 "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9002, 3301, '1', 2402, 'T2', 30, 2);\n"
                 "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                 "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9003, 3301, '1', 2401, 'T3', 25, 1);\n"),
            0)
      << Saida();
  const std::string caixas = "SELECT COUNT(*) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301";
  const std::string numeros =
      "SELECT COUNT(DISTINCT NUMERO_CAIXA) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301";
  const std::string lotes =
      "SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA L, KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE "
      "I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO AND I.ID_RECEPCAO_PRODUTO = 3301";
  const std::string logs =
      "SELECT COUNT(*) FROM KAVRO.LOG_LEITURA_ETIQUETA WHERE PROCESSO = 'RECEPCAO' AND CHAVE = '3301'";
  const std::string encerrada =
      "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301 AND LIBERADA_RECEPCAO = 1 "
      "AND DATA_LIBERACAO_RECEPCAO IS NOT NULL AND DATA_ENCERRAMENTO IS NOT NULL";
  const std::string aberta =
      "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301 AND LIBERADA_RECEPCAO = 0 "
      "AND DATA_LIBERACAO_RECEPCAO IS NULL AND DATA_ENCERRAMENTO IS NULL";

  // Who stored and who was refused, with what the refused ones were told.
  auto confere = [](const std::vector<Corrida>& corridas, const std::string& recusa) {
    int feitas = 0, recusadas = 0;
    for (const Corrida& c : corridas) {
      if (c.saida == 0 && c.result.rfind("ok", 0) == 0) ++feitas;
      else if (c.texto.find(recusa) != std::string::npos) ++recusadas;
      else ADD_FAILURE() << "neither stored nor refused:\n" << c.texto;
    }
    EXPECT_EQ(feitas, 1);
    EXPECT_EQ(recusadas, static_cast<int>(corridas.size()) - 1);
  };

  int rodada = 0;
  for (int n : {2, 2, 3, 3}) {
    SCOPED_TRACE(std::to_string(n) + " at once, round " + std::to_string(rodada));
    confere(Juntos(n, kPerguntaEncerrar, rodada++), "A recepção já foi encerrada em outra sessão");
    EXPECT_EQ(Conta(caixas), 3);
    EXPECT_EQ(Conta(numeros), 3);
    EXPECT_EQ(Conta(lotes), 3);
    EXPECT_EQ(Conta(logs), 3);
    EXPECT_EQ(Conta(encerrada), 1);

    confere(Juntos(n, kPerguntaDesfazer, rodada++), "O encerramento da recepção já foi desfeito em outra sessão");
    EXPECT_EQ(Conta(caixas), 0);
    EXPECT_EQ(Conta(lotes), 0);
    EXPECT_EQ(Conta(aberta), 1);
    // The log keeps what was read; the next closing adds its own rows.
    ASSERT_EQ(Host("sql", "DELETE FROM KAVRO.LOG_LEITURA_ETIQUETA WHERE CHAVE = '3301';\n"), 0) << Saida();
  }
}

}  // namespace
