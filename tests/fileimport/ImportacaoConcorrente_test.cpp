// Imports that meet each other or a hostile file: two workstations importing
// the same box at once, a file whose one line is 10 MB long, and two
// generations of one batch's receiving consistency at once under a short
// lock timeout.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "fileimport/ConsistenciaRecepcao.h"
#include "fileimport/ImportacaoArquivo.h"
#include "fileimport/LinhaVostrale.h"
#include "platform/core/Env.h"
#include "support/ImportacaoFixture.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

namespace fs = std::filesystem;
using namespace linhavostrale;

class ImportacaoConcorrente : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace importacaoteste;
    for (const char* sql : {kLayoutVostrale, kFornecedorRioClaro}) db_.Exec(sql);
    for (const char* sql : kMaterialRioClaro) db_.Exec(sql);
    db_.Exec(kLoteSete);
    db_.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (8, 1, 'P', 2401, 1)");
  }

  std::string Arquivo(const std::string& nome, const std::string& conteudo) { return pasta_.Bytes(nome, conteudo); }
  //! One import on session s into batch lote, without any box shown.
  static bool Importa(oradb::Session& s, int64_t lote, const std::string& caminho, std::string* falha = nullptr,
                      std::vector<fileimport::Inconsistencia>* linhas = nullptr) {
    fileimport::ImportacaoArquivo imp(s, fileimport::LoteImportacao{lote, 1, 2401, 1, "", ""}, caminho);
    imp.Avisos().erro = [](const std::string&, const std::string&) {};
    const bool ok = imp.ImportaArquivo(1);
    if (falha) *falha = imp.Falha();
    if (linhas) *linhas = imp.Inconsistencias();
    return ok;
  }
  int64_t Conta(const char* sql) { return db_.Scalar(sql).AsInt64(); }

  testsupport::StandInDb db_;
  importacaoteste::PastaTemporaria pasta_{"fileimport-conc-"};
};

TEST_F(ImportacaoConcorrente, TwoWorkstationsImportingOneBoxAtOnceStoreItOnce) {
  // Each workstation has its own session and its own batch; both files hold box CX1.
  const std::string a = Arquivo("a.txt", Linha({.caixa = "CX1"}) + "\r\n" + Linha({.caixa = "CX2"}) + "\r\n");
  const std::string b = Arquivo("b.txt", Linha({.caixa = "CX3"}) + "\r\n" + Linha({.caixa = "CX1"}) + "\r\n");
  for (int rodada = 0; rodada < 5; ++rodada) {
    SCOPED_TRACE(rodada);
    auto s1 = db_.Server().OpenSession("KAVRO_TESTE");
    auto s2 = db_.Server().OpenSession("KAVRO_TESTE");
    bool ok1 = false, ok2 = false;
    std::thread t1([&] { ok1 = Importa(*s1, 7, a); });
    std::thread t2([&] { ok2 = Importa(*s2, 8, b); });
    t1.join();
    t2.join();
    EXPECT_NE(ok1, ok2) << "exactly one of the two files is stored";
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM WHERE NUMERO_CAIXA = 'CX1'"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 1);
    db_.Exec("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
    db_.Exec("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
  }
}

TEST_F(ImportacaoConcorrente, ATenMegabyteLineIsRefusedWithItsRowAndNothingStored) {
  std::string linha = Linha({.caixa = "CX1"});
  linha.resize(10 * 1024 * 1024, 'X');
  for (const std::string& conteudo : {linha, Linha({.caixa = "CX2"}) + "\r\n" + linha + "\r\n"}) {
    std::string falha;
    std::vector<fileimport::Inconsistencia> linhas;
    EXPECT_FALSE(Importa(db_.Session(), 7, Arquivo("enorme.txt", conteudo), &falha, &linhas));
    EXPECT_FALSE(falha.empty());
    ASSERT_FALSE(linhas.empty()) << falha;
    EXPECT_LE(linhas.back().conteudo.size(), 30u) << "the grid keeps its widths";
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
    EXPECT_EQ(db_.Scalar("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 7").AsString(), "D");
  }
}

// The setting PATCHES_DB_LOCK_TIMEOUT at 1 s, for a database opened while it is installed.
class EsperaDeUmSegundo : public core::EnvWrapper {
 public:
  EsperaDeUmSegundo() : EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == "PATCHES_DB_LOCK_TIMEOUT") return "1";
    return EnvWrapper::GetEnv(name);
  }
};

// Batch 7 with three imported boxes, on a database whose statements give up
// after waiting 1 s for another session's write.
class GeracoesConcorrentes : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace importacaoteste;
    for (const char* sql : {kLayoutVostrale, kFornecedorRioClaro, kLoteSete}) db_.Exec(sql);
    for (const char* sql : kMaterialRioClaro) db_.Exec(sql);
    for (const char* sql : kIntegracaoRioClaro) db_.Exec(sql);
    db_.Exec("INSERT INTO KAVRO_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, ESPECIE_RELACIONADA) "
             "VALUES (61, 'Recepção', 'REC')");
    db_.Exec("INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA, RECEPCAO_IMPORTACAO_PRODUTO) VALUES (1, 61)");
    fileimport::ImportacaoArquivo imp(
        db_.Session(), fileimport::LoteImportacao{7, 1, 2401, 1, "", ""},
        pasta_.Arquivo("entrega.txt", {Linha({.caixa = "CX1"}), Linha({.caixa = "CX2"}), Linha({.caixa = "CX3"})}));
    ASSERT_TRUE(imp.ImportaArquivo(1)) << imp.Falha();
  }
  int64_t Conta(const char* sql) { return db_.Scalar(sql).AsInt64(); }

  EsperaDeUmSegundo espera_;
  core::ScopedEnv ambiente_{espera_};
  testsupport::StandInDb db_;
  testsupport::ScriptedInteraction ui_;
  importacaoteste::PastaTemporaria pasta_{"fileimport-geracoes-"};
};

// The first generation holds the write lock past the second's 1 s wait (its
// commit is held back 1.2 s to 1.5 s): the second gives up, and its failure
// path must not turn the batch the first one stored into a divergent one.
TEST_F(GeracoesConcorrentes, ASecondGenerationThatGivesUpOnTheLockLeavesTheBatchProcessedWithItsRows) {
  const fileimport::DocumentoRecepcao doc{456, "1"};
  int desistencias = 0;
  // Each hold twice: the rounds wait out the lock, so a few keep the case
  // well inside its time limit.
  for (int rodada = 0; rodada < 8; ++rodada) {
    SCOPED_TRACE(rodada);
    auto s1 = db_.Server().OpenSession("KAVRO_TESTE");
    auto s2 = db_.Server().OpenSession("KAVRO_TESTE");
    const auto segura = std::chrono::milliseconds(1200 + 100 * (rodada % 4));
    std::promise<void> escrevendo;
    std::atomic<bool> avisado{false};
    db_.Server().InjectFault([&](const oradb::StatementProbe& p) -> std::string {
      if (&p.session == s1.get() && p.sql == "COMMIT" && !avisado.exchange(true)) {
        escrevendo.set_value();
        std::this_thread::sleep_for(segura);
      }
      return "";
    });
    bool primeira = false;
    std::thread t([&] { primeira = fileimport::GeraConsistenciaRecepcao(*s1, 7, doc); });
    escrevendo.get_future().wait();
    ui_.ClearRecords();
    const bool segunda = fileimport::GeraConsistenciaRecepcao(*s2, 7, doc);
    t.join();
    db_.Server().InjectFault(nullptr);
    EXPECT_TRUE(primeira);
    EXPECT_FALSE(segunda);
    ASSERT_FALSE(ui_.Messages().empty());
    if (ui_.Messages().front().text.starts_with("ORA-00054")) ++desistencias;
    EXPECT_EQ(db_.Scalar("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 7").AsString(),
              "I");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_CONSISTENCIA_ITEM_RECEPCAO IS NULL"), 0);
    ASSERT_TRUE(fileimport::DesfazImportacao(db_.Session(), 7));  // pending again for the next run
  }
  EXPECT_GT(desistencias, 0) << "the second generation never gave up on the lock: nothing was tried";
}

}  // namespace
