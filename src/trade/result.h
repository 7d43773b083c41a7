#pragma once
// What a nearby-imports lookup answers: the offers, or why there are none.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "trade/offer.h"

namespace ostrevane::trade {

struct Result {
  std::vector<Offer> Offers;
  std::optional<std::string> Err;                    // "can't reach Ardent", "Ardent returned 503 Slow Down", ...
  std::chrono::steady_clock::time_point Fetched{};  // when the answer was stored
};

}  // namespace ostrevane::trade
