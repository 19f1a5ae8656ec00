// The libcurl HttpClient against real loopback servers (plain and TLS) started
// by the tests; certificates are made at run time with the openssl command.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Env.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"
#include "support/LoopbackHttp.h"

namespace {

using namespace std::chrono_literals;

using testsupport::LoopbackServer;
using testsupport::RefusingPort;

// Hands out PATCHES_CA_FILE as the test sets it, whatever the process's environment says.
class CaFileEnv : public core::EnvWrapper {
 public:
  // Wraps the default environment, which still answers for the other names.
  CaFileEnv() : EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    // An unset caFile is returned as "not set" instead of falling through, so a variable in the
    // tester's own shell can't change a result.
    if (name == "PATCHES_CA_FILE") return caFile;
    return EnvWrapper::GetEnv(name);
  }
  std::optional<std::string> caFile;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { env_scope_ = std::make_unique<core::ScopedEnv>(env_); }
  void TearDown() override { env_scope_.reset(); }

  net::Response Send(net::Request request) { return net::HttpClient::Default().Send(request); }

  // Declared before env_scope_, which refers to it: members are destroyed in reverse order, so the
  // scope goes first even if TearDown did not reset it.
  CaFileEnv env_;
  std::unique_ptr<core::ScopedEnv> env_scope_;
};

TEST_F(HttpClientTest, PostSendsCredentialsWithTheFirstRequestAndTheBodyAsIs) {
  // The handler runs on a thread of the server, so requests and received are written under this
  // lock. The test reads them only after Send has returned.
  std::mutex mutex;
  int requests = 0;
  httplib::Request received;
  auto server = std::make_unique<httplib::Server>();
  // Challenges a request without credentials: a client that waits for the
  // challenge would make two requests.
  server->Post("/api/produtos", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    ++requests;
    received = req;
    if (!req.has_header("Authorization")) {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"api\"");
      return;
    }
    res.status = 201;
    res.set_header("X-Reply", "yes");
    res.set_content(R"({"status":"OK","mensagem":"Gravação concluída"})", "application/json");
  });
  LoopbackServer loopback(std::move(server));

  // The ordered form keeps keys as they were added, so documento comes before dados and the body
  // can be compared byte for byte.
  net::OrderedJson document;
  document["documento"] = "Produtos";
  document["dados"] = {{"descricao", "Maçã Fuji ção"}};
  net::Request request;
  request.url = "http://127.0.0.1:" + std::to_string(loopback.Port()) + "/api/produtos";
  request.body = document.dump();
  request.contentType = "application/json";
  request.headers = {{"Accept", "text/html,*/*;q=0.8"}, {"User-Agent", "Test Agent"}};
  request.auth = net::BasicAuth{"api", "s3cr3t"};

  const net::Response response = Send(request);

  ASSERT_FALSE(response.Failed()) << response.errorMessage;
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(received.method, "POST");
  // Basic credentials are the name and password joined by a colon, in Base64.
  EXPECT_EQ(received.get_header_value("Authorization"), "Basic YXBpOnMzY3IzdA==");
  EXPECT_EQ(received.get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(received.get_header_value("Accept"), "text/html,*/*;q=0.8");
  EXPECT_EQ(received.get_header_value("User-Agent"), "Test Agent");
  // libcurl can add Expect: 100-continue to a post by itself and hold the body back until the
  // server answers, so its absence is checked.
  EXPECT_FALSE(received.has_header("Expect"));
  EXPECT_EQ(received.body, "{\"documento\":\"Produtos\",\"dados\":{\"descricao\":\"Ma\xC3\xA7\xC3\xA3 Fuji \xC3\xA7\xC3\xA3o\"}}");
  EXPECT_EQ(response.statusCode, 201);
  // The server sent X-Reply, so this also shows that the lookup ignores case.
  EXPECT_EQ(response.Header("x-reply"), "yes");
  EXPECT_EQ(net::Json::parse(response.body)["mensagem"], "Gravação concluída");
}

TEST_F(HttpClientTest, EachMethodReachesTheServerWithItsBody) {
  std::mutex mutex;
  std::string method, body;
  // All four routes share this handler. It keeps only the latest request, so the loop has to
  // compare after each send.
  auto record = [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    method = req.method;
    body = req.body;
    res.set_content("done", "text/plain");
  };
  auto server = std::make_unique<httplib::Server>();
  server->Get("/r", record).Post("/r", record).Put("/r", record).Delete("/r", record);
  LoopbackServer loopback(std::move(server));

  // The body given and the body received differ for GET alone, where "ignored" must arrive as "".
  // The empty POST must still arrive as a POST.
  const struct {
    net::Method method;
    const char* name;
    const char* body;
    const char* received;
  } cases[] = {
      {net::Method::Get, "GET", "ignored", ""},
      {net::Method::Post, "POST", "{\"a\":1}", "{\"a\":1}"},
      {net::Method::Post, "POST", "", ""},
      {net::Method::Put, "PUT", "{\"b\":2}", "{\"b\":2}"},
      {net::Method::Delete, "DELETE", "{\"c\":3}", "{\"c\":3}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.body);
    net::Request request;
    request.method = c.method;
    request.url = "http://127.0.0.1:" + std::to_string(loopback.Port()) + "/r";
    request.body = c.body;
    const net::Response response = Send(request);
    ASSERT_FALSE(response.Failed()) << response.errorMessage;
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "done");
    EXPECT_EQ(method, c.name);
    EXPECT_EQ(body, c.received);
  }
}

TEST_F(HttpClientTest, AnHttpErrorStatusIsAReplyNotAFailure) {
  auto server = std::make_unique<httplib::Server>();
  server->Post("/r", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("falhou", "text/plain");
  });
  LoopbackServer loopback(std::move(server));

  // No method is set, and the server has only a Post route for /r, so the expected reply also
  // depends on POST being the default.
  net::Request request;
  request.url = "http://127.0.0.1:" + std::to_string(loopback.Port()) + "/r";
  const net::Response response = Send(request);

  // Failed() tells only whether a reply came. A caller has to look at statusCode as well to learn
  // that the server answered 500.
  EXPECT_FALSE(response.Failed()) << response.errorMessage;
  EXPECT_EQ(response.statusCode, 500);
  EXPECT_EQ(response.body, "falhou");
}

// A download writes the file only from a 2xx reply, whole; an error status,
// a refused connection or a folder that does not exist leave the file as it was.
TEST_F(HttpClientTest, ADownloadWritesTheWholeReplyOrLeavesTheFileAsItWas) {
  // The length is given because the text holds a NUL after its first 8 bytes, where a plain C
  // string would end. The 16 bytes are the 15 written ones and the literal's closing NUL.
  const std::string binario("%PDF-1.4\0\xff\x01 fim", 16);
  auto server = std::make_unique<httplib::Server>();
  server->Get("/doc.pdf", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(binario, "application/pdf");
  });
  server->Get("/falta.pdf", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  LoopbackServer loopback(std::move(server));
  RefusingPort recusa;
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const std::filesystem::path pasta = std::filesystem::temp_directory_path() /
                                      ("download_" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  const std::string arquivo = (pasta / "doc.pdf").string();
  // Reads arquivo whichever destination a case uses, so the case with a missing folder also checks
  // that the earlier download was not touched.
  auto le = [&] {
    std::ifstream in(arquivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string base = "http://127.0.0.1:" + std::to_string(loopback.Port());
  net::Request request;
  request.method = net::Method::Post;  // a download is always a GET
  request.url = base + "/doc.pdf";
  net::Response r = net::HttpClient::Default().DownloadToFile(request, arquivo);
  ASSERT_FALSE(r.Failed()) << r.errorMessage;
  EXPECT_EQ(r.statusCode, 200);
  // This good copy is what the cases below must leave unchanged.
  EXPECT_EQ(le(), binario);

  // falha and status are separate answers. A 404 is a reply, so falha is false; a refused port
  // gives a failure with status 0; a missing folder gives a failure with status 200, since the
  // reply came but could not be stored.
  struct Caso {
    const char* nome;
    std::string url;
    std::string destino;
    bool falha;
    int status;
  };
  for (const Caso& c : {Caso{"not found", base + "/falta.pdf", arquivo, false, 404},
                        Caso{"refused", "http://127.0.0.1:" + std::to_string(recusa.Port()) + "/doc.pdf", arquivo,
                             true, 0},
                        Caso{"no such folder", base + "/doc.pdf", (pasta / "nao" / "doc.pdf").string(), true, 200}}) {
    SCOPED_TRACE(c.nome);
    request.url = c.url;
    r = net::HttpClient::Default().DownloadToFile(request, c.destino);
    EXPECT_EQ(r.Failed(), c.falha);
    EXPECT_EQ(r.statusCode, c.status);
    EXPECT_EQ(le(), binario);
    // Neither an error status nor a failure may leave a partial download beside the destination.
    EXPECT_FALSE(std::filesystem::exists(c.destino + ".part"));
  }
  std::filesystem::remove_all(pasta);
}

TEST_F(HttpClientTest, TransportFailuresAreClassifiedAndKeepThePasswordOut) {
  RefusingPort refusing;
  auto server = std::make_unique<httplib::Server>();
  server->Post("/slow", [](const httplib::Request&, httplib::Response& res) {
    // Three times the 200 ms read timeout set below, so the client gives up well before the reply
    // is sent.
    std::this_thread::sleep_for(600ms);
    res.set_content("late", "text/plain");
  });
  LoopbackServer slow(std::move(server));

  // Names under .invalid are reserved and never resolve, so that case needs no outside host. The
  // ftp address stands for a failure that has no kind of its own.
  const struct {
    std::string url;
    net::ErrorKind kind;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(refusing.Port()) + "/api", net::ErrorKind::ConnectionRefused},
      {"http://no-such-host.invalid/api", net::ErrorKind::HostNotFound},
      {"http://127.0.0.1:" + std::to_string(slow.Port()) + "/slow", net::ErrorKind::Timeout},
      {"ftp://127.0.0.1/file", net::ErrorKind::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    net::Request request;
    request.url = c.url;
    // Credentials go with each request so that the search for the password in errorMessage has
    // something to find if it leaks.
    request.auth = net::BasicAuth{"api", "s3cr3t"};
    request.connectTimeout = 2s;
    request.readTimeout = 200ms;
    const net::Response response = Send(request);
    // Comparing names makes a mismatch readable, and the std::string on one side makes the
    // comparison go by content, not by pointer.
    EXPECT_EQ(net::ErrorKindName(response.error), std::string(net::ErrorKindName(c.kind)));
    // No reply was received in any of these cases, so there is no status to report.
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_FALSE(response.errorMessage.empty());
    EXPECT_EQ(response.errorMessage.find("s3cr3t"), std::string::npos) << response.errorMessage;
  }
}

// A test CA, another CA, and two server certificates signed by the test CA:
// one for 127.0.0.1 and localhost, one for another name only.
class HttpsTest : public HttpClientTest {
 protected:
  // Runs once for the suite, so the openssl work is not repeated for each test. A failure is kept
  // in ok_ and reported by SetUp.
  static void SetUpTestSuite() {
    certs_ = new testsupport::TestCertificates("net_tests");
    // The order matters: "ca" must exist before it can sign the two server certificates, and &&
    // stops at the first step that fails.
    ok_ = certs_->MakeCa("ca") && certs_->MakeCa("other_ca") &&
          certs_->MakeServerCert("server", "ca", "DNS:localhost,IP:127.0.0.1") &&
          certs_->MakeServerCert("wrong_name", "ca", "DNS:elsewhere.test");
  }
  static void TearDownTestSuite() {
    delete certs_;
    certs_ = nullptr;
  }
  void SetUp() override {
    // The base goes first so that the environment scope is in place before the assertion can end
    // the setup.
    HttpClientTest::SetUp();
    ASSERT_TRUE(ok_) << "could not make the test certificates with openssl";
  }

  // Uses certs_, so it may be called only between SetUpTestSuite and TearDownTestSuite.
  static std::string File(const std::string& name) { return certs_->File(name); }

  // The TLS server is returned as its base type, so LoopbackServer can take ownership of it just
  // as it does a plain one.
  static std::unique_ptr<httplib::Server> TlsServer(const std::string& cert) {
    auto server = std::make_unique<httplib::SSLServer>(File(cert + ".crt").c_str(), File(cert + ".key").c_str());
    server->Post("/r", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status":"OK"})", "application/json");
    });
    return server;
  }

  static testsupport::TestCertificates* certs_;
  static bool ok_;
};

testsupport::TestCertificates* HttpsTest::certs_ = nullptr;
bool HttpsTest::ok_ = false;

TEST_F(HttpsTest, TheChainAndTheHostNameAreVerified) {
  LoopbackServer server(TlsServer("server"));
  // Signed by the same CA as the other server, so trusting ca.crt leaves the host name as the only
  // reason to refuse it.
  LoopbackServer wrongName(TlsServer("wrong_name"));
  const std::string port = std::to_string(server.Port());

  // caFile is the request's own option and envCaFile is what PATCHES_CA_FILE answers. With both
  // empty only the system roots remain, and they do not know the test CA.
  const struct {
    const char* what;
    std::string url;
    std::string caFile;
    std::optional<std::string> envCaFile;
    net::ErrorKind kind;
  } cases[] = {
      {"trusted CA as an option", "https://127.0.0.1:" + port + "/r", File("ca.crt"), {}, net::ErrorKind::None},
      {"trusted CA from the environment", "https://localhost:" + port + "/r", "", File("ca.crt"),
       net::ErrorKind::None},
      {"system roots only", "https://127.0.0.1:" + port + "/r", "", {}, net::ErrorKind::TlsError},
      {"another CA trusted", "https://127.0.0.1:" + port + "/r", File("other_ca.crt"), {}, net::ErrorKind::TlsError},
      {"certificate for another name", "https://127.0.0.1:" + std::to_string(wrongName.Port()) + "/r",
       File("ca.crt"), {}, net::ErrorKind::TlsError},
      {"unreadable CA file", "https://127.0.0.1:" + port + "/r", File("missing.crt"), {}, net::ErrorKind::TlsError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set on every turn, also to nothing; otherwise the CA from the environment case would still
    // be trusted in the "system roots only" case after it.
    env_.caFile = c.envCaFile;
    net::Request request;
    request.url = c.url;
    request.caFile = c.caFile;
    request.body = "{}";
    request.contentType = "application/json";
    request.connectTimeout = 5s;
    const net::Response response = Send(request);
    EXPECT_EQ(net::ErrorKindName(response.error), std::string(net::ErrorKindName(c.kind))) << response.errorMessage;
    // A refused handshake brings no reply, so status and body are compared only where the
    // connection is expected to succeed.
    if (c.kind == net::ErrorKind::None) {
      EXPECT_EQ(response.statusCode, 200);
      EXPECT_EQ(response.body, R"({"status":"OK"})");
    }
  }
}

}  // namespace
