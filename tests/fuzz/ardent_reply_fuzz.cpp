// A nearby-imports reply of Ardent: any body gives offers or the lookup's error, and the
// best buyers are a filtered, ordered, bounded pick of them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "trade/offer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  auto offers = trade::ParseOffers(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!offers) {
    FUZZ_CHECK(offers.error() == "unexpected reply from Ardent");
    return 0;
  }
  const std::int64_t excluded = offers->empty() ? 0 : offers->front().MarketID;
  for (int limit : {0, 3}) {
    std::vector<trade::Offer> best = trade::Best(*offers, 2, false, 100, excluded, limit, 5000);
    FUZZ_CHECK(best.size() <= offers->size());
    FUZZ_CHECK(limit == 0 || best.size() <= static_cast<std::size_t>(limit));
    for (std::size_t i = 0; i < best.size(); ++i) {
      const trade::Offer& o = best[i];
      FUZZ_CHECK(excluded == 0 || o.MarketID != excluded);
      FUZZ_CHECK(o.Pad == 0 || o.Pad >= 2);
      FUZZ_CHECK(!o.Planetary());
      FUZZ_CHECK(o.Volume <= 0 || o.Volume >= 100);  // a demand of 0 or below is unknown
      if (i > 0) FUZZ_CHECK(best[i - 1].Price >= o.Price);
    }
  }
  return 0;
}
