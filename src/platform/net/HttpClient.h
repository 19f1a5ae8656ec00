// HttpClient: the seam through which the system sends HTTP requests. One call
// sends one request and waits for its whole reply. The default implementation
// (libcurl) may be called from several threads at once, each call using its own
// connection; switching the current client is not thread-safe.
//
// A transport failure (no connection, no name, timeout, TLS) is reported in
// the Response, classified by ErrorKind; an HTTP error status is not a
// failure: it comes back as the reply's status with its body. Neither the
// password nor the Authorization header ever appears in an error message.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

enum class Method { Get, Post, Put, Delete };

//! Why a request got no reply.
enum class ErrorKind {
  None,               //!< a reply came back (whatever its status)
  ConnectionRefused,  //!< the server's host refused the connection: nothing listens on the port
  HostNotFound,       //!< the host name could not be resolved
  Timeout,            //!< connecting or receiving the reply took longer than allowed
  TlsError,           //!< the TLS handshake failed: certificate chain or host name not trusted, CA file unreadable...
  Other,              //!< any other failure (unreachable network, protocol error, bad URL...)
};

//! The name of an error kind ("ConnectionRefused"...), for messages and tests.
const char* ErrorKindName(ErrorKind kind);

//! One header line: name and value.
using HeaderField = std::pair<std::string, std::string>;

//! Credentials sent as HTTP basic authentication with the first request
//! (not in answer to a 401 challenge).
struct BasicAuth {
  std::string user;
  std::string password;
};

struct Request {
  Method method = Method::Post;
  //! http:// or https:// only; any other scheme fails with ErrorKind::Other.
  std::string url;
  //! Sent as it is (the caller encodes text as UTF-8). Sent with POST, PUT and
  //! DELETE, even when empty; never with GET.
  std::string body;
  //! The Content-Type header; empty sends no Content-Type at all.
  std::string contentType;
  //! Further header lines, sent in this order. An Authorization header here is
  //! the caller's own business; prefer auth.
  std::vector<HeaderField> headers;
  std::optional<BasicAuth> auth;
  //! Time allowed to connect, TLS handshake included.
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(10)};
  //! Once connected, the longest wait with no byte sent or received; a
  //! server that keeps sending may take longer in all.
  std::chrono::milliseconds readTimeout{std::chrono::seconds(60)};
  //! A PEM file of certificate authorities trusted for https, on top of the
  //! system's roots. The environment variable PATCHES_CA_FILE (read through
  //! core::CurrentEnv) names one more such file. The chain and the host name
  //! are always verified.
  std::string caFile;
};

struct Response {
  //! The HTTP status of the reply; 0 when there was none.
  int statusCode = 0;
  std::string body;
  //! The reply's header lines in the order received (of the final reply when
  //! the server sent an interim one such as 100 Continue).
  std::vector<HeaderField> headers;
  //! ErrorKind::None when a reply came back.
  ErrorKind error = ErrorKind::None;
  //! What went wrong, in English, when error is not None; empty otherwise.
  std::string errorMessage;

  bool Failed() const { return error != ErrorKind::None; }
  //! The value of the first header of that name (without regard to case), or
  //! an empty text when there is none.
  std::string Header(const std::string& name) const;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  //! Sends the request and waits for its reply. Never throws for a transport
  //! failure or an HTTP error status: see Response. May throw std::bad_alloc.
  virtual Response Send(const Request& request) = 0;

  //! Sends request as a GET (its method and body are ignored) and, when the
  //! reply's status is 2xx, writes the reply's body to path through a
  //! temporary file beside it ("<path>.part") renamed into place: path then
  //! holds the whole reply, and any other outcome leaves it as it was. A
  //! transport failure or another status comes back in the Response as Send
  //! tells it; a file that cannot be written comes back as ErrorKind::Other
  //! with the reason. Never throws but std::bad_alloc. The reply is held in
  //! memory before it is written.
  Response DownloadToFile(Request request, const std::string& path);

  //! The process's default client (libcurl).
  static HttpClient& Default();
};

//! A new libcurl client, independent of the default one.
std::unique_ptr<HttpClient> NewCurlHttpClient();

//! The client in force: the one installed with SetCurrentHttpClient, else
//! HttpClient::Default().
HttpClient& CurrentHttpClient();
//! Installs client (nullptr restores the default). The caller keeps ownership.
void SetCurrentHttpClient(HttpClient* client);

}  // namespace net
