#pragma once
// A small scripted HTTP/1.1 server for tests, on 127.0.0.1 at a free port, so the real
// HTTP backends (libcurl natively, WinHTTP under Wine) can be driven through every case:
// any status line and headers, gzip bodies, redirects, cut, slow and stalled bodies.
// Each connection carries one request and is answered on a thread of its own by the
// test's handler, which may block (to hold several requests open at once).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace ostrevane::fakes {

struct RecordedRequest {
  std::string method;
  std::string target;  // as in the request line: path and query
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  // The first header of that name, compared without regard to case.
  std::optional<std::string> Header(std::string_view name) const;
};

struct HttpReply {
  std::string statusLine = "HTTP/1.1 200 OK";  // sent as written
  std::vector<std::pair<std::string, std::string>> headers;  // sent as written, in order
  std::string body;

  enum class Framing {
    Length,   // a Content-Length header (declaredLength, else the body's size)
    Chunked,  // Transfer-Encoding: chunked
    Close,    // neither: closing the connection ends the body
  };
  Framing framing = Framing::Length;
  std::optional<std::size_t> declaredLength;  // announce a length other than the body's

  bool answer = true;  // false: read the request, then hold the connection without a word
  std::optional<std::size_t> sendOnly;  // send only this many body bytes, then `afterCut`
  enum class AfterCut { Close, Stall } afterCut = AfterCut::Close;  // Stall: hold until the client leaves

  std::size_t pieceSize = 64 * 1024;         // body bytes per send
  std::chrono::milliseconds pieceDelay{0};   // pause before each piece (a slow body)
};

// A reply with this status line and body, and a Content-Type when given.
HttpReply Text(std::string statusLine, std::string body, std::string contentType = {});
// A redirect: the status line and a Location header.
HttpReply Redirect(std::string statusLine, std::string location);
// body compressed as one gzip member.
std::string Gzip(std::string_view body);

class HttpServer {
 public:
  using Handler = std::function<HttpReply(const RecordedRequest&)>;

  explicit HttpServer(Handler handler);
  ~HttpServer();  // stops listening, ends held connections and waits for every thread
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool Listening() const { return port_ != 0; }
  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string Url(std::string_view path = "") const;

  std::vector<RecordedRequest> Requests() const;
  // The most requests that were being answered at the same moment. A request counts from
  // the arrival of its head until just before the last byte of its reply is sent (a held
  // connection until the client leaves), never after its client can have the whole reply.
  int MostAtOnce() const;
  // Blocks until n requests have arrived (or the server stops, or 30 s pass); true when they did.
  bool WaitForRequests(std::size_t n);

 private:
  struct Connection;
  void acceptLoop();
  void serve(Connection& connection);

  Handler handler_;
  std::intptr_t listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mu_;
  std::condition_variable arrived_;
  std::vector<RecordedRequest> requests_;
  int active_ = 0;
  int mostAtOnce_ = 0;
  std::list<Connection> connections_;
  std::thread acceptor_;
};

// Sets (or, with an empty value, removes) an environment variable of this process.
void SetEnvironment(const char* name, const char* value);
// Removes HTTP_PROXY, HTTPS_PROXY and NO_PROXY in both cases, so requests go direct.
void ClearProxyVariables();

// A port on 127.0.0.1 that is bound but never listens, so a connection to it is refused.
class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  std::uint16_t Port() const { return port_; }
  std::string Url(std::string_view path = "") const;

 private:
  std::intptr_t socket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace ostrevane::fakes
