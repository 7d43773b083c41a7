#pragma once
// The Ardent lookup client: the stations near a system that import a commodity,
// fetched in the background, cached and handed out at once (the trade panel asks it
// while drawing).

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "net/client.h"
#include "trade/query.h"
#include "trade/result.h"

namespace ostrevane::trade {

static_assert(std::is_same_v<decltype(Result::Fetched), net::LookupTime>);

inline constexpr std::size_t kMaxReplyBytes = 16 << 20;  // a longer reply is refused
inline constexpr char kArdentBase[] = "https://api.ardent-insight.com";

// Where and how the client asks; tests point it at a loopback server.
struct Service {
  std::string base = kArdentBase;  // scheme and host, without a trailing slash ("/v2" is added)
  std::chrono::milliseconds timeout{20000};  // per request: connecting, sending and the body
  net::LookupClock clock = net::SteadyNow;
};

// Served for 10 minutes, an error for 60 s; 3 requests at once with no rest between
// them; above 400 entries the one fetched longest ago goes.
inline constexpr net::CachePolicy kImportsPolicy{std::chrono::minutes(10), std::chrono::seconds(60), 3,
                                                 std::chrono::milliseconds(0), 400, net::Eviction::Oldest};

// One request for query, turned into a result (Fetched not set): 404 is nothing nearby,
// every failure an error text.
[[nodiscard]] Result FetchOffers(const Service& service, const std::string& userAgent, const Query& query);

// A query under its cache key: equal keys are one cache entry, whose fetch asks with
// the query that came first.
struct KeyedQuery {
  std::string key;
  Query query;
  friend bool operator==(const KeyedQuery& a, const KeyedQuery& b) { return a.key == b.key; }
};

}  // namespace ostrevane::trade

template <>
struct std::hash<ostrevane::trade::KeyedQuery> {
  std::size_t operator()(const ostrevane::trade::KeyedQuery& q) const noexcept {
    return std::hash<std::string>()(q.key);
  }
};

namespace ostrevane::trade {

class Client {
 public:
  using Answer = net::Client<KeyedQuery, Result>::Answer;

  explicit Client(std::string userAgent, Service service = {});

  // Called after each stored result, with no lock of the client held. Set before the first Get.
  std::function<void()> OnUpdate;

  // The cached offers for query (possibly stale) and whether a fetch for them runs;
  // never waits on the network.
  Answer Get(const Query& query);

 private:
  const std::string userAgent_;
  const Service service_;
  net::Client<KeyedQuery, Result> lookups_;  // last: its fetches end before the rest goes
};

}  // namespace ostrevane::trade
