// The Spansh client against the loopback server.

#include "spansh/client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "fakes/http_server.h"
#include "fakes/lookup_support.h"

namespace ostrevane::spansh {
namespace {

using namespace std::chrono_literals;
using fakes::HttpReply;
using fakes::HttpServer;

// Sent as the User-Agent and compared verbatim with what the server records.
constexpr char kAgent[] = "Ostrevane-VR/0.7.1 (personal VR companion)";

class SpanshTest : public ::testing::Test {
 protected:
  // Proxy variables are cleared before and after each test so no environment setting reaches the
  // client or carries into the next test.
  void SetUp() override { fakes::ClearProxyVariables(); }
  void TearDown() override { fakes::ClearProxyVariables(); }

  // The default 10 s is ample on loopback; only the stall row shortens it.
  static Service service(const std::string& base, std::chrono::milliseconds timeout = 10s) {
    Service s;
    s.base = base;
    s.timeout = timeout;
    return s;
  }
};

// The reply is captured by copy, so the handler serves the same answer to every request.
HttpServer::Handler always(HttpReply reply) {
  return [reply](const fakes::RecordedRequest&) { return reply; };
}

HttpReply ok(std::string body) { return fakes::Text("HTTP/1.1 200 OK", std::move(body), "application/json"); }

// A minimal dump whose id64 is the address most tests ask for.
const char kSol[] = R"({"system":{"id64":10477373803,"name":"Sol","bodyCount":2,"bodies":[{"type":"Star"},)"
                    R"({"type":"Planet","subType":"Earth-like world"}]}})";

TEST_F(SpanshTest, AsksForTheDumpWithItsHeaders) {
  HttpServer server(always(ok(kSol)));
  ASSERT_TRUE(server.Listening());
  Result r = FetchSystem(service(server.Url()), kAgent, 10477373803);
  ASSERT_FALSE(r.Err) << *r.Err;
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/api/dump/10477373803");
  EXPECT_EQ(seen[0].Header("User-Agent"), kAgent);
  EXPECT_EQ(seen[0].Header("Accept"), "application/json");
}

TEST_F(SpanshTest, TurnsEveryReplyIntoAResult) {
  // The client has to undo the gzip encoding the header declares to reach the same result as the
  // plain row.
  HttpReply gzipped = ok(fakes::Gzip(kSol));
  gzipped.headers.emplace_back("Content-Encoding", "gzip");
  // Sent only in part, this reply is the row for a body cut after a 200 status; the next one never
  // answers.
  HttpReply cut = ok(kSol);
  cut.sendOnly = 20;
  HttpReply stalled = ok(kSol);
  stalled.answer = false;
  struct Row {
    const char* name;
    HttpReply reply;
    bool known;
    std::int64_t id;
    const char* err;  // none when null
  };
  // ID64 always holds an address: the reply's id64 when present, else the requested 42. A 404, a
  // 400 or an error body mean unknown with no error. Other statuses give an error naming the
  // status line, a non-JSON body gives "unexpected reply", and a transport failure "can't reach".
  const Row rows[] = {
      {"found", ok(kSol), true, 10477373803, nullptr},
      {"gzip", gzipped, true, 10477373803, nullptr},
      {"found without an id", ok(R"({"system":{"name":"Sol"}})"), true, 42, nullptr},
      {"nothing on record", ok(R"({"error":"no such system"})"), false, 42, nullptr},
      {"404", fakes::Text("HTTP/1.1 404 Not Found", "{}"), false, 42, nullptr},
      {"400", fakes::Text("HTTP/1.1 400 Bad Request", "{}"), false, 42, nullptr},
      {"503 with its own reason", fakes::Text("HTTP/1.1 503 Slow Down", "busy"), false, 42,
       "Spansh returned 503 Slow Down"},
      {"500", fakes::Text("HTTP/1.1 500 Internal Server Error", ""), false, 42,
       "Spansh returned 500 Internal Server Error"},
      {"a page that is no JSON", ok("<html>"), false, 42, "unexpected reply from Spansh"},
      {"a body cut after 200", cut, false, 42, "can't reach Spansh"},
      {"a stall past the deadline", stalled, false, 42, "can't reach Spansh"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HttpServer server(always(row.reply));
    // Only the stall waits out its deadline: every other reply has the usual time to arrive.
    Result r = FetchSystem(service(server.Url(), row.reply.answer ? 10s : 500ms), kAgent, 42);
    EXPECT_EQ(r.Sys.Known, row.known);
    EXPECT_EQ(r.Sys.ID64, row.id);
    if (row.err) {
      ASSERT_TRUE(r.Err);
      EXPECT_EQ(*r.Err, row.err);
    } else {
      EXPECT_FALSE(r.Err) << *r.Err;
    }
  }
  // A port with nothing listening fails the same way as a cut or stalled reply.
  fakes::RefusedPort refused;
  Result r = FetchSystem(service(refused.Url()), kAgent, 42);
  EXPECT_EQ(r.Sys.ID64, 42);
  EXPECT_EQ(r.Err, "can't reach Spansh");
}

TEST_F(SpanshTest, ReadsSixteenMebibytesAndCutsTheRest) {
  // A name padded so the whole body is the given size: cut anywhere, it no longer decodes.
  auto body = [](std::size_t size) {
    const std::string head = R"({"system":{"id64":7,"name":")", tail = R"("}})";
    // The head is 28 bytes and the tail 3, so the name is size minus 31 bytes, which the accepted
    // case checks.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
  };
  // Exactly kMaxDumpBytes is decoded whole; one byte more is cut at the limit, the closing braces
  // are lost and decoding fails.
  for (std::size_t size : {kMaxDumpBytes, kMaxDumpBytes + 1}) {
    SCOPED_TRACE(size);
    HttpServer server(always(ok(body(size))));
    Result r = FetchSystem(service(server.Url()), kAgent, 7);
    if (size == kMaxDumpBytes) {
      EXPECT_FALSE(r.Err) << *r.Err;
      EXPECT_EQ(r.Sys.Name.size(), size - 31);
    } else {
      EXPECT_EQ(r.Err, "unexpected reply from Spansh");
    }
  }
}

// A client over the loopback server whose clock the test moves and whose pauses are instant.
struct Harness {
  // The client is made in the body, once the server is listening and its URL known; OnUpdate bumps
  // the counter each time a result is stored.
  explicit Harness(HttpServer::Handler handler) : server(std::move(handler)) {
    Service s;
    s.base = server.Url();
    s.clock = [this] { return clock.Now(); };
    s.pause = [](std::chrono::milliseconds) {};
    client = std::make_unique<Client>(kAgent, std::move(s));
    client->OnUpdate = [this] { updates.Add(); };
  }
  // Declared before server and client, clock and updates are built first and destroyed last, so
  // the callbacks the client holds stay valid while destroying it waits for its fetches.
  fakes::FakeClock clock;
  fakes::Counter updates;
  HttpServer server;
  std::unique_ptr<Client> client;
};

TEST_F(SpanshTest, GetServesTheCacheForItsTime) {
  struct Row {
    const char* name;
    HttpReply reply;
    std::chrono::milliseconds age;
    bool refetched;
  };
  // A found or unknown system is kept a day, an error only 120 s; each age is tried a millisecond
  // before and exactly at its limit.
  const HttpReply unknown = fakes::Text("HTTP/1.1 404 Not Found", "");
  const HttpReply failing = fakes::Text("HTTP/1.1 503 Slow Down", "");
  const Row rows[] = {
      {"found, a moment before a day", ok(kSol), 24h - 1ms, false},
      {"found, a day old", ok(kSol), 24h, true},
      {"unknown, a moment before a day", unknown, 24h - 1ms, false},
      {"unknown, a day old", unknown, 24h, true},
      {"an error, a moment before 120 s", failing, 120s - 1ms, false},
      {"an error, 120 s old", failing, 120s, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(always(row.reply));
    // Get never blocks: the first call starts a fetch and returns pending with no result.
    auto first = h.client->Get(10477373803);
    EXPECT_FALSE(first.result);
    EXPECT_TRUE(first.pending);
    ASSERT_TRUE(h.updates.WaitFor(1));
    auto stored = h.client->Get(10477373803);
    ASSERT_TRUE(stored.result);
    EXPECT_FALSE(stored.pending);

    h.clock.Advance(row.age);
    auto later = h.client->Get(10477373803);
    EXPECT_EQ(later.result, stored.result) << "the stored result is handed out, stale or not";
    // Only at the limit does Get start a refetch, reported as pending.
    EXPECT_EQ(later.pending, row.refetched);
    if (row.refetched) {
      ASSERT_TRUE(h.updates.WaitFor(2));
    }
    h.client.reset();  // waits for any fetch
    EXPECT_EQ(h.server.Requests().size(), row.refetched ? 2u : 1u);
  }
}

TEST_F(SpanshTest, GetAsksOncePerAddressAndNeverForNoAddress) {
  // The closed gate holds the handler inside Pass, keeping the fetch open while the second Get is
  // made.
  fakes::Gate gate(false);
  Harness h([&](const fakes::RecordedRequest&) {
    gate.Pass();
    return ok(kSol);
  });
  // Zero and negative addresses are not fetched: no result and nothing pending.
  for (std::int64_t address : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-10477373803}}) {
    auto answer = h.client->Get(address);
    EXPECT_FALSE(answer.result);
    EXPECT_FALSE(answer.pending);
  }
  auto a = h.client->Get(10477373803);
  // A second Get for an address already being fetched reports pending without a second request, as
  // the single recorded request below confirms.
  auto b = h.client->Get(10477373803);
  EXPECT_TRUE(a.pending);
  EXPECT_TRUE(b.pending);
  ASSERT_TRUE(h.server.WaitForRequests(1));
  gate.Open();
  ASSERT_TRUE(h.updates.WaitFor(1));
  auto c = h.client->Get(10477373803);
  ASSERT_TRUE(c.result);
  EXPECT_EQ(c.result->Sys.Name, "Sol");
  // The stored result is stamped with the service clock.
  EXPECT_EQ(c.result->Fetched, h.clock.Now());
  h.client.reset();
  auto seen = h.server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/api/dump/10477373803");
}

TEST_F(SpanshTest, AsksTwoAtOnceAndRestsAfterEach) {
  fakes::Gate answers(false);
  fakes::Gate pauses(false);
  fakes::Counter paused;
  std::mutex pauseMu;
  std::vector<std::chrono::milliseconds> pauseTimes;
  fakes::Counter updates;
  HttpServer server([&](const fakes::RecordedRequest&) {
    answers.Pass();
    return ok(kSol);
  });
  Service s;
  s.base = server.Url();
  // Records each rest, then blocks on a gate, so the test can hold both slots resting and watch
  // the client meanwhile.
  s.pause = [&](std::chrono::milliseconds d) {
    {
      std::lock_guard lock(pauseMu);
      pauseTimes.push_back(d);
    }
    paused.Add();
    pauses.Pass();
  };
  {
    Client client(kAgent, std::move(s));
    client.OnUpdate = [&] { updates.Add(); };
    for (std::int64_t address = 1; address <= 5; ++address) EXPECT_TRUE(client.Get(address).pending);

    // Five are queued but only two go out; the sleep gives any third request time to appear before
    // the count is checked.
    ASSERT_TRUE(server.WaitForRequests(2));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Requests().size(), 2u) << "a third request while two are open";
    answers.Open();

    // Both answered fetches are now resting, and no update has come, so a result is stored only
    // after its rest ends.
    ASSERT_TRUE(paused.WaitFor(2));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Requests().size(), 2u) << "a request while both slots rest";
    EXPECT_EQ(updates.Count(), 0) << "stored before the rest was over";
    pauses.Open();

    ASSERT_TRUE(updates.WaitFor(5));
  }
  EXPECT_EQ(server.MostAtOnce(), 2);
  EXPECT_EQ(server.Requests().size(), 5u);
  EXPECT_EQ(updates.Count(), 5) << "one update per stored result";
  // Every fetch rests 300 ms after its request, the last one included.
  EXPECT_EQ(pauseTimes, std::vector<std::chrono::milliseconds>(5, 300ms));
}

}  // namespace
}  // namespace ostrevane::spansh
