// The photos and the technical sheet's document of the product detail form,
// on the library loaded in process with the database stand-in, the scripted
// Interaction (file dialogs, opened documents), a temporary folder of the
// test's own and a loopback HTTP server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "AbasFixture.h"
#include "framework/U_Erro.h"
#include "platform/core/Env.h"
#include "platform/ui/Dispatch.h"
#include "support/LoopbackHttp.h"

namespace {

namespace fs = std::filesystem;

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string kJpeg("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);

class PastaDoTeste : public core::EnvWrapper {
 public:
  PastaDoTeste() : EnvWrapper(core::Env::Default()) {
    raiz = fs::temp_directory_path() / ("fotos_" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    fs::create_directories(raiz / "tmp");
    fs::create_directories(raiz / "origem");
  }
  ~PastaDoTeste() override { fs::remove_all(raiz); }
  std::string TempFolder() override { return (raiz / "tmp").string(); }
  fs::path raiz;
};

class Fotos : public testsupport::AbasFixture {
 protected:
  Fotos() {
    lib.Exec("INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO) VALUES "
             "(40, 400, 'FT PICANHA')");
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 40 WHERE SEQUENCIAL_PRODUTO = 901");
  }
  std::string Arquivo(const std::string& nome, const std::string& conteudo) {
    const fs::path p = env.raiz / "origem" / nome;
    std::ofstream(p, std::ios::binary) << conteudo;
    return p.string();
  }
  static void PaginaDeFotos(TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(d.tabCaracteristicasProduto);
    d.pgFichaTecnicaChange(d.pgFichaTecnica);
  }
  //! Adds a photo row with a description and the file picked by its button.
  void NovaFoto(TF_ProdutosDetalhe& d, const std::string& descricao, const std::string& arquivo) {
    ui::user::Click(*d.btnAdicionarFotoProduto);
    ASSERT_EQ(d.Q_ImagemFichaTecnica()->State(), data::dsInsert);
    d.Q_ImagemFichaTecnica()->FieldByName("DESCRICAO").SetAsString(descricao);
    script.File(arquivo);
    d.SelecionaArquivoFoto(nullptr);
  }
  std::string Blob(int id) {
    return Scalar("SELECT ARQUIVO FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA WHERE ID_IMAGENS_FICHA_TECNICA = " +
                  std::to_string(id))
        .AsString();
  }
  PastaDoTeste env;
  core::ScopedEnv escopo{env};
};

// The content decides: a JPEG named ".png" is refused naming JPEG, a PNG
// named ".jpg" is stored with its bytes; changing only the description later
// keeps the stored picture.
TEST_F(Fotos, OnlyAPngByItsContentIsStoredAndADescriptionChangeKeepsIt) {
  const std::string jpeg = Arquivo("falsa.png", kJpeg);
  const std::string png = Arquivo("verdadeira.jpg", kPng);
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaDeFotos(d);
    NovaFoto(d, "PICANHA INTEIRA", jpeg);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "É possível inserir somente imagens com extensão (.PNG). A imagem selecionada é (.JPEG).");
    EXPECT_FALSE(d.alterouImagem);
    EXPECT_TRUE(d.Q_ImagemFichaTecnica()->FieldByName("NOME_ARQUIVO").IsNull());
    // The row cannot be posted without its picture.
    script.ClearRecords();
    EXPECT_THROW(d.Q_ImagemFichaTecnica()->Post(), core::EAbort);
    EXPECT_EQ(script.Messages()[0].text, "Atenção! É Obrigatório Informar a Foto do Produto. Por favro verifique.");

    script.ClearRecords();
    script.File(png);
    d.SelecionaArquivoFoto(nullptr);
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(d.Q_ImagemFichaTecnica()->FieldByName("NOME_ARQUIVO").AsString(), "verdadeira.jpg");
    d.Q_ImagemFichaTecnica()->Post();
    const int id = d.Q_ImagemFichaTecnica()->FieldByName("ID_IMAGENS_FICHA_TECNICA").AsInteger();
    EXPECT_EQ(Blob(id), kPng);
    EXPECT_FALSE(d.Q_ImagemFichaTecnica()->UpdatesPending());

    ui::user::Click(*d.btnAlterarFotoProduto);
    d.Q_ImagemFichaTecnica()->FieldByName("DESCRICAO").SetAsString("PICANHA FATIADA");
    d.Q_ImagemFichaTecnica()->Post();
    EXPECT_EQ(Blob(id), kPng);
    EXPECT_EQ(Scalar("SELECT DESCRICAO || '/' || TIPO_IMAGEM FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA").AsString(),
              "PICANHA FATIADA/PR");
    d.Produto().Cancel();
  });
}

// A file named ".png" that is not a PNG is refused, named by its content
// where the content is a known picture, else as no recognised picture.
TEST_F(Fotos, AFalsePngIsNamedByItsContentOrAsNoRecognisedPicture) {
  struct Caso {
    const char* nome;
    std::string conteudo;
    const char* mensagem;
  };
  const std::string kInicio = "É possível inserir somente imagens com extensão (.PNG). ";
  const Caso casos[] = {
      {"gif.png", "GIF89a\x01\0\x01\0", "A imagem selecionada é (.GIF)."},
      {"bmp.png", "BM\x3a\0\0\0", "A imagem selecionada é (.BMP)."},
      {"webp.png", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), "A imagem selecionada é (.WEBP)."},
      {"texto.png", "apenas texto", "O arquivo selecionado não é uma imagem reconhecida."},
      {"vazio.png", "", "O arquivo selecionado não é uma imagem reconhecida."},
  };
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaDeFotos(d);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      script.ClearRecords();
      NovaFoto(d, "PICANHA", Arquivo(c.nome, c.conteudo));
      ASSERT_EQ(script.Messages().size(), 1u);
      EXPECT_EQ(script.Messages()[0].text, kInicio + c.mensagem);
      EXPECT_FALSE(d.alterouImagem);
      EXPECT_TRUE(d.Q_ImagemFichaTecnica()->FieldByName("NOME_ARQUIVO").IsNull());
      d.Q_ImagemFichaTecnica()->Cancel();
    }
    d.Produto().Cancel();
  });
}

// The picture's write fails: neither the new row nor a changed row's new
// description stays; the error reaches the error form.
TEST_F(Fotos, APictureThatCannotBeWrittenLeavesNoRowBehind) {
  const std::string png = Arquivo("foto.png", kPng);
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaDeFotos(d);
    NovaFoto(d, "PICANHA", png);
    lib.Server().InjectFault([](const oradb::StatementProbe& p) {
      return std::string(p.sql).find("SET ARQUIVO") != std::string::npos ? "ORA-01691: unable to extend lob segment"
                                                                           : std::string();
    });
    EXPECT_THROW(d.Q_ImagemFichaTecnica()->Post(), core::Exception);
    lib.Server().InjectFault(nullptr);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA"), 0);
    EXPECT_TRUE(d.Q_ImagemFichaTecnica()->IsEmpty());
    EXPECT_FALSE(d.Q_ImagemFichaTecnica()->UpdatesPending());
    d.Produto().Cancel();
  });
}

// A photo goes at once after the question (never while its button is
// disabled): No keeps it, a delete the database refuses brings the row back
// as it is stored, Yes removes it.
TEST_F(Fotos, APhotoIsDeletedAtOnceAndComesBackWhenTheDeleteFails) {
  lib.Exec(
      "INSERT INTO KAVRO_PCP.IMAGENS_FICHA_TECNICA (ID_IMAGENS_FICHA_TECNICA, SEQUENCIAL_PRODUTO, "
      "TIPO_IMAGEM, "
      "DESCRICAO, NOME_ARQUIVO) VALUES (9, 901, 'PR', 'PICANHA', 'picanha.png')");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaDeFotos(d);
    data::Query& q = *d.Q_ImagemFichaTecnica();
    ASSERT_EQ(q.RecordCount(), 1);
    // A disabled button's action (from the grid's menu) does nothing.
    script.ClearRecords();
    d.btnExcluirFotoProduto->SetEnabled(false);
    d.ExcluiFotoClick(d.btnExcluirFotoProduto);
    EXPECT_TRUE(script.Messages().empty());
    d.btnExcluirFotoProduto->SetEnabled(true);
    script.Answer(ui::mrNo);
    d.ExcluiFotoClick(d.btnExcluirFotoProduto);
    EXPECT_EQ(q.RecordCount(), 1);

    lib.Server().InjectFault([](const oradb::StatementProbe& p) {
      return std::string(p.sql).find("DELETE") != std::string::npos
                 ? "ORA-02292: integrity constraint violated"
                 : std::string();
    });
    script.Answer(ui::mrYes);
    EXPECT_THROW(d.ExcluiFotoClick(d.btnExcluirFotoProduto), core::Exception);
    lib.Server().InjectFault(nullptr);
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "PICANHA");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA"), 1);

    script.Answer(ui::mrYes);
    d.ExcluiFotoClick(d.btnExcluirFotoProduto);
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA"), 0);
    d.Produto().Cancel();
  });
}

// A stored name that climbs out of the folder opens a copy inside the
// private temporary folder and writes nothing anywhere else; a row without a
// picture says so.
TEST_F(Fotos, AStoredNameOpensACopyInsideThePrivateTemporaryFolder) {
  lib.Exec("INSERT INTO KAVRO_PCP.IMAGENS_FICHA_TECNICA (ID_IMAGENS_FICHA_TECNICA, SEQUENCIAL_PRODUTO, TIPO_IMAGEM, "
           "DESCRICAO, NOME_ARQUIVO) VALUES (7, 901, 'PR', 'MAL NOMEADA', '../../evil.png')");
  lib.Exec("INSERT INTO KAVRO_PCP.IMAGENS_FICHA_TECNICA (ID_IMAGENS_FICHA_TECNICA, SEQUENCIAL_PRODUTO, TIPO_IMAGEM, "
           "DESCRICAO, NOME_ARQUIVO) VALUES (8, 901, 'PR', 'SEM IMAGEM', 'vazia.png')");
  lib.Exec("UPDATE KAVRO_PCP.IMAGENS_FICHA_TECNICA SET ARQUIVO = :A WHERE ID_IMAGENS_FICHA_TECNICA = 7",
           {{"A", core::Variant::FromBlob(kPng)}});
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaDeFotos(d);
    ASSERT_TRUE(d.Q_ImagemFichaTecnica()->Locate("ID_IMAGENS_FICHA_TECNICA", core::Variant(7)));
    ui::user::Click(*d.btnAbrirFotoProduto);
    ASSERT_EQ(script.OpenedDocuments().size(), 1u);
    EXPECT_EQ(fs::path(script.OpenedDocuments()[0]), env.raiz / "tmp" / "evil.png");
    std::ifstream in(env.raiz / "tmp" / "evil.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kPng);
    EXPECT_FALSE(fs::exists(env.raiz / "evil.png"));
    EXPECT_FALSE(fs::exists(fs::path(env.TempFolder()).parent_path().parent_path() / "evil.png"));

    ASSERT_TRUE(d.Q_ImagemFichaTecnica()->Locate("ID_IMAGENS_FICHA_TECNICA", core::Variant(8)));
    ui::user::Click(*d.btnAbrirFotoProduto);
    EXPECT_EQ(script.OpenedDocuments().size(), 1u);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Atenção! Não foi possivem abrir a imagem ou imagem não localizada. Por favro verifique.");
    d.Produto().Cancel();
  });
}

// The document: refused without a technical sheet; added and removed without
// a question; its link opens a copy of an http address, and an unreachable
// address says the file was not found.
TEST_F(Fotos, TheDocumentLinkCopiesTheSheetsDocumentBeforeOpeningIt) {
  auto server = std::make_unique<httplib::Server>();
  server->Get("/ficha.pdf", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("%PDF-1.4 ficha", "application/pdf");
  });
  testsupport::LoopbackServer loopback(std::move(server));
  testsupport::RefusingPort recusa;
  const std::string pdf = Arquivo("ficha local.pdf", "%PDF-1.4 local");
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = NULL WHERE SEQUENCIAL_PRODUTO = 902");
  AbreLista();
  Altera(2, [&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(d.tabInsumos);
    ui::user::Click(*d.btnAdicDocumento);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "É necessário existir uma ficha técnica relacionada ao produto!");
    EXPECT_TRUE(script.FileDialogs().empty());
    d.Produto().Cancel();
  });
  F_Produtos->Free();
  Detalhe([&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(d.tabInsumos);
    script.ClearRecords();
    script.File(pdf);
    ui::user::Click(*d.btnAdicDocumento);
    EXPECT_EQ(d.lblNomeDocumento->Caption(), "ficha local.pdf");
    EXPECT_EQ(Scalar("SELECT CAMINHO_DOCUMENTO FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 40").AsString(),
              pdf);
    ui::user::Click(*d.lblNomeDocumento);
    ASSERT_EQ(script.OpenedDocuments().size(), 1u);
    EXPECT_EQ(fs::path(script.OpenedDocuments()[0]), env.raiz / "tmp" / "ficha local.pdf");

    ui::user::Click(*d.btnExcDocumento);
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(d.lblNomeDocumento->Caption(), "Nenhum");
    EXPECT_TRUE(Scalar("SELECT CAMINHO_DOCUMENTO FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 40").IsNull());

    for (auto [endereco, abre] :
         {std::pair{"http://127.0.0.1:" + std::to_string(loopback.Port()) + "/ficha.pdf", true},
          std::pair{"http://127.0.0.1:" + std::to_string(recusa.Port()) + "/ficha.pdf", false}}) {
      SCOPED_TRACE(endereco);
      script.ClearRecords();
      d.Produto().FieldByName("CAMINHO_DOCUMENTO").SetAsString(endereco);
      d.lblNomeDocumento->SetCaption("ficha.pdf");
      ui::user::Click(*d.lblNomeDocumento);
      EXPECT_EQ(script.OpenedDocuments().size(), abre ? 1u : 0u);
      if (abre) {
        std::ifstream in(env.raiz / "tmp" / "ficha.pdf", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF-1.4 ficha");
      } else {
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text, "O arquivo não foi encontrado!");
      }
    }
    d.Produto().Cancel();
  });
}

}  // namespace
