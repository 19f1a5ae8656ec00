// The product and family documents posted to a loopback endpoint through the
// webhook client, with the library loaded in process.
#include "products/Webhooks.API.Produtos.h"

#include <gtest/gtest.h>
#include <string>

#include "WebhookFixture.h"
#include "platform/core/Exceptions.h"
#include "products/Webhooks.API.Familia.h"
#include "services/U_DataModule_Library.h"
#include "services/Webhooks.API.Conn.h"

namespace {

using testsupport::WebhookProdutos;

TEST_F(WebhookProdutos, TheProductDocumentGoesOutWithItsMembersInOrder) {
  Configura("Produtos");
  std::string resultado;
  TProdutos(nullptr).Post_Produto_Novo("901", "U", "N", resultado);
  EXPECT_EQ(resultado, "OK");
  ASSERT_EQ(Pedidos(), 1);
  EXPECT_EQ(Corpo(),
            R"({"documento":"Produtos","operacao":"update","id_integracao":1,"dados":{"codigo_produto":1,)"
            R"("nome":"PICANHA FINALIZADO","tipo":"P","codigo_unidade_medida":"KG","codigo_almoxarifado":null,)"
            R"("codigo_familia":1,"codigo_grupo":1}})");
  EXPECT_EQ(Metodo(), "POST");  // the client's insert method, also for an update
  EXPECT_EQ(Conexao, nullptr);

  TFamilia(nullptr).Post_Familia("1", "I", "N", resultado);
  EXPECT_EQ(resultado, "OK");  // the family resource is not configured: nothing is sent
  EXPECT_EQ(Pedidos(), 1);

  lib.Exec("UPDATE KAVRO_MAT.integracao_recurso SET nome_recurso = 'Familia'");
  TFamilia(nullptr).Post_Familia("1", "I", "N", resultado);
  EXPECT_EQ(resultado, "OK");
  ASSERT_EQ(Pedidos(), 2);
  EXPECT_EQ(Corpo(),
            R"({"documento":"Familia","operacao":"insert","id_integracao":1,)"
            R"("dados":{"codigo_familia":1,"descricao":"BOVINOS"}})");
  EXPECT_EQ(Conexao, nullptr);
}

TEST_F(WebhookProdutos, AnUnknownKeyOrAnUnconfiguredResourceSendsNothing) {
  std::string resultado;
  TProdutos(nullptr).Post_Produto_Novo("901", "I", "N", resultado);
  EXPECT_EQ(resultado, "OK");
  Configura("Familia");
  TFamilia(nullptr).Post_Familia("77", "I", "N", resultado);
  EXPECT_EQ(resultado, "Familia não foi encontrada, Verifique.");
  lib.Exec("UPDATE KAVRO_MAT.integracao_recurso SET nome_recurso = 'Produtos'");
  for (const char* chave : {"12345", "abc"}) {
    TProdutos(nullptr).Post_Produto_Novo(chave, "I", "N", resultado);
    EXPECT_EQ(resultado, "Produto não foi encontrado, Verifique.") << chave;
  }
  EXPECT_EQ(Pedidos(), 0);
  EXPECT_EQ(Conexao, nullptr);
}

// The family's document is read only while the library's database is
// connected: lost after the question whether the resource is configured,
// the refusal is the post's result and nothing is sent.
TEST_F(WebhookProdutos, TheFamilyPostRefusesALibraryDatabaseNotConnected) {
  Configura("Familia");
  data::Database& base = *DataModule_Library->Database1;
  oradb::Session* sessao = nullptr;
  lib.Server().InjectFault([&](const oradb::StatementProbe& p) {
    if (sessao == nullptr && std::string(p.sql).find("integracao_recurso") != std::string::npos)
      sessao = base.DropSession();
    return std::string();
  });
  std::string resultado;
  TFamilia(nullptr).Post_Familia("1", "I", "N", resultado);
  lib.Server().InjectFault(nullptr);
  ASSERT_NE(sessao, nullptr);
  base.AdoptSession(sessao);
  EXPECT_EQ(resultado, "Data Base Não Conectado");
  EXPECT_EQ(Pedidos(), 0);
  EXPECT_EQ(Conexao, nullptr);
}

// A database failure while asking whether the resource is configured reaches
// the caller; a failure at any later step becomes the result's text. Nothing
// is sent and the client's global is cleared either way.
TEST_F(WebhookProdutos, AFailureBeforeTheHandlerPropagatesAndLaterOnesBecomeTheResult) {
  Configura("Produtos");
  constexpr const char* kPerdida = "ORA-03113: end-of-file on communication channel";
  struct Caso {
    const char* passo;
    const char* trecho;  //!< a piece of the statement that fails
    bool propaga;
  };
  const Caso casos[] = {
      {"resource configured", "SELECT 1", true},
      {"product row", "\"nome\"", false},
      {"service name", "Servico", false},
  };
  for (const Caso& c : casos) {
    lib.Server().InjectFault([&c, kPerdida](const oradb::StatementProbe& p) {
      return std::string(p.sql).find(c.trecho) != std::string::npos ? std::string(kPerdida) : std::string();
    });
    std::string resultado = "antes";
    bool propagou = false;
    try {
      TProdutos(nullptr).Post_Produto_Novo("901", "I", "N", resultado);
    } catch (const core::EDatabaseError& e) {
      propagou = true;
      EXPECT_NE(std::string(e.what()).find(kPerdida), std::string::npos) << c.passo;
    }
    lib.Server().InjectFault(nullptr);
    EXPECT_EQ(propagou, c.propaga) << c.passo;
    if (c.propaga)
      EXPECT_EQ(resultado, "antes") << c.passo;
    else
      EXPECT_NE(resultado.find(kPerdida), std::string::npos) << c.passo << ": " << resultado;
    EXPECT_EQ(Conexao, nullptr) << c.passo;
  }
  EXPECT_EQ(Pedidos(), 0);
}

}  // namespace
