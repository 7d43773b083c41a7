// The Ardent query's cache key and request address.

#include "trade/query.h"
#include "trade/request.h"

#include <gtest/gtest.h>

namespace ostrevane::trade {
namespace {

// Address 0 with a name holding blanks and a slash, so both the key and the by-name address have
// something to lower or escape.
Query sample() { return {0, "Col 285 Sector AB-C d1/2", "Tritium", 50, 7, false}; }

// The key joins address, system, commodity, distance, days and carriers with '|'. Only the system
// is lower-cased, so "COL 285 …" shares sample's entry while "tritium" does not.
TEST(ArdentQuery, KeysIgnoreOnlyTheCaseOfTheSystemName) {
  Query upper = sample();
  upper.System = "COL 285 SECTOR AB-C D1/2";
  Query commodity = sample();
  commodity.Commodity = "tritium";
  Query carriers = sample();
  carriers.Carriers = true;
  Query addressed = sample();
  addressed.SystemAddr = 10477373803;

  EXPECT_EQ(sample().Key(), "0|col 285 sector ab-c d1/2|Tritium|50|7|false");
  EXPECT_EQ(upper.Key(), sample().Key());
  EXPECT_NE(commodity.Key(), sample().Key());
  EXPECT_EQ(carriers.Key(), "0|col 285 sector ab-c d1/2|Tritium|50|7|true");
  EXPECT_EQ(addressed.Key(), "10477373803|col 285 sector ab-c d1/2|Tritium|50|7|false");
}

// Any nonzero address, negative ones included, is used in place of the name. Names and commodities
// are percent-escaped ('/' as %2F, '?' as %3F), and fleetCarriers=false appears only when carriers
// are not allowed.
TEST(ArdentQuery, BuildsTheAddress) {
  struct Row {
    const char* name;
    Query query;
    const char* url;
  };
  const Row rows[] = {
      {"by name, blank and slash escaped", sample(),
       "https://a.test/v2/system/name/Col%20285%20Sector%20AB-C%20d1%2F2/commodity/name/Tritium/nearby/imports"
       "?fleetCarriers=false&maxDaysAgo=7&maxDistance=50"},
      {"by address, the name not used", {10477373803, "Sol", "Gold", 100, 30, false},
       "https://a.test/v2/system/address/10477373803/commodity/name/Gold/nearby/imports"
       "?fleetCarriers=false&maxDaysAgo=30&maxDistance=100"},
      {"carriers allowed: no fleetCarriers key", {10477373803, "Sol", "Gold", 100, 30, true},
       "https://a.test/v2/system/address/10477373803/commodity/name/Gold/nearby/imports"
       "?maxDaysAgo=30&maxDistance=100"},
      {"the name as given, the commodity escaped", {0, "HIP 58832", "Low Temperature Diamonds?", 20, 1, true},
       "https://a.test/v2/system/name/HIP%2058832/commodity/name/Low%20Temperature%20Diamonds%3F/nearby/imports"
       "?maxDaysAgo=1&maxDistance=20"},
      {"a negative address is still an address", {-5, "X", "Gold", 0, 0, false},
       "https://a.test/v2/system/address/-5/commodity/name/Gold/nearby/imports"
       "?fleetCarriers=false&maxDaysAgo=0&maxDistance=0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ImportsUrl(row.query, "https://a.test"), row.url);
  }
}

}  // namespace
}  // namespace ostrevane::trade
