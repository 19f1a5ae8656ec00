// The product and family documents posted to a loopback endpoint through the
// webhook client, with the library loaded in process.
#include "products/Webhooks.API.Produtos.h"

#include <gtest/gtest.h>
#include <string>

#include "WebhookFixture.h"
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
  EXPECT_EQ(Conexao, nullptr);

  TFamilia(nullptr).Post_Familia("1", "I", "N", resultado);
  EXPECT_EQ(resultado, "OK");  // the family resource is not configured: nothing is sent
  EXPECT_EQ(Pedidos(), 1);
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

}  // namespace
