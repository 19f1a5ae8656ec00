/*
 * Sends one JSON document to a configured endpoint and keeps the outcome in the integration log.
 * The constructor opens a separate database connection and prepares two queries on it; RequestJson
 * reads the endpoint's row through one, posts, judges the reply and passes the outcome to
 * GravaLogIntegracao, which finds the resource through the other. Log rows and resource state are
 * written in a transaction on that connection, while name lookups and the sequence run on the
 * host's session. Failures inside the post are thrown and caught within RequestJson itself, so
 * that they are logged before they reach the caller. Texts coming from the reply or from an error
 * pass through the credential mask first.
 */
#include "services/Webhooks.API.Conn.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/net/HttpClient.h"
#include "services/U_DataModule_Library.h"
#include "services/U_KAVRO.h"

// TConexao has a member of the same name, so inside its methods the plain name Conexao means the
// database connection. This global is reached there only as ::Conexao.
TConexao* Conexao = nullptr;

namespace {

constexpr const char* kContentType = "application/json";
constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
constexpr const char* kSequenciaLog = "kavro_mat.sq_integracao_log";
// Stands in for a status when the connection was refused. It lies outside the HTTP range, so
// SituacaoDoStatus can tell it from a server's answer.
constexpr int kStatusConexaoRecusada = 10061;
// Logged for failures that have no status of their own to record, including a 2xx reply that is
// malformed or refused. SituacaoDoStatus places it in the 300 to 414 range, so such rows read as
// pending on the client side.
constexpr int kStatusFalha = 404;

//! A request that got no reply: no connection, no host, TLS, timeout.
class EFalhaConexao : public core::Exception {
 public:
  EFalhaConexao(net::ErrorKind kind, const std::string& message) : core::Exception(message), kind_(kind) {}
  net::ErrorKind Kind() const { return kind_; }

 private:
  net::ErrorKind kind_;
};

//! What the log and the resource record for one status.
struct Situacao {
  const char* situacao;
  const char* ultimaMensagem;
  int resolve;
};

// The ranges leave gaps on purpose of the last line: 204 gives resolve 0, 404 the client text and
// 503 the server text, while 422 or 429 match no range and end as unknown. Every outcome except
// 2xx carries resolve 1, which keeps the log row open until a later attempt closes it.
Situacao SituacaoDoStatus(int status) {
  if (status >= 200 && status <= 299) return {"Integração Concluida", "Integração OK", 0};
  if (status >= 300 && status <= 414) return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
  if (status >= 500 && status <= 511) return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
  if (status == kStatusConexaoRecusada)
    return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
  return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

//! The text with the first occurrence of antigo (exact case) replaced by novo.
std::string SubstituiPrimeira(std::string texto, std::string_view antigo, std::string_view novo) {
  const size_t at = texto.find(antigo);
  if (at != std::string::npos) texto.replace(at, antigo.size(), novo);
  return texto;
}

// Drops a single slash, because RequestJson puts its own between the URL and the service: "base/"
// and "base" both lead to "base/servico". An empty URL stays empty.
std::string SemBarraFinal(std::string url) {
  if (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}


// Packs three bytes into 24 bits and writes them as four 6-bit digits. "a:b" is 61 3A 62 in hex,
// which splits into 24, 19, 41, 34 and gives "YTpi". With one or two bytes left the missing digits
// become "=", so "a" gives "YQ==".
std::string Base64(const std::string& bytes) {
  static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The step through uint8_t matters: a char above 127 may be negative, and widening it directly
    // would set the high bits of v and spoil the digits.
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 2]));
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// The API's credentials in every form a reply can give them back in: the
// password, the user:password pair, its Base64 (the Authorization header's
// value), each also as a JSON string writes it. Limpa masks them in a text
// before it is logged, returned or raised.
class Credenciais {
 public:
  Credenciais() = default;
  // Builds the list that Limpa searches for. The user name alone is not in it, so it stays
  // readable in messages.
  Credenciais(const std::string& usuario, const std::string& senha) {
    if (usuario.empty() && senha.empty()) return;
    const std::string par = usuario + ":" + senha;
    for (const std::string& forma : {Base64(par), par, senha}) {
      // An empty password must not enter the list: an empty search text matches at every position,
      // and the loop in Limpa would insert asterisks without end.
      if (forma.empty()) continue;
      const std::string json = net::Json(forma).dump(-1, ' ', false, net::Json::error_handler_t::replace);
      // The substr removes the quotes that dump puts around the string. Some writers also escape
      // the slash, which dump does not, hence the third form: a password a/b is listed as a/b and
      // a\/b, the repeated plain form being skipped.
      for (const std::string& s : {forma, json.substr(1, json.size() - 2), core::StringReplace(forma, "/", "\\/")})
        if (std::find(formas_.begin(), formas_.end(), s) == formas_.end()) formas_.push_back(s);
    }
    // The longest first, so that the pair goes as a whole before its password.
    std::stable_sort(formas_.begin(), formas_.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  }

  // The search resumes three characters further on, just past the asterisks it wrote, so a form
  // that itself contains an asterisk cannot match its own replacement forever. A
  // default-constructed object has no forms and returns the text unchanged.
  std::string Limpa(std::string texto) const {
    for (const std::string& forma : formas_)
      for (size_t at = texto.find(forma); at != std::string::npos; at = texto.find(forma, at + 3))
        texto.replace(at, forma.size(), "***");
    return texto;
  }

 private:
  std::vector<std::string> formas_;
};

}  // namespace

//! One call of RequestJson, as the log records it.
struct TConexao::Tentativa {
  std::string nomeApi;
  std::string servico;
  // Taken from AMetodoLog, not from the method really sent; it selects the identificador of the
  // log row.
  Metodo metodoLog;
  // The caller's Aid_integracao. Together with the resource and the identificador it links
  // repeated attempts for the same record.
  std::string chave;
  std::string jsonEnvio;
};

TConexao::TConexao(ui::Component* owner) : ui::Component(owner) {
  SetName("Conexao");
  try {
    // Tested inside the try, so that this early failure also takes the component off its owner's
    // list.
    if (DataModule_Library == nullptr || !DataModule_Library->Database1)
      throw core::EDatabaseError("Database not connected");
    const core::StringList& origem = DataModule_Library->Database1->Params();
    Conexao = std::make_unique<data::Database>();
    Conexao->DriverName = "Ora";
    for (const char* nome : {"SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY"})
      Conexao->Params().SetValue(nome, origem.Values(nome));
    // Must be set before Open, since the role is enabled by this handler when the connection is
    // made.
    Conexao->AfterConnect = [this](data::Database& db) { ConexaoAfterConnect(db); };
    Conexao->Open();

    TDadosAPI = std::make_unique<data::Query>();
    TDadosAPI->SetDatabase(Conexao.get());
    TDadosAPI->SQL().Add("SELECT id_integracao_api, nome, url, TRIM(usuario) usuario, TRIM(senha) senha");
    TDadosAPI->SQL().Add("  FROM KAVRO_MAT.integracao_api");
    // Only the column is upper-cased here, so the caller must bind the name already in upper case.
    // The whole name has to match, unlike RetornaNomeServico, which accepts a part of it.
    TDadosAPI->SQL().Add(" WHERE UPPER(nome) = :nome_api");

    TIntegracaoRecurso = std::make_unique<data::Query>();
    TIntegracaoRecurso->SetDatabase(Conexao.get());
    TIntegracaoRecurso->SQL().Add("SELECT id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure");
    TIntegracaoRecurso->SQL().Add("  FROM KAVRO_MAT.integracao_recurso");
    TIntegracaoRecurso->SQL().Add(" WHERE UPPER(nome_recurso) = UPPER(:nome_recurso)");
    // Accepts a stored_procedure that merely contains the given path; ROWNUM then keeps a single
    // row when several qualify.
    TIntegracaoRecurso->SQL().Add("   AND INSTR(UPPER(stored_procedure), UPPER(:stored_procedure)) > 0");
    TIntegracaoRecurso->SQL().Add("   AND ROWNUM <= 1");
  } catch (...) {
    // A module that failed to open must not stay in its owner's list: the
    // caller never receives it.
    if (Owner() != nullptr) Owner()->RemoveComponent(this);
    // The destructor does not run for a constructor that throws, so the release is done here. The
    // queries go first because they hold a plain pointer to the connection.
    TIntegracaoRecurso.reset();
    TDadosAPI.reset();
    Conexao.reset();
    throw;
  }
}

// Frees the queries before the connection they point to.
TConexao::~TConexao() {
  TIntegracaoRecurso.reset();
  TDadosAPI.reset();
  Conexao.reset();
}

void TConexao::ConexaoAfterConnect(data::Database& database) {
  // Only the role: this connection writes the integration tables and needs
  // neither the company nor the NLS settings.
  TDataModule_Library::HabilitaRole(database);
}

bool TConexao::RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso) {
  return ExisteIntegracaoApi(ANomeApi, ANomeRecurso);
}

// ANomeApi may be any part of the API's name, so "erp" finds "MEU ERP". When no row matches, the
// resource name itself serves as the path.
std::string TConexao::RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso) {
  data::Query q("Data_Base");
  q.SQL().Add("SELECT ir.stored_procedure Servico");
  q.SQL().Add("  FROM KAVRO_MAT.integracao_api ia, KAVRO_MAT.integracao_recurso ir");
  q.SQL().Add(" WHERE ia.id_integracao_api = ir.id_integracao_api");
  q.SQL().Add("   AND UPPER(ir.nome_recurso) = UPPER(:NomeRecurso)");
  q.SQL().Add("   AND UPPER(ia.nome) LIKE '%' || UPPER(:nomeApi) || '%'");
  q.SQL().Add("   AND ia.url IS NOT NULL");
  q.ParamByName("NomeRecurso").SetAsString(ANomeRecurso);
  q.ParamByName("nomeApi").SetAsString(ANomeApi);
  q.Open();
  if (q.IsEmpty()) return ANomeRecurso;
  return q.FieldByName("Servico").AsString();
}

// The reverse of RetornaNomeServico, used by the log to get from the service path back to the
// resource. Here the path must match whole, apart from case. Falling back to AServico lets the log
// still find a resource that is named like its path.
std::string TConexao::RetornaNomeRecurso(const std::string& ANomeApi, const std::string& AServico) {
  data::Query q("Data_Base");
  q.SQL().Add("SELECT ir.nome_recurso Recurso");
  q.SQL().Add("  FROM KAVRO_MAT.integracao_api ia, KAVRO_MAT.integracao_recurso ir");
  q.SQL().Add(" WHERE ia.id_integracao_api = ir.id_integracao_api");
  q.SQL().Add("   AND UPPER(ir.stored_procedure) = UPPER(:Servico)");
  q.SQL().Add("   AND UPPER(ia.nome) LIKE '%' || UPPER(:nomeApi) || '%'");
  q.SQL().Add("   AND ia.url IS NOT NULL");
  q.ParamByName("Servico").SetAsString(AServico);
  q.ParamByName("nomeApi").SetAsString(ANomeApi);
  q.Open();
  if (q.IsEmpty()) return AServico;
  return q.FieldByName("Recurso").AsString();
}

// The comparison is case-sensitive: "D" or "DELETE" gives "delete", but "d" gives "update".
std::string TConexao::RetornaOperacao(const std::string& AOperacao) {
  const char letra = AOperacao.empty() ? '\0' : AOperacao[0];
  if (letra == 'D') return "delete";
  if (letra == 'I') return "insert";
  return "update";
}

net::OrderedJson TConexao::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                           const std::string& Aid_integracao) {
  net::OrderedJson head = net::OrderedJson::object();
  head["documento"] = ADocumento;
  head["operacao"] = AOperacao;
  int64_t inteiro = 0;
  double real = 0;
  // The integer is tried first so that "15" is written as 15 and large ids keep all their digits;
  // "15.5" fails that test and goes out as a real number.
  if (core::TryStrToInt64(Aid_integracao, inteiro))
    head["id_integracao"] = inteiro;
  else if (core::TryStrToFloat(Aid_integracao, real))
    head["id_integracao"] = real;
  else
    throw core::EConvertError("'" + Aid_integracao + "' is not a valid floating point value");
  return head;
}

// errorCode is the fixed text "404" whatever the cause; only message varies. The replace handler
// substitutes invalid UTF-8 bytes, which would otherwise make dump throw while an error is being
// reported.
std::string TConexao::RetornaJsonErro(const std::string& mensagem) {
  net::OrderedJson erro = net::OrderedJson::object();
  erro["errorCode"] = "404";
  erro["status"] = "Erro";
  erro["message"] = mensagem;
  return erro.dump(-1, ' ', false, net::OrderedJson::error_handler_t::replace);
}

// Case-sensitive on the first letter. An empty text or an unlisted letter gives Patch, which
// RequestJson does not send.
TConexao::Metodo TConexao::RetornaMetodo(const std::string& letra) {
  switch (letra.empty() ? '\0' : letra[0]) {
    case 'I': return Metodo::Post;
    case 'U': return Metodo::Put;
    case 'G': return Metodo::Get;
    case 'D': return Metodo::Delete;
    default: return Metodo::Patch;
  }
}

// Runs on the host's session, not on this module's connection, so the number is drawn outside the
// log's transaction.
double TConexao::RetornaSequencia(const std::string& nome) { return GetSequencia(nome); }

std::string TConexao::RequestJson(const std::string& ANomeApi, const std::string& AOperacao,
                                  const std::string& AServico, const std::string& Aid_integracao,
                                  const net::OrderedJson& AJson, int& AStatusCode, const std::string& AMetodoLog,
                                  const std::string& AJsonRetorno) {
  // The document is serialised once, so the body sent and the json_envio logged are the same text.
  // It also captures the log's data before the try, where the catch block can still use it.
  const Tentativa tentativa{ANomeApi, AServico, RetornaMetodo(AMetodoLog), Aid_integracao,
                            AJson.dump(-1, ' ', false, net::OrderedJson::error_handler_t::replace)};
  const Metodo metodo = RetornaMetodo(AOperacao);
  std::string retorno;         // the reply text, once there is one
  bool foraDoPadrao = false;   // the reply-format error was raised
  bool registrado = false;     // the failure is already in the log
  Credenciais credenciais;     // masked in every text that leaves here

  try {
    TDadosAPI->Close();
    TDadosAPI->ParamByName("nome_api").SetAsString(core::AnsiUpperCase(ANomeApi));
    TDadosAPI->Open();
    if (TDadosAPI->IsEmpty() || TDadosAPI->FieldByName("url").IsNull()) return RetornaJsonErro("URL API não informado.");

    net::Request request;
    request.url = SemBarraFinal(TDadosAPI->FieldByName("url").AsString()) + "/" + AServico;
    request.body = tentativa.jsonEnvio;
    request.contentType = kContentType;
    request.headers = {{"Content-Encoding", "UTF-8"}, {"Accept", kAccept}, {"User-Agent", kUserAgent}};
    request.auth = net::BasicAuth{TDadosAPI->FieldByName("usuario").AsString(),
                                  TDadosAPI->FieldByName("senha").AsString()};
    // Has to be filled before the request is sent, because from here on any reply or error text
    // may repeat the credentials.
    credenciais = Credenciais(request.auth->user, request.auth->password);

    // GET and PATCH send nothing: the empty reply then fails the format check.
    if (metodo == Metodo::Post || metodo == Metodo::Put || metodo == Metodo::Delete) {
      request.method = metodo == Metodo::Post ? net::Method::Post
                       : metodo == Metodo::Put ? net::Method::Put
                                               : net::Method::Delete;
      const net::Response response = net::CurrentHttpClient().Send(request);
      // Thrown to the catch block below, which reads the kind to pick the logged status.
      // AStatusCode has not been assigned yet and keeps the caller's value.
      if (response.Failed()) throw EFalhaConexao(response.error, response.errorMessage);
      AStatusCode = response.statusCode;
      if (response.statusCode < 200 || response.statusCode > 299) {
        // The server answered with an error status: the caller judges it.
        std::string resultado = response.body;
        if (response.statusCode == 403 && resultado.empty()) resultado = RetornaJsonErro("403 : Permissão negada");
        GravaLogIntegracao(tentativa, response.statusCode, "", "");
        return credenciais.Limpa(resultado);
      }
      // Masked before parsing, so the copy that is logged and the one that is returned are both
      // covered.
      retorno = credenciais.Limpa(response.body);
    }

    // Works on the raw text, quotes included, so the reply handed back to the caller also carries
    // "message". Only the first occurrence changes.
    retorno = SubstituiPrimeira(retorno, "\"mensagem\"", "\"message\"");
    // With false as the last argument a syntax error yields a discarded value instead of an
    // exception. That value is no object, so bad JSON and an empty reply both take the format
    // branch below.
    const net::Json resposta = net::Json::parse(retorno, nullptr, false);
    if (!resposta.is_object() || !resposta.contains("status") || !resposta.contains("message")) {
      // Tells the catch block to log the reply as received, with the format message beside it,
      // instead of an error JSON.
      foraDoPadrao = true;
      throw core::Exception(kMensagemJsonForaDoPadrao);
    }
    const net::Json& status = resposta["status"];
    // Only the exact string "OK" counts as success; "ok", true or the number 200 are refusals.
    if (!(status.is_string() && status.get<std::string>() == "OK")) {
      // Refused by the endpoint: recorded once, as the failure it is.
      const net::Json& message = resposta["message"];
      const std::string mensagem = credenciais.Limpa(
          message.is_string() ? message.get<std::string>() : message.dump(-1, ' ', false, net::Json::error_handler_t::replace));
      // The log gets 404 while AStatusCode keeps the 2xx of the server.
      GravaLogIntegracao(tentativa, kStatusFalha, retorno, mensagem);
      // Set only after the log call has returned, so the exception raised on the next line passes
      // through the catch block without a second row.
      registrado = true;
      if (AJsonRetorno == "N") throw core::Exception(mensagem);
      return retorno;
    }
    GravaLogIntegracao(tentativa, AStatusCode, retorno, "");
    return AJsonRetorno == "N" ? "OK" : retorno;
  } catch (const std::exception& e) {
    if (registrado) throw;
    const std::string mensagem = credenciais.Limpa(e.what());
    // Only a refused connection gets its own status; an unknown host, a TLS error or a timeout is
    // logged with kStatusFalha like other failures.
    const auto* falhaConexao = dynamic_cast<const EFalhaConexao*>(&e);
    const int status = falhaConexao != nullptr && falhaConexao->Kind() == net::ErrorKind::ConnectionRefused
                           ? kStatusConexaoRecusada
                           : kStatusFalha;
    const std::string resultado = foraDoPadrao ? retorno : RetornaJsonErro(mensagem);
    try {
      GravaLogIntegracao(tentativa, status, resultado, foraDoPadrao ? mensagem : "");
    } catch (const std::exception&) {
      // The post's own failure is what the caller must see; a log that cannot
      // be written as well changes nothing for it.
    }
    // Rethrowing keeps the exception's own type, so callers can still catch a specific core class.
    // That is possible only when masking changed nothing; otherwise, or for an exception from
    // outside core, a new one with the masked text replaces it.
    if (dynamic_cast<const core::Exception*>(&e) != nullptr && mensagem == e.what()) throw;
    throw core::Exception(mensagem);
  }
}

// Writes one attempt and closes the earlier open ones of the same resource, identificador and
// chave. An empty mensagemErro means the reply text also fills mensagem_retorno.
void TConexao::GravaLogIntegracao(const Tentativa& tentativa, int status, const std::string& retorno,
                                  const std::string& mensagemErro) {
  // Indexed by the value of Metodo, so the order must follow the enum: Post, Put, Get, Delete,
  // Patch. A new method needs its entry at the same position.
  static const char* const kIdentificador[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
  const char* identificador = kIdentificador[static_cast<int>(tentativa.metodoLog)];
  const Situacao situacao = SituacaoDoStatus(status);
  const std::string mensagemRetorno = mensagemErro.empty() ? retorno : mensagemErro;

  const std::string nomeRecurso = RetornaNomeRecurso(tentativa.nomeApi, tentativa.servico);
  TIntegracaoRecurso->Close();
  TIntegracaoRecurso->ParamByName("nome_recurso").SetAsString(nomeRecurso);
  TIntegracaoRecurso->ParamByName("stored_procedure").SetAsString(core::AnsiUpperCase(tentativa.servico));
  TIntegracaoRecurso->Open();
  if (TIntegracaoRecurso->IsEmpty()) return;  // an unknown resource keeps no log
  const double idRecurso = TIntegracaoRecurso->FieldByName("id_integracao_recurso").AsFloat();
  TIntegracaoRecurso->Close();

  const double idLog = RetornaSequencia(kSequenciaLog);
  // Read once, so the log row and the resource carry the same time. It comes from the program's
  // environment, not from the database server.
  const core::TDateTime agora = core::CurrentEnv().Now();

  // The three writes go together, committed on the module's own connection.
  Conexao->StartTransaction();
  try {
    // Hands the open state on to the new attempt: if row 50 is still open and the new id is 57,
    // row 50 gets id_resolve_integracao 57 and resolve_integracao 0. This happens even if attempt
    // 57 failed, because its own row is then inserted as the open one.
    data::Query resolve;
    resolve.SetDatabase(Conexao.get());
    resolve.SQL().Add("UPDATE KAVRO_MAT.integracao_log");
    resolve.SQL().Add("   SET id_resolve_integracao = :id_novo, resolve_integracao = 0");
    resolve.SQL().Add(" WHERE id_integracao_recurso = :id_recurso");
    resolve.SQL().Add("   AND id_integracao_log < :id_novo");
    resolve.SQL().Add("   AND identificador = :identificador");
    resolve.SQL().Add("   AND chave = :chave");
    resolve.SQL().Add("   AND resolve_integracao = 1");
    resolve.ParamByName("id_novo").SetAsFloat(idLog);
    resolve.ParamByName("id_recurso").SetAsFloat(idRecurso);
    resolve.ParamByName("identificador").SetAsString(identificador);
    resolve.ParamByName("chave").SetAsString(tentativa.chave);
    resolve.ExecSQL();
    // Must be read right after ExecSQL; it decides below whether the resource's state is updated.
    const bool haviaAnteriores = resolve.RowsAffected() > 0;

    data::Query log;
    log.SetDatabase(Conexao.get());
    log.SQL().Add("INSERT INTO KAVRO_MAT.integracao_log");
    log.SQL().Add("  (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,");
    log.SQL().Add("   json_envio, json_retorno, mensagem_retorno, resolve_integracao, id_resolve_integracao)");
    log.SQL().Add("VALUES (:id_integracao_log, :id_integracao_recurso, :timestamp_log, :identificador, :chave,");
    log.SQL().Add("        :situacao, :json_envio, :json_retorno, :mensagem_retorno, :resolve_integracao, NULL)");
    log.ParamByName("id_integracao_log").SetAsFloat(idLog);
    log.ParamByName("id_integracao_recurso").SetAsFloat(idRecurso);
    log.ParamByName("timestamp_log").SetAsDateTime(agora);
    log.ParamByName("identificador").SetAsString(identificador);
    log.ParamByName("chave").SetAsString(tentativa.chave);
    log.ParamByName("situacao").SetAsString(situacao.situacao);
    log.ParamByName("json_envio").SetAsMemo(tentativa.jsonEnvio);
    log.ParamByName("json_retorno").SetAsMemo(retorno);
    log.ParamByName("mensagem_retorno").SetAsMemo(mensagemRetorno);
    // 1 leaves this row open, to be found by the update above on the next attempt with the same
    // key; 0 means nothing is left to resolve.
    log.ParamByName("resolve_integracao").SetAsInteger(situacao.resolve);
    log.ExecSQL();

    // The resource's time and last message change only when this attempt closed no earlier open
    // row. A first failure is therefore recorded there, while a retry that follows it leaves them
    // as they are.
    if (!haviaAnteriores) {
      data::Query recurso;
      recurso.SetDatabase(Conexao.get());
      recurso.SQL().Add("UPDATE KAVRO_MAT.integracao_recurso");
      recurso.SQL().Add("   SET ponteiro_integracao = :ponteiro_integracao, ultima_mensagem = :ultima_mensagem");
      recurso.SQL().Add(" WHERE id_integracao_recurso = :id_integracao_recurso");
      recurso.ParamByName("ponteiro_integracao").SetAsDateTime(agora);
      recurso.ParamByName("ultima_mensagem").SetAsString(situacao.ultimaMensagem);
      recurso.ParamByName("id_integracao_recurso").SetAsFloat(idRecurso);
      recurso.ExecSQL();
    }
    Conexao->Commit();
  } catch (...) {
    // Undoes the closing of earlier rows as well, so they stay open when the new row could not be
    // written. The error then goes on to RequestJson.
    Conexao->Rollback();
    throw;
  }
}
