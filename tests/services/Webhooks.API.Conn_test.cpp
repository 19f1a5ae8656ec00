// The webhook client against loopback HTTP and HTTPS servers started by the
// tests, with the library loaded in process and its own connection opened on
// the database stand-in from the host's parameters.
#include "services/Webhooks.API.Conn.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "services/U_DataModule_Library.h"
#include "support/LibraryFixture.h"
#include "support/LoopbackHttp.h"

namespace {

constexpr const char* kSenhaBanco = "db-p4ss";
constexpr const char* kSenhaApi = "s3cr3t";
// Encodes the pair without the blanks that ConfiguraApi stores around user and password. It must
// change together with kSenhaApi, and its first six characters, "Basic ", are cut off where a test
// searches for the encoded part alone.
constexpr const char* kAutorizacao = "Basic YXBpOnMzY3IzdA==";  // api:s3cr3t

using testsupport::RefusingPort;

// What the endpoint received, and what it answers next; once started, served
// on a loopback server of its own until destroyed.
struct Endpoint {
  // Taken by the handler on the server's thread. The tests set and read the fields without it,
  // between posts, when no request is being handled.
  std::mutex mutex;
  int requests = 0;
  std::string method, path, authorization, contentType, contentEncoding, userAgent, body;
  int status = 200;
  std::string reply = R"({"status":"OK","mensagem":"Gravado"})";

  void Serve(httplib::Server& server) {
    // Captures this, so the Endpoint has to stay at its address and outlive the server that calls
    // the handler.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      ++requests;
      method = req.method;
      path = req.path;
      authorization = req.get_header_value("Authorization");
      contentType = req.get_header_value("Content-Type");
      contentEncoding = req.get_header_value("Content-Encoding");
      userAgent = req.get_header_value("User-Agent");
      body = req.body;
      res.status = status;
      // "%AUTH%" in the reply echoes the Authorization header received.
      std::string text = reply;
      // Each pass searches from the start again. The loop ends because the inserted header, "Basic
      // " plus base64, has no percent sign and so cannot bring the marker back; 6 is the marker's
      // length.
      for (auto at = text.find("%AUTH%"); at != std::string::npos; at = text.find("%AUTH%")) text.replace(at, 6, authorization);
      res.set_content(text, "application/json");
    };
    // The pattern matches every path, so a request to a wrong path or with another of these verbs
    // is still recorded and shows up in the test's comparison instead of being answered 404
    // unseen.
    server.Post(".*", handler).Put(".*", handler).Delete(".*", handler).Get(".*", handler);
  }

  //! Serves on server (plain HTTP unless given) and returns its port.
  int Start(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>()) {
    // The routes are registered while this function still owns the server; the next line hands
    // ownership to the loopback wrapper.
    Serve(*server);
    loopback.emplace(std::move(server));
    return loopback->Port();
  }

  std::optional<testsupport::LoopbackServer> loopback;  // last: stops before the members its handler uses go
};

// The deployment's settings: the role password and the extra trusted CA file.
class WebhookEnv : public core::EnvWrapper {
 public:
  WebhookEnv() : core::EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == kRolePasswordSetting) return std::string("role-secret");
    if (name == "PATCHES_CA_FILE") return caFile;
    // Names other than the two above come from the real environment.
    return core::EnvWrapper::GetEnv(name);
  }
  // Left empty by the plain HTTP tests, for which the setting then reads as absent; the HTTPS
  // fixture fills it in.
  std::optional<std::string> caFile;
};

struct Resultado {
  std::string texto;
  // A value no HTTP reply can have, so a test can tell that the client never wrote a status.
  int status = -1;
  // Set only when the call raised, which keeps a raised message apart from an error text that was
  // returned normally.
  std::optional<std::string> erro;
};

class ConexaoTest : public ::testing::Test {
 protected:
  ConexaoTest()
      : library_({{"LANGUAGE", "1"}, {"SERVER NAME", "KAVRO"}, {"USER NAME", "KAVRO_APP"}, {"PASSWORD", kSenhaBanco}}) {
    library_.Server().CreateUser("KAVRO_APP", kSenhaBanco);
    // The resource refers to API 1, the id that ConfiguraApi gives its row each time, so replacing
    // the API row keeps the two joined.
    library_.Exec(
        "INSERT INTO KAVRO_MAT.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
        "stored_procedure) VALUES (7, 1, 'Produtos', 'produtos')");
  }

  //! The API row; url may be empty (no URL).
  void ConfiguraApi(const std::string& url) {
    // Removing the old row first lets one test call this several times to switch the URL.
    library_.Exec("DELETE FROM KAVRO_MAT.integracao_api");
    // User and password are stored with a blank on each side. The expected header encodes
    // api:s3cr3t without them, so a client that did not trim both would fail the comparison.
    library_.Exec(
        "INSERT INTO KAVRO_MAT.integracao_api (id_integracao_api, nome, url, usuario, senha) "
        "VALUES (1, 'VostraleWebhooks', :1, ' api ', :2)",
        {{"1", core::Variant(url)}, {"2", core::Variant(std::string(" ") + kSenhaApi + " ")}});
  }

  // The ordered JSON type keeps the keys in the order of insertion, which the test that compares
  // the whole body as text depends on. The id inside stays 10 whatever key is passed to Post.
  static net::OrderedJson Documento() {
    net::OrderedJson doc = net::OrderedJson::object();
    doc["documento"] = "Produtos";
    doc["operacao"] = "insert";
    doc["id_integracao"] = 10;
    doc["dados"] = {{"codigo_produto", 10}, {"nome", "Linguiça Toscana Maçã"}};
    return doc;
  }

  //! One post through a client of its own, as the product posts make it.
  Resultado Post(const std::string& operacao = "I", const std::string& jsonRetorno = "N",
                 const std::string& metodoLog = "I", const std::string& chave = "10") {
    Resultado r;
    // Created outside the try, so a failure to open the client's connection ends the test instead
    // of being taken for the outcome of the post.
    Conexao = new TConexao(nullptr);
    try {
      // The status goes in by reference and therefore survives a raise: a refusal sent with HTTP
      // 200 leaves r.status at 200, r.texto empty and the message in r.erro.
      r.texto = Conexao->RequestJson("VostraleWebhooks", operacao, "produtos", chave, Documento(), r.status,
                                     metodoLog, jsonRetorno);
    } catch (const core::Exception& e) {
      r.erro = e.what();
    }
    delete Conexao;
    Conexao = nullptr;
    return r;
  }

  //! The log rows in order: id, situacao, resolve, id_resolve, identificador,
  //! chave, json_envio, json_retorno, mensagem_retorno, timestamp_log.
  std::vector<std::vector<core::Variant>> Log() {
    // The tests address these columns by position, for example [1] for situacao, [2] for
    // resolve_integracao and [7] for json_retorno, so a new column belongs at the end. Ordering by
    // id puts the attempts in the order they were made.
    return library_
        .Exec("SELECT id_integracao_log, situacao, resolve_integracao, id_resolve_integracao, identificador, chave, "
              "json_envio, json_retorno, mensagem_retorno, timestamp_log "
              "FROM KAVRO_MAT.integracao_log ORDER BY id_integracao_log")
        .rows;
  }

  // Ends in a slash, to which the client adds the service name: "/api/" and "produtos" must give
  // "/api/produtos", without a doubled slash.
  static std::string Url(int port, const char* scheme = "http") {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + "/api/";
  }

  // Declared before the library so that the settings are in force while it loads; members are
  // destroyed in reverse, so they also remain until it is gone.
  WebhookEnv env_;
  core::ScopedEnv scoped_{env_};
  testsupport::LibraryFixture library_;
};

TEST_F(ConexaoTest, APostCarriesTheCredentialsAndTheUtf8DocumentToTheServiceUrl) {
  Endpoint endpoint;
  ConfiguraApi(Url(endpoint.Start()));  // with a final "/"

  const Resultado r = Post();

  ASSERT_FALSE(r.erro) << *r.erro;
  EXPECT_EQ(r.texto, "OK");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(endpoint.requests, 1);
  EXPECT_EQ(endpoint.method, "POST");
  EXPECT_EQ(endpoint.path, "/api/produtos");
  EXPECT_EQ(endpoint.authorization, kAutorizacao);
  EXPECT_EQ(endpoint.contentType, "application/json");
  EXPECT_EQ(endpoint.contentEncoding, "UTF-8");
  EXPECT_EQ(endpoint.userAgent, "Mozilla/3.0 (compatible; Indy Library)");
  // The literal is split after \xA7 because a hex escape takes in every hex digit that follows,
  // and the "a" of "Toscana"'s preceding word would otherwise become part of it. The bytes are
  // spelled out to pin the body to UTF-8 whatever the encoding of this source.
  EXPECT_EQ(endpoint.body,
            "{\"documento\":\"Produtos\",\"operacao\":\"insert\",\"id_integracao\":10,\"dados\":{\"codigo_produto\":10,"
            "\"nome\":\"Lingui\xC3\xA7" "a Toscana Ma\xC3\xA7\xC3\xA3\"}}");

  const auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][1].AsString(), "Integração Concluida");
  EXPECT_EQ(log[0][2].AsInteger(), 0);
  // This word comes from the metodoLog argument, not from the HTTP verb.
  EXPECT_EQ(log[0][4].AsString(), "INCLUSÃO");
  EXPECT_EQ(log[0][5].AsString(), "10");
  EXPECT_EQ(log[0][6].AsString(), endpoint.body);
  // The endpoint answered with the key "mensagem"; the logged copy has it renamed to "message",
  // with the rest unchanged.
  EXPECT_EQ(log[0][7].AsString(), R"({"status":"OK","message":"Gravado"})");

  // With no earlier open attempt, the resource takes the outcome.
  EXPECT_EQ(library_.Scalar("SELECT ultima_mensagem FROM KAVRO_MAT.integracao_recurso").AsString(), "Integração OK");
}

TEST_F(ConexaoTest, TheLogsDatesAreWrittenAsDates) {
  Endpoint endpoint;
  ConfiguraApi(Url(endpoint.Start()));

  const core::TDateTime antes = core::CurrentEnv().Now();
  ASSERT_FALSE(Post().erro);
  const core::TDateTime depois = core::CurrentEnv().Now();

  // The join brings both dates into one row: the log's own timestamp and the pointer that the same
  // post moved forward on the resource.
  auto r = library_.Exec(
      "SELECT l.timestamp_log, r.ponteiro_integracao FROM KAVRO_MAT.integracao_log l, KAVRO_MAT.integracao_recurso r "
      "WHERE r.id_integracao_recurso = l.id_integracao_recurso");
  ASSERT_EQ(r.rows.size(), 1u);
  for (int i : {0, 1}) {
    SCOPED_TRACE(r.columns[i].name);
    // The column type is checked before the value, so a date stored as text fails here with the
    // column's name and not in a comparison further down.
    ASSERT_EQ(r.columns[i].type, oradb::ColumnType::Date) << r.columns[i].name << " must be a DATE column";
    ASSERT_TRUE(r.rows[0][i].IsDateTime()) << r.rows[0][i].AsString();
    // 1.0 / 86400 is one second expressed in days. A DATE holds whole seconds, so a post made at
    // 10:00:00.4 may be stored as 10:00:00, slightly before antes.
    EXPECT_GE(r.rows[0][i].AsDateTime(), antes - 1.0 / 86400);
    EXPECT_LE(r.rows[0][i].AsDateTime(), depois + 1.0 / 86400);
  }
}

TEST_F(ConexaoTest, EachOperationPicksItsMethodAndEachLogKindItsWord) {
  Endpoint endpoint;
  ConfiguraApi(Url(endpoint.Start()));

  // operacao chooses the verb and metodoLog the logged word, independently of each other. "G" and
  // "P" have no verb: nothing goes out and the call raises, yet the attempt still gets its log
  // row, and the kind "X" is logged as PATCH.
  const struct {
    const char* operacao;
    const char* metodoLog;
    const char* metodo;  // nullptr: nothing is sent
    const char* identificador;
  } cases[] = {
      {"I", "I", "POST", "INCLUSÃO"},
      {"U", "U", "PUT", "ALTERAÇÃO"},
      {"D", "D", "DELETE", "EXCLUSÃO"},
      {"G", "G", nullptr, "CONSULTA"},
      {"P", "X", nullptr, "PATCH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operacao);
    library_.Exec("DELETE FROM KAVRO_MAT.integracao_log");
    // The endpoint lives through all the cases, so its counter must restart for the check to speak
    // of this post alone.
    endpoint.requests = 0;
    const Resultado r = Post(c.operacao, "N", c.metodoLog);
    if (c.metodo != nullptr) {
      ASSERT_FALSE(r.erro) << *r.erro;
      EXPECT_EQ(endpoint.requests, 1);
      EXPECT_EQ(endpoint.method, c.metodo);
      EXPECT_NE(endpoint.body.find("Produtos"), std::string::npos);  // DELETE carries the document too
    } else {
      EXPECT_EQ(endpoint.requests, 0);
      EXPECT_EQ(r.erro.value_or(""), kMensagemJsonForaDoPadrao);
      EXPECT_EQ(r.status, -1);  // no reply: the status is left alone
    }
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][4].AsString(), c.identificador);
  }
}

TEST_F(ConexaoTest, RepliesAreJudgedByTheirStatusAndFormat) {
  Endpoint endpoint;
  ConfiguraApi(Url(endpoint.Start()));

  // With "N" the result is the status word, and a refusal or a malformed reply raises; with "S" a
  // well-formed reply is returned whole, even a refusal. HTTP 500 and 403 do not raise in either
  // listed case: the body is returned, or a built error document when it is empty, whose errorCode
  // is "404" even for a 403.
  const struct {
    const char* what;
    int httpStatus;
    std::string reply;
    std::string jsonRetorno;
    std::string texto;               // the result when nothing is raised
    std::optional<std::string> erro; // the error raised
    const char* situacao;
    std::string jsonRetornoLog;
    std::string mensagemLog;
  } cases[] = {
      {"OK, whole reply asked", 201, R"({"status":"OK","message":"x"})", "S", R"({"status":"OK","message":"x"})", {},
       "Integração Concluida", R"({"status":"OK","message":"x"})", R"({"status":"OK","message":"x"})"},
      {"no status", 200, R"({"mensagem":"Gravado"})", "N", "", kMensagemJsonForaDoPadrao,
       "Integração Pendente (Cliente)", R"({"message":"Gravado"})", kMensagemJsonForaDoPadrao},
      {"status only nested", 200, R"({"dados":{"status":"OK"},"message":"m"})", "N", "", kMensagemJsonForaDoPadrao,
       "Integração Pendente (Cliente)", R"({"dados":{"status":"OK"},"message":"m"})", kMensagemJsonForaDoPadrao},
      {"not JSON", 200, "status message", "N", "", kMensagemJsonForaDoPadrao, "Integração Pendente (Cliente)",
       "status message", kMensagemJsonForaDoPadrao},
      {"refused by the endpoint", 200, R"({"status":"Erro","mensagem":"Família inexistente"})", "N", "",
       "Família inexistente", "Integração Pendente (Cliente)", R"({"status":"Erro","message":"Família inexistente"})",
       "Família inexistente"},
      {"refused, whole reply asked", 200, R"({"status":"Erro","message":"m"})", "S",
       R"({"status":"Erro","message":"m"})", {}, "Integração Pendente (Cliente)", R"({"status":"Erro","message":"m"})",
       "m"},
      {"server error", 500, "falhou", "N", "falhou", {}, "Integração Pendente (Servidor)", "", ""},
      {"forbidden without text", 403, "", "N", R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})",
       {}, "Integração Pendente (Cliente)", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    library_.Exec("DELETE FROM KAVRO_MAT.integracao_log");
    endpoint.status = c.httpStatus;
    endpoint.reply = c.reply;
    const Resultado r = Post("I", c.jsonRetorno);
    EXPECT_EQ(r.status, c.httpStatus);
    // Compares two optionals, so a case without an expected error also fails when one is raised.
    EXPECT_EQ(r.erro, c.erro);
    if (!c.erro) {
      EXPECT_EQ(r.texto, c.texto);
    }
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u) << "each attempt is logged once";
    EXPECT_EQ(log[0][1].AsString(), c.situacao);
    // Concluded attempts are logged as resolved (0) and the others as open (1). The std::string
    // makes this a comparison of text rather than of two pointers.
    EXPECT_EQ(log[0][2].AsInteger(), c.situacao == std::string("Integração Concluida") ? 0 : 1);
    EXPECT_EQ(log[0][7].AsString(), c.jsonRetornoLog);
    EXPECT_EQ(log[0][8].AsString(), c.mensagemLog);
  }
}

TEST_F(ConexaoTest, CredentialsEchoedByTheEndpointAreMaskedInTheLogAndTheError) {
  Endpoint endpoint;
  ConfiguraApi(Url(endpoint.Start()));

  // The secret comes back in several shapes: the whole header, the pair in clear, the password
  // alone in text that is not JSON, and the encoded value without "Basic " in text that follows
  // the closing brace.
  const struct {
    const char* what;
    int httpStatus;
    const char* reply;
    const char* jsonRetorno;
  } cases[] = {
      {"header in the refusal", 200, R"({"status":"Erro","message":"negado para Authorization: %AUTH%"})", "N"},
      {"header, whole reply asked", 200, R"({"status":"Erro","message":"%AUTH%"})", "S"},
      {"the pair in clear", 200, R"({"status":"Erro","message":"api:s3cr3t incorreto"})", "N"},
      {"password out of format", 200, "senha s3cr3t recusada", "N"},
      {"header in a server error", 401, "Authorization: %AUTH%", "N"},
      {"header value elsewhere in the reply", 200, R"({"status":"Erro","message":"x"}, "eco":"YXBpOnMzY3IzdA==")", "S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    library_.Exec("DELETE FROM KAVRO_MAT.integracao_log");
    endpoint.status = c.httpStatus;
    endpoint.reply = c.reply;
    const Resultado r = Post("I", c.jsonRetorno);
    std::vector<std::string> texts = {r.texto, r.erro.value_or("")};
    // Columns 6, 7 and 8 are the document sent, the reply and the message, the places where an
    // echoed secret could be stored.
    for (const auto& row : Log())
      for (int column : {6, 7, 8}) texts.push_back(row[column].AsString());
    // Searching for the secrets alone would also pass if the client threw the whole text away, so
    // at least one text has to contain the mask.
    bool masked = false;
    for (const std::string& t : texts) {
      EXPECT_EQ(t.find(kSenhaApi), std::string::npos) << t;
      EXPECT_EQ(t.find("YXBpOnMzY3IzdA=="), std::string::npos) << t;
      masked = masked || t.find("***") != std::string::npos;
    }
    EXPECT_TRUE(masked) << "the rest of the text is kept";
  }
}

TEST_F(ConexaoTest, ARefusedConnectionIsLoggedAsSuch) {
  RefusingPort refusing;
  ConfiguraApi(Url(refusing.Port()));

  const Resultado r = Post();

  ASSERT_TRUE(r.erro);
  EXPECT_EQ(r.status, -1);
  const auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][1].AsString(), "Conexão Recusada (Servidor não está online)");
  EXPECT_EQ(log[0][2].AsInteger(), 1);
  // With no HTTP reply to store, the client logs an error document of its own, whose message is
  // the very text it raised and whose code is the fixed "404".
  const auto erroJson = net::Json::parse(log[0][7].AsString());
  EXPECT_EQ(erroJson["errorCode"], "404");
  EXPECT_EQ(erroJson["status"], "Erro");
  EXPECT_EQ(erroJson["message"], *r.erro);
  EXPECT_EQ(library_.Scalar("SELECT ultima_mensagem FROM KAVRO_MAT.integracao_recurso").AsString(),
            "Não Houve Integração");
}

// A missing URL is reported through the returned text, without a raise or a log row, whereas a
// refused connection both raises and is logged.
TEST_F(ConexaoTest, WithoutAUrlNothingIsSentNorLogged) {
  ConfiguraApi("");
  const Resultado r = Post();
  EXPECT_FALSE(r.erro);
  EXPECT_EQ(r.texto, R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})");
  EXPECT_EQ(r.status, -1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ConexaoTest, ASuccessResolvesTheEarlierOpenAttemptsOfTheSameRecord) {
  Endpoint endpoint;
  ConfiguraApi(Url(endpoint.Start()));

  // A 500 is returned as text and does not raise, so the three results can be ignored here. Each
  // post leaves one open row: index 0 for key 10 insert, 1 for key 11 insert, 2 for key 10 update.
  endpoint.status = 500;
  Post();                        // open attempt of record 10
  Post("I", "N", "I", "11");     // another record
  Post("I", "N", "U", "10");     // same record, another operation
  endpoint.status = 200;
  const Resultado r = Post();
  ASSERT_FALSE(r.erro) << *r.erro;

  const auto log = Log();
  ASSERT_EQ(log.size(), 4u);
  // The success is row 3, and its id is what the attempt it closes must point to. Only row 0
  // matches in both key and kind of operation, so only row 0 changes to resolved.
  const double idNovo = log[3][0].AsFloat();
  EXPECT_EQ(log[3][1].AsString(), "Integração Concluida");
  EXPECT_EQ(log[3][2].AsInteger(), 0);
  EXPECT_TRUE(log[3][3].IsNull());
  EXPECT_EQ(log[0][2].AsInteger(), 0);
  EXPECT_EQ(log[0][3].AsFloat(), idNovo);
  // Row 1 differs in the key and row 2 in the operation, so both stay open with no resolving id.
  for (int i : {1, 2}) {
    EXPECT_EQ(log[i][2].AsInteger(), 1) << i;
    EXPECT_TRUE(log[i][3].IsNull()) << i;
  }
  // A success that resolved earlier attempts leaves the resource's state as
  // the last unresolved attempt set it.
  EXPECT_EQ(library_.Scalar("SELECT ultima_mensagem FROM KAVRO_MAT.integracao_recurso").AsString(),
            "Integração com pendências");
}

TEST_F(ConexaoTest, TheLogSurvivesARollbackOfTheSaveThatPosted) {
  Endpoint endpoint;
  ConfiguraApi(Url(endpoint.Start()));

  data::Database& db = library_.Database();
  // The transaction belongs to the library's database, while the client writes its log through a
  // connection of its own, which this rollback does not reach.
  db.StartTransaction();
  // A marker row inside the transaction; its absence afterwards proves that the rollback really
  // undid something.
  db.Execute("INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('SALVO', 'x', 1)");
  const Resultado ok = Post();
  endpoint.reply = R"({"status":"Erro","message":"recusado"})";
  // The second post raises a refusal, so the log is shown to survive on the failing path as well
  // as on the successful one.
  const Resultado recusado = Post();
  db.Rollback();

  EXPECT_FALSE(ok.erro);
  EXPECT_EQ(recusado.erro.value_or(""), "recusado");
  EXPECT_EQ(library_.Scalar("SELECT COUNT(*) FROM KAVRO.KAVRO_SESSION WHERE NAME = 'SALVO'").AsInteger(), 0);
  const auto log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0][1].AsString(), "Integração Concluida");
  EXPECT_EQ(log[1][1].AsString(), "Integração Pendente (Cliente)");
}

TEST_F(ConexaoTest, NoPasswordReachesTheLogOrTheMessages) {
  Endpoint endpoint;
  const int port = endpoint.Start();
  RefusingPort refusing;

  std::vector<std::string> mensagens;
  ConfiguraApi(Url(port));
  for (int status : {200, 401, 500}) {
    endpoint.status = status;
    Post();
  }
  endpoint.status = 200;
  endpoint.reply = "{}";
  mensagens.push_back(Post().erro.value_or(""));
  ConfiguraApi(Url(refusing.Port()));
  mensagens.push_back(Post().erro.value_or(""));
  // The .invalid domain is reserved and never resolves, so this attempt fails at name lookup,
  // before any connection.
  ConfiguraApi("http://no-such-host.invalid");
  mensagens.push_back(Post().erro.value_or(""));

  const auto log = Log();
  // Three statuses, one empty object, one refused port and one unknown host make six attempts. The
  // count ensures that the search below covers each of them.
  ASSERT_EQ(log.size(), 6u);
  // Without the leading "Basic " the search also finds the encoded pair where it stands alone.
  const std::string autorizacao = std::string(kAutorizacao).substr(6);
  // Every column of every row is searched for the API password, its encoded form and the database
  // password.
  for (const auto& linha : log)
    for (const auto& valor : linha)
      for (const std::string& segredo : {std::string(kSenhaApi), autorizacao, std::string(kSenhaBanco)})
        EXPECT_EQ(valor.AsString().find(segredo), std::string::npos) << valor.AsString();
  for (const std::string& m : mensagens) {
    // An empty message would pass the search below without proving anything.
    EXPECT_FALSE(m.empty());
    EXPECT_EQ(m.find(kSenhaApi), std::string::npos) << m;
  }
}

TEST_F(ConexaoTest, TheOwnConnectionNeedsTheHostsCredentials) {
  // The client takes its password from the host's parameters when it is constructed, so changing
  // them here affects the next one built, not the session the library already uses.
  DataModule_Library->Database1->Params().SetValue("PASSWORD", "wrong-one");
  try {
    TConexao conexao(nullptr);
    FAIL() << "a wrong password must not connect";
  } catch (const core::EDatabaseError& e) {
    // ORA-01017 is Oracle's code for an invalid user name or password. The check after it makes
    // sure the message does not repeat the password that was tried.
    EXPECT_NE(std::string(e.what()).find("ORA-01017"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("wrong-one"), std::string::npos);
  }
}

TEST(ConexaoJson, OperationWordsAndHeads) {
  // Only the exact capitals "I" and "D" have words of their own; anything else, including the
  // empty text and a lowercase "d", becomes "update".
  const struct {
    const char* letra;
    const char* palavra;
  } operacoes[] = {{"I", "insert"}, {"D", "delete"}, {"U", "update"}, {"X", "update"}, {"", "update"}, {"d", "update"}};
  for (const auto& o : operacoes) {
    SCOPED_TRACE(o.letra);
    EXPECT_EQ(TConexao::RetornaOperacao(o.letra), o.palavra);
  }
  // The key arrives as text and leaves as an unquoted number: "12" gives 12, "12,5" with a decimal
  // comma gives 12.5, and "doze" raises a conversion error.
  EXPECT_EQ(TConexao::RetornaHeadJson("Familia", "update", "12").dump(),
            R"({"documento":"Familia","operacao":"update","id_integracao":12})");
  EXPECT_EQ(TConexao::RetornaHeadJson("Produtos", "insert", "12,5")["id_integracao"], 12.5);
  EXPECT_THROW(TConexao::RetornaHeadJson("Produtos", "insert", "doze"), core::EConvertError);
}

// A test CA, another CA, and a server certificate signed by each, made with
// the openssl command at run time.
class ConexaoHttpsTest : public ConexaoTest {
 protected:
  static void SetUpTestSuite() {
    certs_ = new testsupport::TestCertificates("webhook_tests");
    ok_ = certs_->MakeCa("ca") && certs_->MakeCa("other_ca") &&
          certs_->MakeServerCert("signed", "ca", "IP:127.0.0.1") &&
          certs_->MakeServerCert("foreign", "other_ca", "IP:127.0.0.1");
  }
  static void TearDownTestSuite() {
    delete certs_;
    certs_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "could not make the test certificates with openssl";
    // The base class has already loaded the library by now, so this works only because the setting
    // is read later than the load.
    env_.caFile = File("ca.crt");
  }

  static std::string File(const std::string& name) { return certs_->File(name); }

  static testsupport::TestCertificates* certs_;
  static bool ok_;
};

testsupport::TestCertificates* ConexaoHttpsTest::certs_ = nullptr;
bool ConexaoHttpsTest::ok_ = false;

TEST_F(ConexaoHttpsTest, OnlyACertificateOfTheTrustedCaPasses) {
  for (const char* cert : {"signed", "foreign"}) {
    SCOPED_TRACE(cert);
    library_.Exec("DELETE FROM KAVRO_MAT.integracao_log");
    const std::string nome(cert);
    // A new endpoint per round, because the server gets its certificate at construction.
    Endpoint endpoint;
    const int port =
        endpoint.Start(std::make_unique<httplib::SSLServer>(File(nome + ".crt").c_str(), File(nome + ".key").c_str()));
    ConfiguraApi(Url(port, "https"));

    const Resultado r = Post();

    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    if (std::string(cert) == "signed") {
      EXPECT_FALSE(r.erro) << *r.erro;
      EXPECT_EQ(r.texto, "OK");
      EXPECT_EQ(log[0][1].AsString(), "Integração Concluida");
    } else {
      EXPECT_TRUE(r.erro);
      // The handshake fails before any HTTP request, so neither document nor credentials reach the
      // server. The attempt is still logged, as pending on the client side and not as a refused
      // connection.
      EXPECT_EQ(endpoint.requests, 0);
      EXPECT_EQ(log[0][1].AsString(), "Integração Pendente (Cliente)");
    }
  }
}

}  // namespace
