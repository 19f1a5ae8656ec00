// Webhooks.API.Conn: TConexao, the webhook client. One instance sends one
// JSON document to a configured integration endpoint (integracao_api /
// integracao_recurso) and records the attempt in integracao_log.
//
// The instance opens a database connection of its own, from the "SERVER
// NAME", "USER NAME" and "PASSWORD" parameters of the library's Database1, and
// writes the log and the resource's state through it: those rows are committed
// at once and survive a rollback of the host's transaction that started the
// post. Lookups of the configuration by name run on "Data_Base", the host's
// session. Neither the API's password nor the Authorization header is ever
// written into a log row, a message or an error text.
//
// Created for one post and freed after it; UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/net/Json.h"
#include "platform/ui/Component.h"

class TConexao : public ui::Component {
 public:
  //! Opens the module's own connection from DataModule_Library->Database1's
  //! parameters and enables the role KAVRO_USER on it (role password from the
  //! setting KAVRO_ROLE_PASSWORD). Raises core::EDatabaseError when the
  //! library is not loaded, the connection is refused (user or password) or
  //! the role cannot be enabled; nothing is then left open.
  explicit TConexao(ui::Component* owner);
  ~TConexao() override;
  UI_CLASS_NAME("TConexao")

  //! The module's own connection (not registered under a name).
  std::unique_ptr<data::Database> Conexao;
  //! The API row by upper-cased name: id_integracao_api, nome, url, usuario, senha.
  std::unique_ptr<data::Query> TDadosAPI;
  //! The first resource by name and service path.
  std::unique_ptr<data::Query> TIntegracaoRecurso;

  //! Whether an API whose name contains ANomeApi (any case) and that has a URL
  //! offers the resource ANomeRecurso (any case). Runs on "Data_Base".
  bool RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso);
  //! The service path (stored_procedure) of that resource, or ANomeRecurso
  //! when there is none. Runs on "Data_Base".
  std::string RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso);
  //! The operation word of the document head: "delete" for a first letter D,
  //! "insert" for I, "update" for anything else (an empty text included).
  static std::string RetornaOperacao(const std::string& AOperacao);
  //! {"documento": ADocumento, "operacao": AOperacao, "id_integracao": number}.
  //! Raises core::EConvertError when Aid_integracao is not a number.
  static net::OrderedJson RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                          const std::string& Aid_integracao);

  //! Sends AJson (UTF-8) to the URL of the API named ANomeApi + "/" + AServico
  //! with the API's basic authentication and logs the attempt.
  //! - No API row or no URL: returns the error JSON of "URL API não
  //!   informado."; nothing is sent or logged, AStatusCode is untouched.
  //! - AOperacao picks the method by its first letter (I POST, U PUT, D
  //!   DELETE; G and anything else send nothing and fail as a reply out of
  //!   format); AMetodoLog picks the log's identificador the same way.
  //! - HTTP error status (not 2xx): AStatusCode is set, the attempt is logged
  //!   with that status and an empty reply, and the server's text is returned
  //!   (for a 403 without text the error JSON of "403 : Permissão negada");
  //!   nothing is raised.
  //! - 2xx: AStatusCode is set; a "mensagem" member counts as "message". A
  //!   reply that is not a JSON object with "status" and "message" logs status
  //!   404 and raises the format message. A reply whose "status" is not "OK"
  //!   is logged once, as a failure (404), and with AJsonRetorno "N" raises its
  //!   "message". Otherwise the attempt is logged with the HTTP status and the
  //!   result is "OK" (AJsonRetorno "N") or the reply text.
  //! - Any other failure (connection refused, unreachable host, TLS, timeout,
  //!   database error): logged with status 10061 for a refused connection,
  //!   else 404, then raised as core::Exception with the same message.
  std::string RequestJson(const std::string& ANomeApi, const std::string& AOperacao, const std::string& AServico,
                          const std::string& Aid_integracao, const net::OrderedJson& AJson, int& AStatusCode,
                          const std::string& AMetodoLog, const std::string& AJsonRetorno);

 private:
  enum class Metodo { Post, Put, Get, Delete, Patch };
  struct Tentativa;

  void ConexaoAfterConnect(data::Database& database);
  static std::string RetornaJsonErro(const std::string& mensagem);
  static Metodo RetornaMetodo(const std::string& letra);
  std::string RetornaNomeRecurso(const std::string& ANomeApi, const std::string& AServico);
  void GravaLogIntegracao(const Tentativa& tentativa, int status, const std::string& retorno,
                          const std::string& mensagemErro);
  double RetornaSequencia(const std::string& nome);
};

//! The client of the post in progress: set by the one who creates it for a
//! post and cleared when it is freed; nullptr otherwise.
extern TConexao* Conexao;

//! The message raised for a reply that is not in the expected format.
inline constexpr const char* kMensagemJsonForaDoPadrao =
    "Atenção Json fora do padrão esperado pelo Vostrale ERP! Campos esperados: status e message, por favor "
    "verifique!";
