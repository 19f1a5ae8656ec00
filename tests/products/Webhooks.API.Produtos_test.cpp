// The product and family documents posted to a loopback endpoint through the
// webhook client, with the library loaded in process.
#include "products/Webhooks.API.Produtos.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>

#include "ProdutosFixture.h"
#include "platform/core/Env.h"
#include "services/U_DataModule_Library.h"
#include "services/Webhooks.API.Conn.h"
#include "support/LoopbackHttp.h"

namespace {

class RolePasswordEnv : public core::EnvWrapper {
 public:
  RolePasswordEnv() : core::EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == kRolePasswordSetting) return std::string("role-secret");
    return core::EnvWrapper::GetEnv(name);
  }
};

class WebhookProdutos : public testsupport::ProdutosFixture {
 protected:
  WebhookProdutos()
      : ProdutosFixture({{"LANGUAGE", "1"}, {"SERVER NAME", "KAVRO"}, {"USER NAME", "KAVRO_APP"}, {"PASSWORD", "pw"}}) {
    lib.Server().CreateUser("KAVRO_APP", "pw");
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET CODIGO_ALMOXARIFADO = NULL WHERE SEQUENCIAL_PRODUTO = 901");
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++pedidos_;
      corpo_ = req.body;
      res.set_content(R"({"status":"OK","message":"Gravado"})", "application/json");
    };
    auto server = std::make_unique<httplib::Server>();
    server->Post(".*", handler);
    loopback_.emplace(std::move(server));
  }

  void Configura(const char* recurso) {
    lib.Exec("INSERT INTO KAVRO_MAT.integracao_api (id_integracao_api, nome, url, usuario, senha) "
             "VALUES (1, 'VostraleWebhooks', :1, 'api', 'x')",
             {{"1", core::Variant("http://127.0.0.1:" + std::to_string(loopback_->Port()) + "/api/")}});
    lib.Exec("INSERT INTO KAVRO_MAT.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
             "stored_procedure) VALUES (1, 1, :1, 'rota')",
             {{"1", core::Variant(recurso)}});
  }

  int Pedidos() {
    std::lock_guard lock(mutex_);
    return pedidos_;
  }
  std::string Corpo() {
    std::lock_guard lock(mutex_);
    return corpo_;
  }

  RolePasswordEnv env_;
  core::ScopedEnv scoped_{env_};
  std::mutex mutex_;
  int pedidos_ = 0;
  std::string corpo_;
  std::optional<testsupport::LoopbackServer> loopback_;
};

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
