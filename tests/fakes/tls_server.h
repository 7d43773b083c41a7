#pragma once
// An HTTPS server for tests (native build), on 127.0.0.1 at a free port, presenting the
// certificate it is given. Every request that arrives over TLS gets "200 OK" and the
// body; a request that arrives as plain HTTP is counted and answered too, so a client
// that fell back to plain HTTP would seem to succeed and the test can tell.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include "fakes/test_certs.h"

namespace ostrevane::fakes {

class TlsServer {
 public:
  explicit TlsServer(const KeyPair& identity, std::string body = "over TLS");
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  bool Listening() const { return port_ != 0; }
  // "https://<host>:<port>" followed by path.
  std::string Url(std::string_view path = "", std::string_view host = "127.0.0.1") const;

  int SecureRequests() const { return secure_; }  // answered over TLS
  int PlainRequests() const { return plain_; }    // arrived without TLS
  int Handshakes() const { return handshakes_; }  // TLS handshakes begun

 private:
  void acceptLoop();
  void serve(int socket);

  void* context_ = nullptr;  // SSL_CTX
  std::string body_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> secure_{0}, plain_{0}, handshakes_{0};
  std::thread acceptor_;
};

}  // namespace ostrevane::fakes
