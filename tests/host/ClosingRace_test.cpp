// Several closings (and undos) of one receiving order at once, each a
// host_standin process on one database file, as people in two or three
// offices would click the order's button together. The test holds the order's
// row lock from a session of its own while the processes open the order and
// click, so every one of them has read the order before any can store; then
// it lets them go. One stores the whole closing (each expected box received
// once, with its entry lot and log row), the others are refused and store
// nothing; the same for the undo.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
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
    fs::path out;                                                      // its output folder
    std::shared_ptr<std::atomic<bool>> fim = std::make_shared<std::atomic<bool>>(false);  // the process ended
    int saida = -1;
    std::string texto;   // stdout, stderr and the transcript
    std::string result;  // result.txt
  };

  //! Runs n `closing 3301` processes at once with the script for pergunta
  //! while the order's row is locked by a session of this test; the lock is
  //! let go once every process has had time to open the order and click.
  std::vector<Corrida> Juntos(int n, const std::string& pergunta, int rodada) {
    auto servidor = Servidor();
    auto trava = servidor->OpenSession("KAVRO");
    Trava(*trava);
    std::vector<Corrida> corridas(static_cast<size_t>(n));
    std::vector<std::thread> processos;
    for (int i = 0; i < n; ++i)
      processos.push_back(
          Inicia(pergunta, "r" + std::to_string(rodada) + "_" + std::to_string(i), corridas[static_cast<size_t>(i)]));
    for (const Corrida& c : corridas) EsperaResposta(c);
    trava->Rollback();
    for (std::thread& t : processos) t.join();
    return corridas;
  }

  //! Waits until c's process has answered its question (its transcript, written
  //! as it goes, shows the answer: it has read the order and is about to
  //! store, or waits on the row lock) or has ended. The wait follows the
  //! process rather than a clock, so a slow build (the sanitizers') races
  //! as a fast one does.
  static void EsperaResposta(const Corrida& c) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!c.fim->load() && std::chrono::steady_clock::now() < limite) {
      if (Arquivo(c.out / "transcript.txt").find("buttons Yes, No -> Yes") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The answer is written just before the closing's transaction asks for the row.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  std::unique_ptr<oradb::Server> Servidor() {
    oradb::ServerOptions opcoes;
    opcoes.path = (dir_ / "demo.db").string();
    return schema::AbreServidor(opcoes);
  }

  //! Opens a transaction on sessao holding order 3301's row lock.
  static void Trava(oradb::Session& sessao) {
    sessao.StartTransaction();
    sessao.Execute("SELECT ID_RECEPCAO_PRODUTO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301 "
                   "FOR UPDATE");
  }

  //! Starts `closing 3301` with the script answering pergunta, its output
  //! under nome; c holds what it printed once the thread is joined.
  std::thread Inicia(const std::string& pergunta, const std::string& nome, Corrida& c) {
    const fs::path script = dir_ / (nome + ".jsonl");
    std::ofstream(script) << Script(pergunta);
    c.out = dir_ / nome;
    return std::thread([this, script, out = dir_ / nome, &c] {
      const std::string cmd = std::string(HOST_STANDIN_PATH) + " --db " + (dir_ / "demo.db").string() + " --out " +
                              out.string() + " --script " + script.string() + " closing 3301 > " + out.string() +
                              ".txt 2>&1";
      const int raw = std::system(cmd.c_str());
      c.saida = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      c.texto = Arquivo(out.string() + ".txt") + Arquivo(out / "transcript.txt");
      c.result = Arquivo(out / "result.txt");
      c.fim->store(true);
    });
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

  //! Three expected boxes of order 3301's invoice, as an import writes them.
  void CaixasEsperadas() {
    ASSERT_EQ(Host("sql",
                   "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                   "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9001, 3301, '1', 2401, 'T1', 20, 1);\n"
                   "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                   "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9002, 3301, '1', 2402, 'T2', 30, 2);\n"
                   "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                   "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9003, 3301, '1', 2401, 'T3', 25, 1);\n"),
              0)
        << Saida();
  }

  //! Who stored and who was refused, with what the refused ones were told.
  static void Confere(const std::vector<const Corrida*>& corridas, int feitasEsperadas, const std::string& recusa) {
    int feitas = 0, recusadas = 0;
    for (const Corrida* c : corridas) {
      if (c->saida == 0 && c->result.rfind("ok", 0) == 0) ++feitas;
      else if (c->texto.find(recusa) != std::string::npos) ++recusadas;
      else ADD_FAILURE() << "neither stored nor refused:\n" << c->texto;
    }
    EXPECT_EQ(feitas, feitasEsperadas);
    EXPECT_EQ(recusadas, static_cast<int>(corridas.size()) - feitasEsperadas);
  }
  static void Confere(const std::vector<Corrida>& corridas, const std::string& recusa) {
    std::vector<const Corrida*> todas;
    for (const Corrida& c : corridas) todas.push_back(&c);
    Confere(todas, 1, recusa);
  }

  static constexpr const char* kCaixas = "SELECT COUNT(*) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301";
  static constexpr const char* kNumeros =
      "SELECT COUNT(DISTINCT NUMERO_CAIXA) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301";
  static constexpr const char* kLotes =
      "SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA L, KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE "
      "I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO AND I.ID_RECEPCAO_PRODUTO = 3301";
  static constexpr const char* kLogs =
      "SELECT COUNT(*) FROM KAVRO.LOG_LEITURA_ETIQUETA WHERE PROCESSO = 'RECEPCAO' AND CHAVE = '3301'";
  static constexpr const char* kEncerrada =
      "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301 AND LIBERADA_RECEPCAO = 1 "
      "AND DATA_LIBERACAO_RECEPCAO IS NOT NULL AND DATA_ENCERRAMENTO IS NOT NULL";
  static constexpr const char* kAberta =
      "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301 AND LIBERADA_RECEPCAO = 0 "
      "AND DATA_LIBERACAO_RECEPCAO IS NULL AND DATA_ENCERRAMENTO IS NULL";
};

TEST_F(ClosingRace, OneOfTwoOrThreeClosingsStoresEachBoxOnceTheOthersAreRefused) {
  CaixasEsperadas();
  const std::string caixas = kCaixas, numeros = kNumeros, lotes = kLotes, logs = kLogs, encerrada = kEncerrada,
                    aberta = kAberta;
  auto confere = [](const std::vector<Corrida>& corridas, const std::string& recusa) { Confere(corridas, recusa); };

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

// A closing that read the order open and an undo that read it closed (another
// session closed it in between), both clicked before either could store:
// whichever goes first, the order ends in one whole state. The undo first:
// the closing finds the order open again and closes it. The closing first:
// it finds the order closed and is refused, and the undo opens it.
TEST_F(ClosingRace, AClosingAndAnUndoAtOnceEndInOneWholeState) {
  CaixasEsperadas();
  for (int rodada = 0; rodada < 3; ++rodada) {
    SCOPED_TRACE("round " + std::to_string(rodada));
    Corrida fecha, desfaz;
    std::thread f, d;
    {
      auto servidor = Servidor();
      auto outra = servidor->OpenSession("KAVRO");
      Trava(*outra);
      f = Inicia(kPerguntaEncerrar, "f" + std::to_string(rodada), fecha);
      EsperaResposta(fecha);
      // The other session closes the order, as the closing does, and locks it again at once.
      outra->Execute(
          "INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
          "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, NUMERO_NOTA_ENTRADA) SELECT 9100 + "
          "ID_CONSISTENCIA_ITEM_RECEPCAO - 9000, 3301, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, 3301 "
          "FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_DOCUMENTO = 3301");
      outra->Execute(
          "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 1, DATA_LIBERACAO_RECEPCAO = SYSDATE, "
          "USUARIO_LIBERACAO_RECEPCAO = USER, DATA_ENCERRAMENTO = SYSDATE, USUARIO_ENCERRAMENTO = USER "
          "WHERE ID_RECEPCAO_PRODUTO = 3301");
      outra->Commit();
      Trava(*outra);
      d = Inicia(kPerguntaDesfazer, "d" + std::to_string(rodada), desfaz);
      EsperaResposta(desfaz);
      outra->Rollback();
      f.join();
      d.join();
    }
    Confere({&desfaz}, 1, "O encerramento da recepção já foi desfeito em outra sessão");
    const bool fechou = fecha.saida == 0 && fecha.result.rfind("ok", 0) == 0;
    if (!fechou) Confere({&fecha}, 0, "A recepção já foi encerrada em outra sessão");
    EXPECT_EQ(Conta(kCaixas), fechou ? 3 : 0);
    EXPECT_EQ(Conta(kNumeros), fechou ? 3 : 0);
    EXPECT_EQ(Conta(kLotes), fechou ? 3 : 0);
    EXPECT_EQ(Conta(fechou ? kEncerrada : kAberta), 1);
    if (HasFailure()) {
      ASSERT_EQ(Host("sql",
                     "SELECT LIBERADA_RECEPCAO, DATA_LIBERACAO_RECEPCAO, USUARIO_LIBERACAO_RECEPCAO, DATA_ENCERRAMENTO, "
                     "USUARIO_ENCERRAMENTO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301;\n"
                     "SELECT ID_ITEM_RECEPCAO_PRODUTO, NUMERO_CAIXA FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO "
                     "WHERE ID_RECEPCAO_PRODUTO = 3301;\n"),
                0);
      ADD_FAILURE() << "the order as stored:\n"
                    << Saida() << "\nthe closing (exit " << fecha.saida << ", " << fecha.result << "):\n"
                    << fecha.texto << "\nthe undo (exit " << desfaz.saida << ", " << desfaz.result << "):\n"
                    << desfaz.texto;
      return;
    }
    // Back to open for the next round.
    ASSERT_EQ(Host("sql",
                   "DELETE FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301;\n"
                   "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 0, DATA_LIBERACAO_RECEPCAO = NULL, "
                   "USUARIO_LIBERACAO_RECEPCAO = NULL, DATA_ENCERRAMENTO = NULL, USUARIO_ENCERRAMENTO = NULL "
                   "WHERE ID_RECEPCAO_PRODUTO = 3301;\n"),
              0)
        << Saida();
  }
}

}  // namespace
