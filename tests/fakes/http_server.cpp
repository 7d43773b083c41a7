#include "fakes/http_server.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ostrevane::fakes {
namespace {

using namespace std::chrono_literals;

// Every wait of the server is bounded, so a test whose client misbehaves still ends.
constexpr auto kLongestWait = 30s;
// Poll and sleep step; it bounds how long a thread takes to notice stopping_.
constexpr auto kPollStep = 20ms;
// A head that grows past this size without a blank line is never parsed, and the connection is
// closed unanswered.
constexpr std::size_t kLongestHead = 64 * 1024;

#ifdef _WIN32
using Socket = SOCKET;
const std::intptr_t kNoSocket = static_cast<std::intptr_t>(INVALID_SOCKET);
constexpr int kSendFlags = 0;
constexpr int kShutSend = SD_SEND;
void closeSocket(std::intptr_t s) { closesocket(static_cast<Socket>(s)); }
int pollOne(std::intptr_t s, short events, int ms) {
  WSAPOLLFD fd{static_cast<Socket>(s), events, 0};
  return WSAPoll(&fd, 1, ms);
}
void startSockets() {
  // Static initialisation runs WSAStartup once per process, however many servers are made.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}
#else
using Socket = int;
const std::intptr_t kNoSocket = -1;
// MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr int kShutSend = SHUT_WR;
void closeSocket(std::intptr_t s) { ::close(static_cast<Socket>(s)); }
int pollOne(std::intptr_t s, short events, int ms) {
  pollfd fd{static_cast<Socket>(s), events, 0};
  return ::poll(&fd, 1, ms);
}
void startSockets() {}
#endif

Socket raw(std::intptr_t s) { return static_cast<Socket>(s); }

// A socket bound to 127.0.0.1 on a free port; kNoSocket on failure.
std::intptr_t bindLoopback(std::uint16_t& port) {
  startSockets();
  std::intptr_t s = static_cast<std::intptr_t>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (s == kNoSocket) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then reads back the one it chose.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (::bind(raw(s), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(raw(s), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    closeSocket(s);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return s;
}

bool sendAll(std::intptr_t s, std::string_view data) {
  while (!data.empty()) {
    // send takes an int length on Windows, so data goes out in chunks of at most 1 MiB.
    int chunk = static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20));
    int sent = static_cast<int>(::send(raw(s), data.data(), chunk, kSendFlags));
    // A partial send only advances the view; zero or an error ends the loop with false.
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Example: for "GET /a HTTP/1.1", first is 3 and second is 6, giving method "GET" and target "/a".
// A first line without two spaces rejects the whole head.
std::optional<RecordedRequest> parseHead(std::string_view head) {
  RecordedRequest request;
  std::size_t end = head.find("\r\n");
  std::string_view line = head.substr(0, end);
  std::size_t first = line.find(' ');
  std::size_t second = line.find(' ', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  request.method = std::string(line.substr(0, first));
  request.target = std::string(line.substr(first + 1, second - first - 1));
  while (end != std::string_view::npos) {
    std::size_t start = end + 2;
    end = head.find("\r\n", start);
    line = head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::size_t colon = line.find(':');
    // Empty lines and lines without a colon are skipped; header values are trimmed of surrounding
    // blanks.
    if (line.empty() || colon == std::string_view::npos) continue;
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
  }
  return request;
}

bool hasHeader(const HttpReply& reply, std::string_view name) {
  return std::any_of(reply.headers.begin(), reply.headers.end(),
                     [&](const auto& h) { return lower(h.first) == lower(name); });
}

std::string headOf(const HttpReply& reply) {
  std::string head = reply.statusLine + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  if (reply.framing == HttpReply::Framing::Length) {
    // declaredLength lets a reply announce a length different from the body it sends.
    head += "Content-Length: " + std::to_string(reply.declaredLength.value_or(reply.body.size())) + "\r\n";
  } else if (reply.framing == HttpReply::Framing::Chunked) {
    head += "Transfer-Encoding: chunked\r\n";
  }
  // The match ignores case, so a handler's own "connection" header suppresses the default close.
  if (!hasHeader(reply, "Connection")) head += "Connection: close\r\n";
  return head + "\r\n";
}

std::string chunk(std::string_view piece) {
  char size[32];
  // Example: a 26-byte piece gets the size line "1a\r\n".
  std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  return size + std::string(piece) + "\r\n";
}

}  // namespace

struct HttpServer::Connection {
  std::intptr_t socket = -1;
  std::thread thread;
};

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (lower(key) == lower(name)) return value;
  }
  return std::nullopt;
}

HttpReply Text(std::string statusLine, std::string body, std::string contentType) {
  HttpReply reply;
  reply.statusLine = std::move(statusLine);
  reply.body = std::move(body);
  if (!contentType.empty()) reply.headers.emplace_back("Content-Type", std::move(contentType));
  return reply;
}

HttpReply Redirect(std::string statusLine, std::string location) {
  HttpReply reply;
  reply.statusLine = std::move(statusLine);
  reply.headers.emplace_back("Location", std::move(location));
  return reply;
}

std::string Gzip(std::string_view body) {
  z_stream stream{};
  // 16 + MAX_WBITS makes zlib write a gzip wrapper rather than a raw zlib stream.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound plus some spare room lets the single Z_FINISH call finish the whole stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(body.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {
  std::uint16_t port = 0;
  listener_ = bindLoopback(port);
  // On failure port_ stays unset and no thread is started.
  if (listener_ == kNoSocket) return;
  if (::listen(raw(listener_), 64) != 0) {
    closeSocket(listener_);
    listener_ = kNoSocket;
    return;
  }
  port_ = port;
  acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpServer::~HttpServer() {
  // Wakes WaitForRequests and lets the accept loop and every connection loop end within about one
  // poll step.
  stopping_ = true;
  arrived_.notify_all();
  // The acceptor is joined before the listener is closed, so the listener is not closed while a
  // poll or accept may still use it.
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ != kNoSocket) closeSocket(listener_);
  for (Connection& c : connections_) c.thread.join();
}

std::string HttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<RecordedRequest> HttpServer::Requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

int HttpServer::MostAtOnce() const {
  std::lock_guard lock(mu_);
  return mostAtOnce_;
}

bool HttpServer::WaitForRequests(std::size_t n) {
  std::unique_lock lock(mu_);
  // The predicate also passes on stop, so the count is checked again: false means a timeout or a
  // stop with fewer than n requests.
  return arrived_.wait_for(lock, kLongestWait, [&] { return requests_.size() >= n || stopping_; }) &&
         requests_.size() >= n;
}

void HttpServer::acceptLoop() {
  while (!stopping_) {
    // Polls in short steps instead of blocking in accept, so stopping_ is seen.
    if (pollOne(listener_, POLLIN, static_cast<int>(kPollStep.count())) <= 0) continue;
    std::intptr_t s = static_cast<std::intptr_t>(::accept(raw(listener_), nullptr, nullptr));
    if (s == kNoSocket) continue;
    std::lock_guard lock(mu_);
    Connection& c = connections_.emplace_back();
    c.socket = s;
    c.thread = std::thread([this, &c] { serve(c); });
  }
}

void HttpServer::serve(Connection& connection) {
  const std::intptr_t s = connection.socket;
  // One deadline covers reading the head, sending and holding the connection.
  const auto until = std::chrono::steady_clock::now() + kLongestWait;
  const auto timeLeft = [&] { return !stopping_ && std::chrono::steady_clock::now() < until; };
  // Waits up to d, in short steps, while the server runs.
  const auto pause = [&](std::chrono::milliseconds d) {
    auto end = std::chrono::steady_clock::now() + d;
    while (timeLeft() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::min(d, kPollStep));
  };
  // Holds the connection until the client closes it.
  const auto holdUntilGone = [&] {
    char scrap[4096];
    while (timeLeft()) {
      int ready = pollOne(s, POLLIN, static_cast<int>(kPollStep.count()));
      if (ready < 0) return;
      if (ready > 0 && ::recv(raw(s), scrap, sizeof scrap, 0) <= 0) return;
    }
  };

  std::string head;
  // Reading stops at the blank line, the size cap, the deadline, an error or end of stream; bytes
  // after the blank line are ignored.
  while (timeLeft() && head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestHead) {
    int ready = pollOne(s, POLLIN, static_cast<int>(kPollStep.count()));
    if (ready < 0) break;
    if (ready == 0) continue;
    char buffer[4096];
    int got = static_cast<int>(::recv(raw(s), buffer, sizeof buffer, 0));
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  std::optional<RecordedRequest> request;
  if (std::size_t end = head.find("\r\n\r\n"); end != std::string::npos) request = parseHead(head.substr(0, end));
  if (!request) {
    closeSocket(s);
    return;
  }
  {
    std::lock_guard lock(mu_);
    requests_.push_back(*request);
    // active_ counts requests whose reply has not finished; mostAtOnce_ keeps its peak.
    mostAtOnce_ = std::max(mostAtOnce_, ++active_);
  }
  arrived_.notify_all();

  // A request stops counting as answered just before the last byte of its reply goes out:
  // its client can have the whole reply only after that, so a request whose client has
  // already moved on is never counted beside that client's next one.
  bool counted = true;
  const auto answered = [&] {
    // exchange lets the decrement happen at most once, whichever path reaches it first.
    if (!std::exchange(counted, false)) return;
    std::lock_guard lock(mu_);
    --active_;
  };

  HttpReply reply = handler_(*request);
  // A reply with no answer sends nothing and keeps the connection until the client closes it or
  // time runs out.
  if (!reply.answer) {
    holdUntilGone();
  } else {
    const bool chunked = reply.framing == HttpReply::Framing::Chunked;
    const bool stalls = reply.sendOnly && reply.afterCut == HttpReply::AfterCut::Stall;
    // Only an uncut chunked reply ends with the zero-size chunk, which is then its last byte.
    const bool lastChunk = chunked && !reply.sendOnly;
    std::string_view body = reply.body;
    // sendOnly cuts the body to that many bytes; the head still announces the full framing.
    if (reply.sendOnly) body = body.substr(0, *reply.sendOnly);
    // A stalled reply counts on until its client leaves.
    const auto send = [&](std::string_view data, bool last) {
      if (last && !stalls) answered();
      return sendAll(s, data);
    };
    // The head is the last write only when no body and no final chunk follow.
    bool sent = send(headOf(reply), body.empty() && !lastChunk);
    // The pause runs before each piece, the first included; a failed send ends the loop.
    for (std::size_t at = 0; sent && at < body.size() && timeLeft(); at += reply.pieceSize) {
      if (reply.pieceDelay.count() > 0) pause(reply.pieceDelay);
      std::string_view piece = body.substr(at, reply.pieceSize);
      const bool last = at + piece.size() == body.size() && !lastChunk;
      sent = chunked ? send(chunk(piece), last) : send(piece, last);
    }
    if (sent && stalls) {
      holdUntilGone();
    } else if (sent && lastChunk) {
      send("0\r\n\r\n", true);
    }
  }
  // Also catches the paths where the last send never happened, such as an error, a stall or no
  // answer.
  answered();
  ::shutdown(raw(s), kShutSend);
  closeSocket(s);
}

void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  // On POSIX an empty value removes the variable. On Windows, _putenv_s with an empty value
  // removes it as well.
  if (*value == '\0') {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
#endif
}

void ClearProxyVariables() {
  for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "NO_PROXY", "no_proxy"}) {
    SetEnvironment(name, "");
  }
}

// The socket is bound but never put into listening, so its port stays taken while nothing accepts
// on it.
RefusedPort::RefusedPort() { socket_ = bindLoopback(port_); }

RefusedPort::~RefusedPort() {
  if (socket_ != kNoSocket) closeSocket(socket_);
}

std::string RefusedPort::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace ostrevane::fakes
