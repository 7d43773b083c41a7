#pragma once
// The Spansh lookup client: a system's dump fetched in the background, cached and
// handed out at once (the route panel asks it while drawing).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "net/client.h"
#include "spansh/result.h"

namespace ostrevane::spansh {

static_assert(std::is_same_v<decltype(Result::Fetched), net::LookupTime>);

inline constexpr std::size_t kMaxDumpBytes = 16 << 20;  // a longer body is cut there
inline constexpr char kSpanshBase[] = "https://spansh.co.uk";

// Where and how the client asks; tests point it at a loopback server.
struct Service {
  std::string base = kSpanshBase;  // scheme and host, without a trailing slash
  std::chrono::milliseconds timeout{20000};  // per request: connecting, sending and the body
  net::LookupClock clock = net::SteadyNow;
  net::LookupPause pause;  // stands in for a slot's 300 ms rest (tests); absent: the real wait
};

// Served while younger than a day, an error only for 120 s; 2 requests at once, each
// slot resting 300 ms after its request; above 2,000 entries those older than a day go.
inline constexpr net::CachePolicy kDumpPolicy{std::chrono::hours(24), std::chrono::seconds(120), 2,
                                              std::chrono::milliseconds(300), 2000, net::Eviction::Expired};

// One request for the dump of address, turned into a result (Fetched not set):
// 400 and 404 are an unknown system, every failure an error text.
[[nodiscard]] Result FetchSystem(const Service& service, const std::string& userAgent, std::int64_t address);

class Client {
 public:
  using Answer = net::Client<std::int64_t, Result>::Answer;

  explicit Client(std::string userAgent, Service service = {});

  // Called after each stored result, with no lock of the client held. Set before the first Get.
  std::function<void()> OnUpdate;

  // The cached result for the system address (possibly stale) and whether a fetch for it
  // runs; never waits on the network. An address below 1 gives nothing and asks nothing.
  Answer Get(std::int64_t address);

 private:
  const std::string userAgent_;
  const Service service_;
  net::Client<std::int64_t, Result> lookups_;  // last: its fetches end before the rest goes
};

}  // namespace ostrevane::spansh
