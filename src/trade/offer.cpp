/*
 * Reads Ardent's nearby-imports reply into Offers and picks the best buyers with Best. readOffer
 * binds each array element's fields case-insensitively. ParsePad turns the pad size, given as a
 * number or a word, into 0–3. Planetary classifies a station by words in its type, and Best uses
 * it to filter before it sorts and trims the list.
 */
#include "trade/offer.h"

#include <algorithm>

#include "base/trim.h"
#include "base/unicase.h"

namespace ostrevane::trade {
namespace {

namespace json = base::json;

constexpr char kUnexpected[] = "unexpected reply from Ardent";

bool readOffer(json::Value v, Offer& offer) {
  json::Fields f(v, json::Keys::Fold);
  std::int64_t buyPrice = 0;  // read and not used
  int stock = 0;              // read and not used
  std::string updatedAt;
  f.Bind("commodityName", offer.Commodity)
      .Bind("marketId", offer.MarketID)
      .Bind("stationName", offer.Station)
      .Bind("stationType", offer.StationType)
      .Bind("distanceToArrival", offer.DistLS)
      .Bind("systemName", offer.System)
      .Bind("buyPrice", buyPrice)
      .Bind("sellPrice", offer.Price)
      .Bind("demand", offer.Volume)
      .Bind("stock", stock)
      .Bind("updatedAt", updatedAt)
      .Bind("distance", offer.DistLY);
  // Read apart from the other fields because the value may be a number or a string.
  offer.Pad = ParsePad(f.Get("maxLandingPadSize"));
  // An unreadable timestamp leaves Updated at zero without failing the offer.
  if (auto t = base::ParseRfc3339(updatedAt)) offer.Updated = *t;
  return f.ok();
}

}  // namespace

bool Offer::Planetary() const {
  const std::string type = base::ToLower(StationType);
  // Substrings are matched in lower case, so "CraterOutpost" matches "crater".
  for (std::string_view word : {"crater", "planetary", "settlement"}) {
    if (type.find(word) != std::string::npos) return true;
  }
  return false;
}

int ParsePad(json::Value v) {
  if (v.kind() == json::Kind::Integer) {
    int pad = 0;
    // A JSON integer is taken as it is, without being limited to 1–3. One that does not fit an int
    // gives 0.
    return json::Read(v, pad) ? pad : 0;
  }
  auto text = v.AsString();
  if (!text) return 0;
  // " large " becomes "LARGE", which gives 3.
  const std::string size = base::ToUpper(base::TrimAsciiSpace(*text));
  if (size == "L" || size == "3" || size == "LARGE") return 3;
  if (size == "M" || size == "2" || size == "MEDIUM") return 2;
  if (size == "S" || size == "1" || size == "SMALL") return 1;
  return 0;
}

std::expected<std::vector<Offer>, std::string> ParseOffers(std::string_view body) {
  auto doc = json::Parse(body, json::Trailing::Accept);
  if (!doc) return std::unexpected(kUnexpected);
  const json::Value root = doc->root();
  // A bare JSON null is an empty list, not an error.
  if (root.IsNull()) return std::vector<Offer>{};  // null reads as no offers
  if (root.kind() != json::Kind::Array) return std::unexpected(kUnexpected);
  std::vector<Offer> offers;
  offers.reserve(root.size());
  for (json::Value v : root.elements()) {
    // One element that fails to read rejects the whole reply.
    if (!readOffer(v, offers.emplace_back())) return std::unexpected(kUnexpected);
  }
  return offers;
}

std::vector<Offer> Best(std::vector<Offer> offers, int minPad, bool planetaryAllowed, int minDemand,
                        std::int64_t excludedMarket, int limit, double maxLS) {
  std::erase_if(offers, [&](const Offer& o) {
    // Zero means unknown and always passes these tests. With minPad 3, a pad-2 station is dropped
    // and a pad-0 one kept. With minDemand 500, a Volume of 0 is kept.
    return (excludedMarket != 0 && o.MarketID == excludedMarket) || (minPad >= 1 && o.Pad >= 1 && o.Pad < minPad) ||
           (!planetaryAllowed && o.Planetary()) || (maxLS > 0 && o.DistLS > maxLS) ||
           (minDemand > 0 && o.Volume > 0 && o.Volume < minDemand);
  });
  // The stable sort keeps the reply's order among offers with equal price and distance. Offers of
  // 5000 at 12 ly, 5000 at 20 ly and 4000 come out in that order.
  std::stable_sort(offers.begin(), offers.end(), [](const Offer& a, const Offer& b) {
    if (a.Price != b.Price) return a.Price > b.Price;
    return a.DistLY < b.DistLY;
  });
  // A limit of 0 or below keeps every offer.
  if (limit > 0 && static_cast<std::size_t>(limit) < offers.size()) offers.resize(static_cast<std::size_t>(limit));
  return offers;
}

}  // namespace ostrevane::trade
