// The default HttpClient, on libcurl. Each Send uses its own easy handle, so
// calls from several threads do not share state.
#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/core/Env.h"
#include "platform/net/HttpClient.h"

namespace net {

namespace {

constexpr const char* kCaFileVariable = "PATCHES_CA_FILE";

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t CollectBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

std::string Trim(std::string text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// One header line of the reply. A status line starts a new reply (after an
// interim 100 Continue), so the lines gathered so far are dropped.
size_t CollectHeader(char* data, size_t size, size_t count, void* target) {
  auto& headers = *static_cast<std::vector<HeaderField>*>(target);
  const std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    headers.clear();
  } else if (const auto colon = line.find(':'); colon != std::string::npos) {
    headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return size * count;
}

bool IsHttps(const std::string& url) {
  if (url.size() < 8) return false;
  std::string scheme = url.substr(0, 8);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}

bool ReadFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

ErrorKind Classify(CURLcode code, long osErrno) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return osErrno == ECONNREFUSED ? ErrorKind::ConnectionRefused : ErrorKind::Other;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ErrorKind::HostNotFound;
    case CURLE_OPERATION_TIMEDOUT:
      return ErrorKind::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      return ErrorKind::TlsError;
    default:
      return ErrorKind::Other;
  }
}

// Keeps a secret out of a message meant for people and logs.
std::string Scrub(std::string message, const std::string& secret) {
  if (secret.empty()) return message;
  for (auto at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 3)) {
    message.replace(at, secret.size(), "***");
  }
  return message;
}

Response Failure(ErrorKind kind, std::string message) {
  Response response;
  response.error = kind;
  response.errorMessage = std::move(message);
  return response;
}

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// Runs the transfer. Connecting (the TLS handshake included) is bounded by
// curl's connect timeout; once connected, the transfer fails with timedOut set
// when no byte moves in either direction for readTimeout.
CURLcode Perform(CURL* curl, bool https, std::chrono::milliseconds readTimeout, bool& timedOut) {
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;

  bool connected = false;
  curl_off_t moved = -1;
  Clock::time_point lastActivity;
  CURLcode result = CURLE_OK;
  for (int running = 1; running;) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_RECV_ERROR;
      break;
    }
    if (!running) break;

    curl_off_t connectTime = 0, up = 0, down = 0;
    long headerBytes = 0;
    curl_easy_getinfo(curl, https ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connectTime);
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &up);
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headerBytes);
    const auto now = Clock::now();
    if (connectTime > 0 && !connected) {
      connected = true;
      lastActivity = now;
    }
    if (connected) {
      if (up + down + headerBytes != moved) {
        moved = up + down + headerBytes;
        lastActivity = now;
      } else if (now - lastActivity >= readTimeout) {
        timedOut = true;
        break;
      }
    }
    // Short waits keep the read timeout precise; curl's own timers are coarser.
    curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
  }
  if (!timedOut && result == CURLE_OK) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
    }
  }
  curl_multi_remove_handle(multi.get(), curl);
  return result;
}

class CurlHttpClient : public HttpClient {
 public:
  Response Send(const Request& request) override;

 private:
  // The trusted roots when the request names CA files of its own: the system's
  // bundle followed by each of them. Fails when a named file cannot be read.
  static bool TrustedRoots(const Request& request, std::string& roots, std::string& error);
};

bool CurlHttpClient::TrustedRoots(const Request& request, std::string& roots, std::string& error) {
  std::vector<std::string> files;
  if (!request.caFile.empty()) files.push_back(request.caFile);
  if (auto fromEnv = core::CurrentEnv().GetEnv(kCaFileVariable); fromEnv && !fromEnv->empty()) {
    files.push_back(*fromEnv);
  }
  if (files.empty()) return true;

  // Without a bundle of its own the system's roots would be replaced, not extended.
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info->cainfo) {
    std::string system;
    if (ReadFile(info->cainfo, system)) roots = std::move(system) + "\n";
  }
  for (const auto& file : files) {
    std::string extra;
    if (!ReadFile(file, extra)) {
      error = "cannot read the CA file " + file;
      return false;
    }
    roots += extra + "\n";
  }
  return true;
}

Response CurlHttpClient::Send(const Request& request) {
  GlobalInit();
  EasyHandle handle(curl_easy_init());
  if (!handle) return Failure(ErrorKind::Other, "cannot start an HTTP request");
  CURL* curl = handle.get();

  char errorBuffer[CURL_ERROR_SIZE] = {};
  Response response;
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // The URL comes from configuration: nothing but HTTP may be reached, and
  // redirects are not followed (credentials would go along).
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);

  std::string roots;
  if (IsHttps(request.url)) {
    std::string error;
    if (!TrustedRoots(request, roots, error)) return Failure(ErrorKind::TlsError, error);
    if (!roots.empty()) {
      curl_blob blob{roots.data(), roots.size(), CURL_BLOB_COPY};
      curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
  }

  switch (request.method) {
    case Method::Get:
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      break;
    case Method::Post:
    case Method::Put:
    case Method::Delete:
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      if (request.method == Method::Put) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
      if (request.method == Method::Delete) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
  }

  HeaderList lines;
  bool linesComplete = true;
  auto addLine = [&](const std::string& line) {
    curl_slist* head = curl_slist_append(lines.get(), line.c_str());
    if (!head) {
      linesComplete = false;
      return;
    }
    lines.release();
    lines.reset(head);
  };
  addLine("Expect:");  // the body goes at once, without waiting for 100 Continue
  if (!request.contentType.empty()) {
    addLine("Content-Type: " + request.contentType);
  } else if (request.method != Method::Get) {
    addLine("Content-Type:");  // no form content type of curl's own
  }
  for (const auto& [name, value] : request.headers) {
    if ((name + value).find_first_of("\r\n") != std::string::npos || name.find(':') != std::string::npos) {
      return Failure(ErrorKind::Other, "invalid header " + name);
    }
    // "Name;" is how curl sends a header with an empty value.
    addLine(value.empty() ? name + ";" : name + ": " + value);
  }
  if (!linesComplete) return Failure(ErrorKind::Other, "cannot build the request headers");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines.get());

  // Basic only: curl sends the credentials with the first request.
  if (request.auth) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.auth->user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.auth->password.c_str());
  }

  bool timedOut = false;
  const CURLcode code = Perform(curl, IsHttps(request.url), request.readTimeout, timedOut);
  if (timedOut) {
    return Failure(ErrorKind::Timeout,
                   "no data received for " + std::to_string(request.readTimeout.count()) + " ms");
  }
  if (code != CURLE_OK) {
    long osErrno = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
    std::string message = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    return Failure(Classify(code, osErrno), Scrub(std::move(message), request.auth ? request.auth->password : ""));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.statusCode = static_cast<int>(status);
  return response;
}

// The default client lives in static storage, made before any code runs and
// never destroyed: requests may still run while static objects go away, and a
// library that posted and is unloaded leaves no block of it on the heap.
union DefaultClientStorage {
  CurlHttpClient client;
  constexpr DefaultClientStorage() : client() {}
  ~DefaultClientStorage() {}
};
constinit DefaultClientStorage default_client;

}  // namespace

HttpClient& HttpClient::Default() { return default_client.client; }

std::unique_ptr<HttpClient> NewCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace net
