// Files written from stored names and document links: the cleaned base name,
// the whole-or-nothing write into the private temporary folder, and the copy
// of a local file or an http address (a loopback server) that the document
// link opens through the scripted Interaction.
#include "services/ArquivoTemporario.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/core/Env.h"
#include "support/LoopbackHttp.h"
#include "support/ScriptedInteraction.h"

namespace {

namespace fs = std::filesystem;

//! The temporary folder of the test: a fresh folder of its own.
class PastaTemporaria : public core::EnvWrapper {
 public:
  PastaTemporaria() : EnvWrapper(core::Env::Default()) {
    pasta = fs::temp_directory_path() / ("arquivo_temporario_" + std::to_string(::getpid()));
    fs::remove_all(pasta);
    fs::create_directories(pasta / "pasta");
  }
  ~PastaTemporaria() override { fs::remove_all(pasta); }
  std::string TempFolder() override { return (pasta / "pasta").string(); }
  fs::path pasta;
};

std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ArquivoTemporario : public ::testing::Test {
 protected:
  PastaTemporaria env;
  core::ScopedEnv escopo{env};
  testsupport::ScriptedInteraction script;
};

TEST(NomeArquivoSeguro, KeepsTheBaseNameAndItsExtensionOnly) {
  struct Caso {
    const char* nome;
    const char* limpo;
  } casos[] = {
      {"picanha.png", "picanha.png"},
      {"../../evil.png", "evil.png"},
      {"..\\..\\Windows\\evil.png", "evil.png"},
      {"/etc/passwd", "passwd"},
      {"C:\\fichas\\Ficha Técnica.pdf", "Ficha Técnica.pdf"},
      {".profile", "profile"},
      {"...png", "png"},
      {"foto\x01\n\x7f.png", "foto.png"},
      {"a....b.png", "ab.png"},
      {"..", "arquivo"},
      {"pasta/", "arquivo"},
      {"", "arquivo"},
  };
  for (const Caso& c : casos) EXPECT_EQ(NomeArquivoSeguro(c.nome), c.limpo) << c.nome;
}

// A stored name with "../" lands inside the temporary folder and nowhere
// else; writing again replaces the file whole.
TEST_F(ArquivoTemporario, AStoredNameNeverLeavesTheTemporaryFolder) {
  const std::string caminho = GravaArquivoTemporario("../../evil.png", "primeiro");
  EXPECT_EQ(fs::path(caminho), env.pasta / "pasta" / "evil.png");
  EXPECT_EQ(Le(caminho), "primeiro");
  EXPECT_FALSE(fs::exists(env.pasta / "evil.png"));
  GravaArquivoTemporario("evil.png", std::string("\x89PNG\0x", 6));
  EXPECT_EQ(Le(caminho), std::string("\x89PNG\0x", 6));
  EXPECT_EQ(std::distance(fs::directory_iterator(env.pasta / "pasta"), fs::directory_iterator()), 1);
}

// The document link: a local file and an http address are copied under the
// label's name and opened; an unreachable address, a missing file and any
// other scheme show the message and open nothing.
TEST_F(ArquivoTemporario, TheDocumentLinkOpensACopyOrSaysTheFileWasNotFound) {
  auto server = std::make_unique<httplib::Server>();
  server->Get("/fichas/ficha.pdf", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("%PDF-1.4 remoto", "application/pdf");
  });
  server->Get("/fichas/falta.pdf", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  testsupport::LoopbackServer loopback(std::move(server));
  testsupport::RefusingPort recusa;
  const fs::path local = env.pasta / "origem.pdf";
  std::ofstream(local, std::ios::binary) << "%PDF-1.4 local";
  const std::string http = "http://127.0.0.1:" + std::to_string(loopback.Port());

  struct Caso {
    const char* nome;
    std::string origem;
    const char* conteudo;  // nullptr: not found
  };
  const Caso casos[] = {
      {"local file", local.string(), "%PDF-1.4 local"},
      {"http address", http + "/fichas/ficha.pdf", "%PDF-1.4 remoto"},
      {"HTTP in capitals", "HTTP://127.0.0.1:" + std::to_string(loopback.Port()) + "/fichas/ficha.pdf",
       "%PDF-1.4 remoto"},
      {"status 404", http + "/fichas/falta.pdf", nullptr},
      {"unreachable", "http://127.0.0.1:" + std::to_string(recusa.Port()) + "/ficha.pdf", nullptr},
      {"missing file", (env.pasta / "nao.pdf").string(), nullptr},
      {"a folder", env.pasta.string(), nullptr},
      {"another scheme", "file://" + local.string(), nullptr},
      {"Windows path", "C:\\fichas\\ficha.pdf", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove(env.pasta / "pasta" / "ficha.pdf");
    script.ClearRecords();
    const size_t abertos = script.OpenedDocuments().size();
    EXPECT_EQ(AbreCopiaDoDocumento(c.origem, "../ficha.pdf"), c.conteudo != nullptr);
    if (c.conteudo != nullptr) {
      ASSERT_EQ(script.OpenedDocuments().size(), abertos + 1);
      EXPECT_EQ(fs::path(script.OpenedDocuments().back()), env.pasta / "pasta" / "ficha.pdf");
      EXPECT_EQ(Le(env.pasta / "pasta" / "ficha.pdf"), c.conteudo);
      EXPECT_TRUE(script.Messages().empty());
    } else {
      EXPECT_EQ(script.OpenedDocuments().size(), abertos);
      EXPECT_FALSE(fs::exists(env.pasta / "pasta" / "ficha.pdf"));
      ASSERT_EQ(script.Messages().size(), 1u);
      EXPECT_EQ(script.Messages()[0].text, "O arquivo não foi encontrado!");
    }
  }
}

}  // namespace
