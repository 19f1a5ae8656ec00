// WebhookFixture: the product fixture with the session of a named database
// user (the webhook client reads its role password from the setting) and a
// loopback endpoint that records every post and answers as told; Configura
// points the "VostraleWebhooks" integration with one resource at it.
#pragma once

#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>

#include "ProdutosFixture.h"
#include "platform/core/Env.h"
#include "services/U_DataModule_Library.h"
#include "support/LoopbackHttp.h"

namespace testsupport {

class RolePasswordEnv : public core::EnvWrapper {
 public:
  RolePasswordEnv() : core::EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == kRolePasswordSetting) return std::string("role-secret");
    return core::EnvWrapper::GetEnv(name);
  }
};

class WebhookProdutos : public ProdutosFixture {
 protected:
  WebhookProdutos()
      : ProdutosFixture(
            {{"LANGUAGE", "1"}, {"SERVER NAME", "KAVRO"}, {"USER NAME", "KAVRO_APP"}, {"PASSWORD", "pw"}}) {
    lib.Server().CreateUser("KAVRO_APP", "pw");
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET CODIGO_ALMOXARIFADO = NULL WHERE SEQUENCIAL_PRODUTO = 901");
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++pedidos_;
      corpo_ = req.body;
      metodo_ = req.method;
      res.status = status_;
      res.set_content(resposta_, "application/json");
    };
    auto server = std::make_unique<httplib::Server>();
    server->Post(".*", handler);
    server->Put(".*", handler);
    loopback_.emplace(std::move(server));
  }

  void Configura(const char* recurso) {
    lib.Exec(
        "INSERT INTO KAVRO_MAT.integracao_api (id_integracao_api, nome, url, usuario, senha) "
        "VALUES (1, 'VostraleWebhooks', :1, 'api', 'x')",
        {{"1", core::Variant("http://127.0.0.1:" + std::to_string(loopback_->Port()) + "/api/")}});
    lib.Exec(
        "INSERT INTO KAVRO_MAT.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
        "stored_procedure) VALUES (1, 1, :1, 'rota')",
        {{"1", core::Variant(recurso)}});
  }

  //! What the endpoint answers from now on.
  void Responde(int status, const std::string& corpo) {
    std::lock_guard lock(mutex_);
    status_ = status;
    resposta_ = corpo;
  }

  int Pedidos() {
    std::lock_guard lock(mutex_);
    return pedidos_;
  }
  std::string Corpo() {
    std::lock_guard lock(mutex_);
    return corpo_;
  }
  //! The HTTP method of the last post.
  std::string Metodo() {
    std::lock_guard lock(mutex_);
    return metodo_;
  }

  RolePasswordEnv env_;
  core::ScopedEnv scoped_{env_};
  std::mutex mutex_;
  int pedidos_ = 0;
  std::string corpo_;
  std::string metodo_;
  int status_ = 200;
  std::string resposta_ = R"({"status":"OK","message":"Gravado"})";
  std::optional<testsupport::LoopbackServer> loopback_;
};

}  // namespace testsupport
