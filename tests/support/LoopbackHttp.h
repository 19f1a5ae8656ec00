// LoopbackHttp: what the HTTP clients' tests serve from and connect to on
// 127.0.0.1 — a cpp-httplib server on a free port, a port that refuses
// connections, and a test CA with server certificates made at run time with
// the openssl command in a private temporary folder.
//
// Each object is used from the test's own thread; LoopbackServer runs its
// server's handlers on threads of the server, which the handlers must allow for.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

//! A server on 127.0.0.1 and a free port, serving on its own thread until destroyed.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server);
  //! Waits until the server has started, then stops it and joins its thread.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& operator*() { return *server_; }
  httplib::Server* operator->() { return server_.get(); }
  int Port() const { return port_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

//! A port on which nothing listens: bound, so no one else takes it meanwhile,
//! but not listening, so a connection to it is refused.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

//! Certificates made with the openssl command in a temporary folder of their
//! own, removed with the object. The Make operations return false when openssl
//! fails (or is missing); nothing is thrown.
class TestCertificates {
 public:
  //! prefix names the folder (prefix_XXXXXX under the system's temp folder).
  //! Throws std::filesystem::filesystem_error when the folder cannot be made.
  explicit TestCertificates(const std::string& prefix);
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  //! A self-signed CA: <name>.crt and <name>.key.
  bool MakeCa(const std::string& name);
  //! A server certificate for subjectAltNames ("DNS:localhost,IP:127.0.0.1"),
  //! signed by the CA made as ca: <name>.crt and <name>.key.
  bool MakeServerCert(const std::string& name, const std::string& ca, const std::string& subjectAltNames);
  //! The path of a file in the folder (whether or not it exists).
  std::string File(const std::string& name) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace testsupport
