#pragma once
// Stations near a system that import a commodity, as Ardent reports them, and the
// pick of the best buyer for the commander's ship.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/time.h"

namespace ostrevane::trade {

struct Offer {
  std::string Commodity;
  std::int64_t MarketID = 0;
  std::string Station;
  std::string StationType;
  std::string System;
  double DistLS = 0;       // the station's distance from its star, light seconds
  int Pad = 0;             // largest landing pad: 1 small, 2 medium, 3 large, 0 unknown
  std::int64_t Price = 0;  // credits per ton paid to the seller
  int Volume = 0;          // demand in tons; 0 unknown
  double DistLY = 0;       // distance from the searched system, light years
  base::Time Updated;      // of the market data; zero when unreadable

  // A surface station: a crater port or outpost, a planetary port or a settlement.
  bool Planetary() const;
};

// The offers of one nearby-imports reply (a JSON array; only its first value is read),
// in the reply's order; anything else is "unexpected reply from Ardent".
[[nodiscard]] std::expected<std::vector<Offer>, std::string> ParseOffers(std::string_view body);

// The pad of a "maxLandingPadSize" value: a JSON whole number as it is;
// a string "L"/"3"/"LARGE", "M"/"2"/"MEDIUM", "S"/"1"/"SMALL" in any case, blanks
// around allowed; anything else 0.
int ParsePad(base::json::Value v);

// The offers left after dropping the excluded market (when not 0), known pads below
// minPad, planetary stations unless allowed, stations farther than maxLS from their star
// (when above 0) and known demand below minDemand, by price (highest first), then
// distance (nearest first), the reply's order among equals; at most limit when above 0.
std::vector<Offer> Best(std::vector<Offer> offers, int minPad, bool planetaryAllowed, int minDemand,
                        std::int64_t excludedMarket, int limit, double maxLS);

}  // namespace ostrevane::trade
