/*
 * Gives tests local network endpoints and the certificates to go with them. An HTTP server runs on
 * a thread of its own, on a loopback port the system picks; another port is held so that
 * connections to it fail. Certificates are made by the openssl command line in a temporary folder
 * that lives as long as its object.
 */
#include "support/LoopbackHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
  // Binding before the thread starts makes port_ known as soon as the constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

// stop() has no effect on a server that is not yet running, so a very short test would otherwise
// hang in join().
LoopbackServer::~LoopbackServer() {
  while (!server_->is_running()) std::this_thread::sleep_for(1ms);
  server_->stop();
  thread_.join();
}

// The socket is bound but never listens, so a connection is refused, while the open descriptor
// keeps the port from being given to another program. Port 0 in the zeroed address lets the system
// choose, and getsockname reads the choice back.
RefusingPort::RefusingPort() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { close(fd_); }

namespace {

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

TestCertificates::TestCertificates(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
  // mkdtemp writes the folder's final name over the X's, so it needs a writable buffer ending in a
  // null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr)
    throw fs::filesystem_error("cannot make the certificates' folder", pattern,
                               std::error_code(errno, std::generic_category()));
  folder_ = name.data();
}

TestCertificates::~TestCertificates() {
  std::error_code ignored;  // a folder left behind in /tmp must not fail the tests
  fs::remove_all(folder_, ignored);
}

std::string TestCertificates::File(const std::string& name) const { return (folder_ / name).string(); }

// The key is left unencrypted (-nodes) so that openssl never stops to ask for a passphrase.
bool TestCertificates::MakeCa(const std::string& name) {
  return Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
             " -subj /CN=" + name + " -addext basicConstraints=critical,CA:TRUE"
             " -addext keyUsage=critical,keyCertSign,cRLSign"
             " -keyout " + File(name + ".key") + " -out " + File(name + ".crt"));
}

// MakeCa(ca) must have succeeded first, as signing reads its .crt and .key from this folder.
// subjectAltNames is in openssl's own syntax, for example DNS:localhost.
bool TestCertificates::MakeServerCert(const std::string& name, const std::string& ca,
                                      const std::string& subjectAltNames) {
  std::ofstream(File(name + ".ext")) << "subjectAltName=" << subjectAltNames << "\nbasicConstraints=CA:FALSE\n"
                                     << "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n";
  return Run("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=" + name +
             " -keyout " + File(name + ".key") + " -out " + File(name + ".csr")) &&
         Run("openssl x509 -req -days 2 -in " + File(name + ".csr") + " -CA " + File(ca + ".crt") +
             " -CAkey " + File(ca + ".key") + " -CAcreateserial -extfile " + File(name + ".ext") +
             " -out " + File(name + ".crt"));
}

}  // namespace testsupport
