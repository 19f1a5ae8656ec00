// Imports that meet each other or a hostile file: two workstations importing
// the same box at once, and a file whose one line is 10 MB long.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "fileimport/ImportacaoArquivo.h"
#include "fileimport/LinhaVostrale.h"
#include "support/ImportacaoFixture.h"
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

}  // namespace
