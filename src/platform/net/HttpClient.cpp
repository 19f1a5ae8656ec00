#include "platform/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace net {

namespace {

std::atomic<HttpClient*> current_client{nullptr};

bool SameTextAscii(const std::string& a, const std::string& b) {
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

HttpClient& HttpClient::Default() {
  // Never destroyed: requests may still run while static objects go away.
  static HttpClient* client = NewCurlHttpClient().release();
  return *client;
}

HttpClient& CurrentHttpClient() {
  HttpClient* client = current_client.load();
  return client ? *client : HttpClient::Default();
}

void SetCurrentHttpClient(HttpClient* client) { current_client.store(client); }

}  // namespace net
