/*
 * Keeps the transport-independent side of the HTTP client: the pointer to the client in force,
 * header lookup and a download built on the virtual Send. A download runs Send, writes a temporary
 * file and renames it, stopping at the first step that fails and returning the Response as it then
 * stands.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace net {

namespace {

// Null stands for the default client. The pointer is not owned, so an installed client must
// outlive its use.
std::atomic<HttpClient*> current_client{nullptr};

bool SameTextAscii(const std::string& a, const std::string& b) {
  // Sizes are compared first because std::equal reads b for the full length of a.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::None: return "None";
    case ErrorKind::ConnectionRefused: return "ConnectionRefused";
    case ErrorKind::HostNotFound: return "HostNotFound";
    case ErrorKind::Timeout: return "Timeout";
    case ErrorKind::TlsError: return "TlsError";
    case ErrorKind::Other: return "Other";
  }
  return "Other";
}

std::string Response::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameTextAscii(key, name)) return value;
  }
  return {};
}

Response HttpClient::DownloadToFile(Request request, const std::string& path) {
  request.method = Method::Get;
  request.body.clear();
  Response reply = Send(request);
  if (reply.Failed() || reply.statusCode < 200 || reply.statusCode > 299) return reply;
  const std::string temporary = path + ".part";
  std::error_code ignored;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reply.body.data(), static_cast<std::streamsize>(reply.body.size()));
    // Closing flushes the buffer, so a late write error shows in the test below; a failed open
    // ends there too.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, ignored);
      // statusCode stays 2xx here, so callers must check Failed() as well.
      reply.error = ErrorKind::Other;
      reply.errorMessage = "cannot write " + temporary;
      return reply;
    }
  }
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    std::filesystem::remove(temporary, ignored);
    reply.error = ErrorKind::Other;
    reply.errorMessage = "cannot write " + path + ": " + renamed.message();
  }
  return reply;
}

HttpClient& CurrentHttpClient() {
  HttpClient* client = current_client.load();
  return client ? *client : HttpClient::Default();
}

void SetCurrentHttpClient(HttpClient* client) { current_client.store(client); }

}  // namespace net
