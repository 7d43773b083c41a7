// The HTTP backend of this build (libcurl natively, WinHTTP under Wine) against the
// loopback server.

#include "net/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fakes/http_server.h"

namespace ostrevane::net {
namespace {

using namespace std::chrono_literals;
using fakes::HttpReply;
using fakes::HttpServer;

// Proxy variables are cleared before and after each test, so one that sets HTTP_PROXY cannot send
// the next test's requests through a proxy.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { fakes::ClearProxyVariables(); }
  void TearDown() override { fakes::ClearProxyVariables(); }

  // Ten seconds by default, long enough that only the deadline tests run into it.
  static Request request(std::string url, std::chrono::milliseconds timeout = 10s) {
    Request r;
    r.url = std::move(url);
    r.timeout = timeout;
    return r;
  }
};

// A server giving every request the same reply.
HttpServer::Handler always(HttpReply reply) {
  // The reply is captured by value, so every request gets the same reply for as long as the server
  // lives.
  return [reply](const fakes::RecordedRequest&) { return reply; };
}

// Builds n characters from 'A' through 'z' by a fixed formula, so bodies are repeatable and not
// all one byte.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + (i * 31 + i / 251) % 58);
  return s;
}

// Each of the two requests sets its own User-Agent and one header of its own; the server records
// what arrived so the test can check nothing else was added.
TEST_F(HttpTest, SendsOnlyItsOwnHeaders) {
  HttpServer server(always(fakes::Text("HTTP/1.1 200 OK", "{}")));
  ASSERT_TRUE(server.Listening());

  Request withAccept = request(server.Url("/api/dump/10477373803"));
  withAccept.userAgent = "Ostrevane-VR/0.7.1 (personal VR companion)";
  withAccept.headers = {{"Accept", "application/json"}};
  ASSERT_TRUE(Get(withAccept, 1024));

  Request withoutAccept = request(server.Url("/ostrevane/latest.json?x=1"));
  withoutAccept.userAgent = "Ostrevane/0.7.1";
  withoutAccept.headers = {{"Cache-Control", "no-cache"}};
  ASSERT_TRUE(Get(withoutAccept, 1024));

  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/api/dump/10477373803");
  EXPECT_EQ(seen[0].Header("User-Agent"), "Ostrevane-VR/0.7.1 (personal VR companion)");
  EXPECT_EQ(seen[0].Header("Accept"), "application/json");
  EXPECT_EQ(seen[1].target, "/ostrevane/latest.json?x=1");
  EXPECT_EQ(seen[1].Header("User-Agent"), "Ostrevane/0.7.1");
  EXPECT_EQ(seen[1].Header("Cache-Control"), "no-cache");
  // The backend adds no Accept of its own, so it is present only when the caller sets it.
  EXPECT_EQ(seen[1].Header("Accept"), std::nullopt) << "no default Accept";
  for (const auto& r : seen) {
    // Accept-Encoding gzip is sent on every request, although neither caller asked for it.
    EXPECT_EQ(r.Header("Accept-Encoding"), "gzip");
    EXPECT_EQ(r.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    for (const auto& [name, value] : r.headers) {
      // Names are compared in lower case, because header case may differ from one backend to
      // another.
      static const char* const kAllowed[] = {"host", "user-agent", "accept", "accept-encoding", "cache-control",
                                            "connection"};
      std::string lowerName = name;
      std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      EXPECT_TRUE(std::find(std::begin(kAllowed), std::end(kAllowed), lowerName) != std::end(kAllowed))
          << "unexpected header " << name << ": " << value;
    }
  }
}

TEST_F(HttpTest, GivesTheStatusLineAsSent) {
  struct Row {
    const char* statusLine;
    int code;
    const char* line;
    const char* body;  // kept for 200 only
  };
  const Row rows[] = {
      {"HTTP/1.1 200 OK", 200, "200 OK", "{\"system\":{}}"},
      {"HTTP/1.1 404 Not Found", 404, "404 Not Found", ""},
      {"HTTP/1.1 503 Slow Down", 503, "503 Slow Down", ""},
      {"HTTP/1.0 502 Bad Gateway", 502, "502 Bad Gateway", ""},
      {"HTTP/1.1 400 Bad Request Indeed", 400, "400 Bad Request Indeed", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.statusLine);
    // Error statuses are served with an "error page" body, yet the expected body is empty, so Get
    // hands back a body for 200 only.
    HttpServer server(always(fakes::Text(row.statusLine, row.code == 200 ? row.body : "error page")));
    auto reply = Get(request(server.Url("/x")), 1024);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->response.status.code, row.code);
    // Line keeps the reason phrase as the server sent it, even a nonstandard one like "Bad Request
    // Indeed".
    EXPECT_EQ(reply->response.status.Line(), row.line);
    EXPECT_EQ(reply->body, row.body);
    EXPECT_FALSE(reply->cut);
  }
}

TEST_F(HttpTest, HandsOverTheReplyHeaders) {
  HttpReply reply = fakes::Text("HTTP/1.1 200 OK", "<html>", "text/html; charset=utf-8");
  // The same header twice in different case: lookup ignores case and gives the first one.
  reply.headers.emplace_back("X-Twice", "one");
  reply.headers.emplace_back("x-twice", "two");
  HttpServer server(always(reply));
  auto got = Get(request(server.Url("/")), 1024);
  ASSERT_TRUE(got) << got.error().text;
  EXPECT_EQ(got->response.Find("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(got->response.Find("X-TWICE"), "one");
  // Content-Length is filled in by the fake server: "<html>" is 6 bytes.
  EXPECT_EQ(got->response.Find("Content-Length"), "6");
}

TEST_F(HttpTest, ARefusedPortIsARequestFailure) {
  fakes::RefusedPort refused;
  // Nothing listens on this port, so the connection fails before any reply.
  auto reply = Get(request(refused.Url("/api/dump/1")), 1024);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().at, FailedAt::Request);
  // A refused connection fails at once, so it is not reported as a deadline.
  EXPECT_FALSE(reply.error().deadline);
  EXPECT_NE(reply.error().text, "");
}

TEST_F(HttpTest, TheDeadlineCoversTheWholeExchange) {
  HttpReply silent;
  // The server takes the request and never answers, so the head never arrives.
  silent.answer = false;

  HttpReply stalled = fakes::Text("HTTP/1.1 200 OK", pattern(1000));
  // 100 of the 1000 body bytes are sent, then the connection stays open and silent.
  stalled.sendOnly = 100;
  stalled.afterCut = HttpReply::AfterCut::Stall;

  // Each piece arrives well inside the deadline; only their sum (1.5 s) does not.
  HttpReply trickle = fakes::Text("HTTP/1.1 200 OK", pattern(60));
  // 60 one-byte pieces 25 ms apart take 1.5 s, past the 1 s deadline, although no gap comes near
  // it.
  trickle.pieceSize = 1;
  trickle.pieceDelay = 25ms;

  struct Row {
    const char* name;
    HttpReply reply;
    FailedAt at;
  };
  const Row rows[] = {
      {"no answer at all", silent, FailedAt::Request},
      {"body stalls after 100 bytes", stalled, FailedAt::Body},
      {"body trickles in", trickle, FailedAt::Body},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HttpServer server(always(row.reply));
    // Long enough for the head to arrive first on a busy machine, so that the body is what is late.
    auto reply = Get(request(server.Url("/"), 1s), 1 << 20);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().at, row.at);
    EXPECT_TRUE(reply.error().deadline) << reply.error().text;
  }
}

TEST_F(HttpTest, ABodyCutShortIsABodyFailure) {
  HttpReply shortLength = fakes::Text("HTTP/1.1 200 OK", pattern(1000));
  // Content-Length says 1000 but only 400 bytes come.
  shortLength.sendOnly = 400;

  HttpReply shortChunks = shortLength;
  shortChunks.framing = HttpReply::Framing::Chunked;
  // With 100-byte chunks the 400 bytes end on a chunk boundary, the fourth, so only the closing
  // zero-length chunk is missing.
  shortChunks.pieceSize = 100;

  HttpReply shortGzip = fakes::Text("HTTP/1.1 200 OK", "");
  shortGzip.headers.emplace_back("Content-Encoding", "gzip");
  std::string whole = fakes::Gzip(pattern(20000));
  shortGzip.body = whole.substr(0, whole.size() / 2);  // honest length, half a gzip stream

  struct Row {
    const char* name;
    HttpReply reply;
  };
  // A vector, so that the chunked case can be added on builds where the backend notices it.
  std::vector<Row> rows = {{"fewer bytes than Content-Length", shortLength}, {"gzip stream ends early", shortGzip}};
#ifndef _WIN32
  // Wine's WinHTTP reads a chunked body that stops at a chunk's end as whole; libcurl
  // notices the missing last chunk.
  rows.push_back({"chunked body without its last chunk", shortChunks});
#endif
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HttpServer server(always(row.reply));
    auto reply = Get(request(server.Url("/")), 1 << 20);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().at, FailedAt::Body);
    // The connection ends instead of stalling, so the failure is a short body, not the deadline.
    EXPECT_FALSE(reply.error().deadline) << reply.error().text;
  }
}

TEST_F(HttpTest, BodiesArriveWholeWhateverTheirFraming) {
  const std::string text = pattern(300000);
  HttpReply length = fakes::Text("HTTP/1.1 200 OK", text);
  HttpReply chunked = length;
  chunked.framing = HttpReply::Framing::Chunked;
  // 300000 bytes in 7000-byte chunks make 42 full chunks and a last one of 6000.
  chunked.pieceSize = 7000;
  HttpReply closed = length;
  // No length and no chunks: the body ends when the server closes the connection.
  closed.framing = HttpReply::Framing::Close;
  HttpReply gzip = fakes::Text("HTTP/1.1 200 OK", fakes::Gzip(text));
  gzip.headers.emplace_back("Content-Encoding", "gzip");
  HttpReply gzipChunked = gzip;
  gzipChunked.framing = HttpReply::Framing::Chunked;
  // Chunks of 333 bytes split the gzip stream at arbitrary points, so decoding must carry state
  // across chunks.
  gzipChunked.pieceSize = 333;

  struct Row {
    const char* name;
    HttpReply reply;
  };
  const Row rows[] = {{"Content-Length", length},
                      {"chunked", chunked},
                      {"ended by closing", closed},
                      {"gzip", gzip},
                      {"gzip in chunks", gzipChunked}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HttpServer server(always(row.reply));
    // The limit equals the body size exactly, so nothing may be cut.
    auto reply = Get(request(server.Url("/")), text.size());
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_FALSE(reply->cut);
    // Comparing with == keeps a failure message to the byte count instead of 300000 bytes of text.
    EXPECT_TRUE(reply->body == text) << "got " << reply->body.size() << " bytes";
  }
}

TEST_F(HttpTest, TheLimitCountsDecodedBytes) {
  // Both plain and gzip rows are checked against this limit on the decoded bytes, not on the bytes
  // on the wire.
  constexpr std::size_t kLimit = 200000;
  const std::string exact = pattern(kLimit);
  const std::string over = pattern(kLimit + 1);
  struct Row {
    const char* name;
    std::string body;
    bool gzip;
    bool cut;
  };
  const Row rows[] = {
      {"exactly the limit", exact, false, false},
      {"one byte past", over, false, true},
      {"gzip: exactly the limit", exact, true, false},
      {"gzip: one byte past", over, true, true},
      {"gzip: small on the wire, huge decoded", std::string(64 << 20, 'x'), true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HttpReply reply = fakes::Text("HTTP/1.1 200 OK", row.gzip ? fakes::Gzip(row.body) : row.body);
    if (row.gzip) reply.headers.emplace_back("Content-Encoding", "gzip");
    HttpServer server(always(reply));
    auto got = Get(request(server.Url("/")), kLimit);
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(got->cut, row.cut);
    // The body is truncated to the limit: "one byte past" gives 200000 bytes and cut true.
    ASSERT_EQ(got->body.size(), std::min(row.body.size(), kLimit));
    // What is kept is the start of the body, byte for byte.
    EXPECT_TRUE(std::string_view(got->body) == std::string_view(row.body).substr(0, kLimit));
  }
}

TEST_F(HttpTest, AReceiverCanStopEarly) {
  // The rest of the body never comes; stopping must not wait for it.
  HttpReply reply = fakes::Text("HTTP/1.1 200 OK", pattern(100000));
  // The server sends 1000 of 100000 bytes and then stalls; a Fetch that kept reading would wait
  // until the 20 s deadline.
  reply.sendOnly = 1000;
  reply.afterCut = HttpReply::AfterCut::Stall;
  HttpServer server(always(reply));

  std::size_t seen = 0;
  // The first function sees the head and says whether to read the body; the second takes each
  // piece and says whether to go on.
  Receiver receiver{[](const Response& r) { return r.status.code == 200; },
                    [&](std::string_view piece) {
                      seen += piece.size();
                      return false;
                    }};
  auto response = Fetch(request(server.Url("/download"), 20s), receiver);
  ASSERT_TRUE(response) << response.error().text;
  EXPECT_EQ(response->status.code, 200);
  EXPECT_GT(seen, 0u);
  // Only 1000 bytes were ever sent, and the receiver stops after its first piece.
  EXPECT_LE(seen, 1000u);
}

TEST_F(HttpTest, SkippingTheBodyEndsTheExchange) {
  HttpReply reply = fakes::Text("HTTP/1.1 500 Internal Server Error", pattern(100));
  // The head promises 1 MiB but only 100 bytes follow, so reading the body would hang until the
  // deadline.
  reply.declaredLength = 1 << 20;  // a body that would never finish
  HttpServer server(always(reply));
  bool bodyRead = false;
  // The body callback records any call at all; the head callback refuses the body, so it must
  // never be called.
  Receiver receiver{[](const Response&) { return false; }, [&](std::string_view) { return bodyRead = true; }};
  auto response = Fetch(request(server.Url("/"), 20s), receiver);
  ASSERT_TRUE(response) << response.error().text;
  EXPECT_EQ(response->status.Line(), "500 Internal Server Error");
  EXPECT_FALSE(bodyRead);
}

// /hop/N redirects to /hop/N-1 (alternating absolute and relative Locations); /hop/0 answers.
HttpServer::Handler hops(const std::string& base) {
  // Any target outside /hop/ gets a 404, so a wrongly resolved Location shows up as a failure.
  return [base](const fakes::RecordedRequest& r) {
    if (!r.target.starts_with("/hop/")) return fakes::Text("HTTP/1.1 404 Not Found", "");
    // The number is whatever follows "/hop/", the five characters std::stoi skips.
    int n = std::stoi(r.target.substr(5));
    if (n == 0) return fakes::Text("HTTP/1.1 200 OK", "arrived");
    static const char* const kCodes[] = {"HTTP/1.1 301 Moved Permanently", "HTTP/1.1 302 Found",
                                         "HTTP/1.1 303 See Other", "HTTP/1.1 307 Temporary Redirect",
                                         "HTTP/1.1 308 Permanent Redirect"};
    std::string next = std::to_string(n - 1);
    // Odd n gives a bare number, resolved against /hop/; even n gives a full URL. For n = 3 the
    // reply is 307 with Location "2", which becomes /hop/2.
    return fakes::Redirect(kCodes[n % 5], n % 2 == 0 ? base + "/hop/" + next : next);
  };
}

TEST_F(HttpTest, FollowsAtMostTenRedirects) {
  struct Row {
    int hops;
    bool arrives;
  };
  // Ten hops still arrive with 11 requests; at eleven the client makes 11 requests and refuses to
  // follow the last redirect.
  for (const Row& row : {Row{1, true}, Row{5, true}, Row{10, true}, Row{11, false}}) {
    SCOPED_TRACE(row.hops);
    std::string base;
    // The handler reads base by reference at request time, because the server URL is known only
    // once the server exists.
    HttpServer server([&](const fakes::RecordedRequest& r) { return hops(base)(r); });
    base = server.Url();
    auto reply = Get(request(server.Url("/hop/" + std::to_string(row.hops))), 1024);
    if (row.arrives) {
      ASSERT_TRUE(reply) << reply.error().text;
      EXPECT_EQ(reply->response.status.code, 200);
      EXPECT_EQ(reply->body, "arrived");
      // One request per hop plus the final one at /hop/0.
      EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(row.hops + 1));
    } else {
      ASSERT_FALSE(reply);
      EXPECT_EQ(reply.error().at, FailedAt::Request);
      EXPECT_EQ(reply.error().text, "stopped after 10 redirects");
      EXPECT_EQ(server.Requests().size(), 11u);
    }
  }
}

TEST_F(HttpTest, TheCallerDecidesEachRedirect) {
  std::string base;
  HttpServer server([&](const fakes::RecordedRequest& r) { return hops(base)(r); });
  base = server.Url();

  std::vector<std::string> offered;
  Request r = request(server.Url("/hop/3"));
  r.allowRedirect = [&](std::string_view url) {
    offered.emplace_back(url);
    // The check runs after the push, so the first offer (size 1) is allowed and the second (size
    // 2) is refused.
    return offered.size() < 2;
  };
  auto reply = Get(r, 1024);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().at, FailedAt::Request);
  EXPECT_EQ(reply.error().text, "redirect to " + base + "/hop/1 refused");
  // Both offers are absolute, the relative Location of /hop/3 included.
  EXPECT_EQ(offered, (std::vector<std::string>{base + "/hop/2", base + "/hop/1"}));
  // Only /hop/3 and /hop/2 were requested; /hop/1 was offered and refused before any request.
  ASSERT_EQ(server.Requests().size(), 2u) << "the refused address is never asked";
}

TEST_F(HttpTest, ARedirectWithoutLocationIsTheAnswer) {
  HttpServer server(always(fakes::Text("HTTP/1.1 302 Found", "nowhere")));
  // An empty receiver; the 302 has no Location to follow, so its head is the result.
  auto response = Fetch(request(server.Url("/")), {});
  ASSERT_TRUE(response) << response.error().text;
  EXPECT_EQ(response->status.code, 302);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpTest, UsesTheProxyFromTheEnvironment) {
  // The "proxy" is the loopback server, so nothing leaves this machine.
  HttpServer proxy(always(fakes::Text("HTTP/1.1 200 OK", "via proxy")));
  // The proxy is the loopback server, found through the HTTP_PROXY variable.
  fakes::SetEnvironment("HTTP_PROXY", proxy.Url().c_str());
  // The .invalid host cannot resolve, so the request can only be answered through the proxy.
  auto reply = Get(request("http://lookup.example.invalid/api/dump/1"), 1024);
  ASSERT_TRUE(reply) << reply.error().text;
  EXPECT_EQ(reply->body, "via proxy");
  auto seen = proxy.Requests();
  ASSERT_EQ(seen.size(), 1u);
  // The absolute form; WinHTTP writes the default port out.
  EXPECT_TRUE(seen[0].target == "http://lookup.example.invalid/api/dump/1" ||
              seen[0].target == "http://lookup.example.invalid:80/api/dump/1")
      << seen[0].target;
}

TEST_F(HttpTest, LoopbackNeverGoesThroughAProxy) {
  // A proxy that refuses connections: using it for loopback would make the request fail.
  fakes::RefusedPort deadProxy;
  fakes::SetEnvironment("HTTP_PROXY", deadProxy.Url().c_str());
  HttpServer server(always(fakes::Text("HTTP/1.1 200 OK", "direct")));
  auto reply = Get(request(server.Url("/")), 1024);
  ASSERT_TRUE(reply) << reply.error().text;
  EXPECT_EQ(reply->body, "direct");
}

TEST_F(HttpTest, RequestsRunSideBySide) {
  // Three requests are held open together by the server, so each must be answered on
  // its own exchange while the others wait.
  std::mutex mu;
  std::condition_variable cv;
  int waiting = 0;
  // Each request blocks its handler until three are in at once, so a client that sent them one by
  // one would leave the server with only one at a time.
  HttpServer server([&](const fakes::RecordedRequest&) {
    std::unique_lock lock(mu);
    ++waiting;
    cv.notify_all();
    // The 20 s bound keeps a failing run from hanging; after it the handler answers anyway.
    cv.wait_for(lock, 20s, [&] { return waiting >= 3; });
    return fakes::Text("HTTP/1.1 200 OK", "together");
  });
  std::vector<std::jthread> clients;
  std::vector<std::string> bodies(3);
  for (int i = 0; i < 3; ++i) {
    clients.emplace_back([&, i] {
      auto reply = Get(request(server.Url("/" + std::to_string(i))), 1024);
      if (reply) bodies[static_cast<std::size_t>(i)] = reply->body;
    });
  }
  // Clearing the vector joins every jthread, so all three replies are in before the checks.
  clients.clear();
  // Three at once means all three requests were open together.
  EXPECT_EQ(server.MostAtOnce(), 3);
  EXPECT_EQ(bodies, (std::vector<std::string>(3, "together")));
}

}  // namespace
}  // namespace ostrevane::net
