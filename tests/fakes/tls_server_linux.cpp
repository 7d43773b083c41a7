/*
 * Runs the TLS test server on POSIX sockets and OpenSSL. The constructor loads the given
 * certificate and key into an SSL_CTX, binds a loopback socket to a system-chosen port and starts
 * acceptLoop, which serves each accepted connection to its end before taking the next. serve peeks
 * at the first byte to tell a TLS handshake from plain HTTP, reads one request head either way,
 * and answers with a fixed 200 reply that closes the connection. The destructor sets stopping_,
 * which the loop checks between polls, then joins and frees the socket and context.
 */
#include "fakes/tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace ostrevane::fakes {
namespace {

// The accept loop polls in steps this short so it notices stopping_ soon after the destructor sets
// it.
constexpr int kPollStepMs = 20;
constexpr timeval kLongestWait{10, 0};  // every read and write of a connection
// A head that reaches 64 KiB without its blank line is given up on.
constexpr std::size_t kLongestHead = 64 * 1024;

// The context takes its own references to certificate and key, so the parsed objects and buffers
// are freed here either way.
SSL_CTX* contextFor(const KeyPair& identity) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (ctx == nullptr) return nullptr;
  BIO* certBio = BIO_new_mem_buf(identity.certPem.data(), static_cast<int>(identity.certPem.size()));
  BIO* keyBio = BIO_new_mem_buf(identity.keyPem.data(), static_cast<int>(identity.keyPem.size()));
  X509* cert = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
  EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
  bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  if (!ok) {
    SSL_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

// An exact Content-Length and Connection: close let the client finish the reply without waiting
// for more.
std::string replyWith(std::string_view body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + std::string(body);
}

// Reads with read(buffer, size) until the end of a request head; false when none came.
template <typename Read>
bool readHead(Read&& read) {
  std::string head;
  char buffer[4096];
  // A read of 0 or below (closed, timed out or failed) ends with false; reaching kLongestHead ends
  // the loop, and the check below then says whether the blank line came.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestHead) {
    int got = read(buffer, static_cast<int>(sizeof buffer));
    if (got <= 0) return false;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head.find("\r\n\r\n") != std::string::npos;
}

}  // namespace

TlsServer::TlsServer(const KeyPair& identity, std::string body) : body_(std::move(body)) {
  // OpenSSL writes to its socket with write(): a client that hangs up on a certificate it
  // refuses must not end the test process with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* ctx = contextFor(identity);
  if (ctx == nullptr) return;
  context_ = ctx;
  listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Binding port 0 lets the system pick a free port and getsockname reads it back; on any failure
  // port_ stays 0, so Listening reports false.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::listen(listener_, 16) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// stopping_ must be set before the join or acceptLoop never leaves; the listener closes only once
// that thread is gone.
TlsServer::~TlsServer() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ >= 0) ::close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

std::string TlsServer::Url(std::string_view path, std::string_view host) const {
  return "https://" + std::string(host) + ":" + std::to_string(port_) + std::string(path);
}

void TlsServer::acceptLoop() {
  while (!stopping_) {
    pollfd fd{listener_, POLLIN, 0};
    // A timeout or poll error just loops back to check stopping_.
    if (::poll(&fd, 1, kPollStepMs) <= 0) continue;
    int s = ::accept(listener_, nullptr, nullptr);
    if (s < 0) continue;
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &kLongestWait, sizeof kLongestWait);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &kLongestWait, sizeof kLongestWait);
    serve(s);  // one connection at a time: the tests send one request after another
    ::close(s);
  }
}

void TlsServer::serve(int s) {
  char first = 0;
  // MSG_PEEK leaves the byte in the socket, so the handshake or the plain head still reads it; a
  // client that sends nothing before closing or the receive timeout is dropped uncounted.
  if (::recv(s, &first, 1, MSG_PEEK) != 1) return;
  if (first != 0x16) {  // not a TLS handshake record: plain HTTP
    auto read = [&](char* buffer, int size) { return static_cast<int>(::recv(s, buffer, static_cast<std::size_t>(size), 0)); };
    if (!readHead(read)) return;
    ++plain_;
    std::string reply = replyWith(body_);
    (void)::send(s, reply.data(), reply.size(), MSG_NOSIGNAL);
    return;
  }
  // Counted before the handshake, so one the client abandons, as on a refused certificate, shows
  // in Handshakes but not in SecureRequests.
  ++handshakes_;
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  if (ssl == nullptr) return;
  SSL_set_fd(ssl, s);
  auto read = [&](char* buffer, int size) { return SSL_read(ssl, buffer, size); };
  if (SSL_accept(ssl) == 1 && readHead(read)) {
    ++secure_;
    std::string reply = replyWith(body_);
    SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    // SSL_shutdown sends close_notify, so the client sees a clean end of the TLS stream.
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  // Clears this thread's OpenSSL error queue, so a failed handshake leaves nothing behind for the
  // next connection served here.
  ERR_clear_error();
}

}  // namespace ostrevane::fakes
