// The Ardent client against the loopback server.

#include "trade/client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "fakes/http_server.h"
#include "fakes/lookup_support.h"

namespace ostrevane::trade {
namespace {

using namespace std::chrono_literals;
using fakes::HttpReply;
using fakes::HttpServer;

// The User-Agent every fetch passes; the first test checks that the server receives exactly this
// text.
constexpr char kAgent[] = "Ostrevane-VR/0.7.1 (personal VR companion)";

// Proxy variables are cleared before and after each test, so every test starts from and leaves the
// same environment.
class ArdentTest : public ::testing::Test {
 protected:
  void SetUp() override { fakes::ClearProxyVariables(); }
  void TearDown() override { fakes::ClearProxyVariables(); }

  // A Service aimed at the loopback server; the 10 s default is shortened only for the row whose
  // server never answers.
  static Service service(const std::string& base, std::chrono::milliseconds timeout = 10s) {
    Service s;
    s.base = base;
    s.timeout = timeout;
    return s;
  }
};

// The reply is captured by value, so the handler hands the same copy to every request long after
// the caller's reply is gone.
HttpServer::Handler always(HttpReply reply) {
  return [reply](const fakes::RecordedRequest&) { return reply; };
}

HttpReply ok(std::string body) { return fakes::Text("HTTP/1.1 200 OK", std::move(body), "application/json"); }

// Two buyers, one giving its pad as a letter and one as a number; both parse, so a good reply
// yields two offers.
const char kTwo[] = R"([{"stationName":"Hutton Orbital","sellPrice":61234,"maxLandingPadSize":"M","distance":4.4},)"
                    R"({"stationName":"Abraham Lincoln","sellPrice":60000,"maxLandingPadSize":3,"distance":0}])";

// System address 0, so the request goes by name: 50 ly, 7 days, fleet carriers not allowed, as the
// expected target below spells out.
const Query kQuery{0, "Alpha Centauri", "Gold", 50, 7, false};

TEST_F(ArdentTest, AsksNearbyImportsWithItsHeaders) {
  HttpServer server(always(ok(kTwo)));
  ASSERT_TRUE(server.Listening());
  Result r = FetchOffers(service(server.Url()), kAgent, kQuery);
  ASSERT_FALSE(r.Err) << *r.Err;
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  // The blank in the system name becomes %20, and the query keys appear in alphabetical order.
  EXPECT_EQ(seen[0].target,
            "/v2/system/name/Alpha%20Centauri/commodity/name/Gold/nearby/imports?fleetCarriers=false&maxDaysAgo=7"
            "&maxDistance=50");
  EXPECT_EQ(seen[0].Header("User-Agent"), kAgent);
  EXPECT_EQ(seen[0].Header("Accept"), "application/json");
}

TEST_F(ArdentTest, TurnsEveryReplyIntoAResult) {
  // The same offers gzip-compressed and marked as such, which must decode to the same two offers.
  HttpReply gzipped = ok(fakes::Gzip(kTwo));
  gzipped.headers.emplace_back("Content-Encoding", "gzip");
  HttpReply cut = ok(kTwo);
  // Sends only the first 20 bytes of the reply, so the JSON is cut off after the 200 status.
  cut.sendOnly = 20;
  HttpReply stalled = ok(kTwo);
  // The server takes the request but never replies, so only the client's deadline ends the fetch.
  stalled.answer = false;
  struct Row {
    const char* name;
    HttpReply reply;
    std::size_t offers;
    const char* err;  // none when null
  };
  const Row rows[] = {
      {"found", ok(kTwo), 2, nullptr},
      {"gzip", gzipped, 2, nullptr},
      {"nothing nearby", fakes::Text("HTTP/1.1 404 Not Found", "{}"), 0, nullptr},
      {"503 with its own reason", fakes::Text("HTTP/1.1 503 Slow Down", "busy"), 0, "Ardent returned 503 Slow Down"},
      {"400", fakes::Text("HTTP/1.1 400 Bad Request", "{}"), 0, "Ardent returned 400 Bad Request"},
      {"a page that is no JSON", ok("<html>"), 0, "unexpected reply from Ardent"},
      {"a body cut after 200", cut, 0, "unexpected reply from Ardent"},
      {"a stall past the deadline", stalled, 0, "can't reach Ardent"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HttpServer server(always(row.reply));
    // Only the stall waits out its deadline: every other reply has the usual time to arrive.
    Result r = FetchOffers(service(server.Url(), row.reply.answer ? 10s : 500ms), kAgent, kQuery);
    EXPECT_EQ(r.Offers.size(), row.offers);
    if (row.err) {
      ASSERT_TRUE(r.Err);
      EXPECT_EQ(*r.Err, row.err);
    } else {
      EXPECT_FALSE(r.Err) << *r.Err;
    }
  }
  // A port that refuses the connection is reported with the same text as the stall.
  fakes::RefusedPort refused;
  Result r = FetchOffers(service(refused.Url()), kAgent, kQuery);
  EXPECT_TRUE(r.Offers.empty());
  EXPECT_EQ(r.Err, "can't reach Ardent");
}

TEST_F(ArdentTest, RefusesRepliesPastSixteenMebibytes) {
  // The offers, then blanks up to the size: the first value ends early, so only the
  // bound tells the two apart.
  auto body = [](std::size_t size) {
    std::string b = kTwo;
    b.resize(size, ' ');
    return b;
  };
  // Exactly the bound is read as two offers; one byte more is refused as an unexpected reply, not
  // cut short and parsed.
  for (std::size_t size : {kMaxReplyBytes, kMaxReplyBytes + 1}) {
    SCOPED_TRACE(size);
    HttpServer server(always(ok(body(size))));
    Result r = FetchOffers(service(server.Url()), kAgent, kQuery);
    if (size == kMaxReplyBytes) {
      EXPECT_FALSE(r.Err) << *r.Err;
      EXPECT_EQ(r.Offers.size(), 2u);
    } else {
      EXPECT_EQ(r.Err, "unexpected reply from Ardent");
      EXPECT_TRUE(r.Offers.empty());
    }
  }
}

// A client over the loopback server whose clock the test moves.
struct Harness {
  // The Service reads the fake clock, so cache ages move only when the test calls Advance; each
  // stored result bumps updates. Members are destroyed in reverse order, so client goes first,
  // while the clock, counter and server it uses still live.
  explicit Harness(HttpServer::Handler handler) : server(std::move(handler)) {
    Service s;
    s.base = server.Url();
    s.clock = [this] { return clock.Now(); };
    client = std::make_unique<Client>(kAgent, std::move(s));
    client->OnUpdate = [this] { updates.Add(); };
  }
  fakes::FakeClock clock;
  fakes::Counter updates;
  HttpServer server;
  std::unique_ptr<Client> client;
};

// Offers and a 404's empty answer are kept 10 minutes, an error 60 s; at exactly that age Get
// starts a refetch, one millisecond earlier it does not.
TEST_F(ArdentTest, GetServesTheCacheForItsTime) {
  struct Row {
    const char* name;
    HttpReply reply;
    std::chrono::milliseconds age;
    bool refetched;
  };
  const HttpReply nothing = fakes::Text("HTTP/1.1 404 Not Found", "");
  const HttpReply failing = fakes::Text("HTTP/1.1 503 Slow Down", "");
  const Row rows[] = {
      {"offers, a moment before 10 minutes", ok(kTwo), 10min - 1ms, false},
      {"offers, 10 minutes old", ok(kTwo), 10min, true},
      {"nothing nearby, a moment before 10 minutes", nothing, 10min - 1ms, false},
      {"nothing nearby, 10 minutes old", nothing, 10min, true},
      {"an error, a moment before 60 s", failing, 60s - 1ms, false},
      {"an error, 60 s old", failing, 60s, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(always(row.reply));
    // The first Get has nothing stored yet, so it starts a background fetch and reports it as
    // pending; OnUpdate fires once the result is stored.
    auto first = h.client->Get(kQuery);
    EXPECT_FALSE(first.result);
    EXPECT_TRUE(first.pending);
    ASSERT_TRUE(h.updates.WaitFor(1));
    auto stored = h.client->Get(kQuery);
    ASSERT_TRUE(stored.result);
    EXPECT_FALSE(stored.pending);

    h.clock.Advance(row.age);
    auto later = h.client->Get(kQuery);
    EXPECT_EQ(later.result, stored.result) << "the stored result is handed out, stale or not";
    EXPECT_EQ(later.pending, row.refetched);
    if (row.refetched) {
      ASSERT_TRUE(h.updates.WaitFor(2));
    }
    h.client.reset();  // waits for any fetch
    // One request for the first Get, plus one only when the aged entry triggered a refetch.
    EXPECT_EQ(h.server.Requests().size(), row.refetched ? 2u : 1u);
  }
}

TEST_F(ArdentTest, QueriesDifferingInTheSystemNamesCaseShareAnEntry) {
  // The handler blocks at Pass until Open, so the first fetch is still running when the upper-case
  // query arrives and must join it instead of sending a second request.
  fakes::Gate answers(false);  // the first fetch is still running at the second Get
  Harness h([&](const fakes::RecordedRequest&) {
    answers.Pass();
    return ok(kTwo);
  });
  Query shouting = kQuery;
  shouting.System = "ALPHA CENTAURI";
  Query lowerGold = kQuery;
  lowerGold.Commodity = "gold";

  EXPECT_TRUE(h.client->Get(kQuery).pending);
  EXPECT_TRUE(h.client->Get(shouting).pending) << "the same fetch";
  answers.Open();
  ASSERT_TRUE(h.updates.WaitFor(1));
  auto shared = h.client->Get(shouting);
  ASSERT_TRUE(shared.result);
  EXPECT_FALSE(shared.pending);
  EXPECT_EQ(shared.result, h.client->Get(kQuery).result);
  EXPECT_EQ(shared.result->Offers.size(), 2u);

  // The key keeps the commodity's case, so "gold" is a separate entry and a second request.
  EXPECT_TRUE(h.client->Get(lowerGold).pending) << "another commodity's case is another question";
  ASSERT_TRUE(h.updates.WaitFor(2));
  h.client.reset();
  auto seen = h.server.Requests();
  ASSERT_EQ(seen.size(), 2u);
  // The shared fetch uses the spelling of the query that started it, not the upper-case one.
  EXPECT_NE(seen[0].target.find("/name/Alpha%20Centauri/"), std::string::npos) << "asked as first given";
  EXPECT_NE(seen[1].target.find("/commodity/name/gold/"), std::string::npos);
}

// Six queries that differ only in MaxLY are six entries; with the gate closed, at most three
// requests may be open at once.
TEST_F(ArdentTest, AsksThreeAtOnceWithoutRest) {
  fakes::Gate answers(false);
  fakes::Counter updates;
  HttpServer server([&](const fakes::RecordedRequest&) {
    answers.Pass();
    return ok(kTwo);
  });
  Service s;
  s.base = server.Url();
  {
    Client client(kAgent, std::move(s));
    client.OnUpdate = [&] { updates.Add(); };
    for (int ly = 1; ly <= 6; ++ly) {
      Query q = kQuery;
      q.MaxLY = ly;
      EXPECT_TRUE(client.Get(q).pending);
    }
    ASSERT_TRUE(server.WaitForRequests(3));
    // Gives a fourth request time to reach the server if the client were to send one.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Requests().size(), 3u) << "a fourth request while three are open";
    answers.Open();
    ASSERT_TRUE(updates.WaitFor(6));
  }
  // The client's scope ended above, so its destructor has waited for every fetch before these
  // counts are read.
  EXPECT_EQ(server.MostAtOnce(), 3);
  EXPECT_EQ(server.Requests().size(), 6u);
  EXPECT_EQ(updates.Count(), 6) << "one update per stored result";
}

}  // namespace
}  // namespace ostrevane::trade
