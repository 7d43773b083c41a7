// Ardent's offers as read from a reply, and the pick of the best buyer.

#include "trade/offer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrevane::trade {
namespace {

namespace json = base::json;

// JSON integers are taken as they stand (7 stays 7). Strings are read as L/M/S or the full word,
// ignoring case and surrounding blanks, or as a digit 1 to 3. Any other string, 3.0, null, a bool,
// an array or an object gives 0, meaning unknown.
TEST(ArdentOffers, ReadsThePadSize) {
  struct Row {
    const char* json;
    int pad;
  };
  const Row rows[] = {
      {"3", 3},          {"2", 2},          {"1", 1},          {"0", 0},        {"7", 7},
      {R"("L")", 3},     {R"("M")", 2},     {R"("S")", 1},     {R"("l")", 3},   {R"(" large ")", 3},
      {R"("Medium")", 2}, {R"("\tsmall\n")", 1}, {R"("3")", 3}, {R"("2")", 2},  {R"("1")", 1},
      {R"("XL")", 0},    {R"("")", 0},      {R"("4")", 0},     {"3.0", 0},      {"null", 0},
      {"true", 0},       {"[3]", 0},        {R"({"size":3})", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    auto doc = json::Parse(row.json);
    ASSERT_TRUE(doc);
    EXPECT_EQ(ParsePad(doc->root()), row.pad);
  }
  // A default Value stands for a field missing from the reply.
  EXPECT_EQ(ParsePad(json::Value()), 0) << "absent";
}

TEST(ArdentOffers, ReadsEveryFieldOfAReply) {
  // The second object omits most fields and text follows the closing bracket, yet the reply is
  // still accepted.
  auto offers = ParseOffers(
      R"([{"commodityName":"gold","marketId":3228342528,"stationName":"Hutton Orbital","stationType":"Outpost",)"
      R"("distanceToArrival":6783216.5,"maxLandingPadSize":"M","systemName":"Alpha Centauri","buyPrice":0,)"
      R"("sellPrice":61234,"demand":1200,"stock":0,"updatedAt":"2024-05-01T12:00:00Z","distance":4.38},)"
      R"({"marketId":9007199254740993,"maxLandingPadSize":3,"updatedAt":"yesterday","distance":12}] trailing)");
  ASSERT_TRUE(offers) << offers.error();
  ASSERT_EQ(offers->size(), 2u);
  const Offer& o = (*offers)[0];
  EXPECT_EQ(o.Commodity, "gold");
  EXPECT_EQ(o.MarketID, 3228342528);
  EXPECT_EQ(o.Station, "Hutton Orbital");
  EXPECT_EQ(o.StationType, "Outpost");
  EXPECT_EQ(o.System, "Alpha Centauri");
  EXPECT_EQ(o.DistLS, 6783216.5);
  EXPECT_EQ(o.Pad, 2);
  EXPECT_EQ(o.Price, 61234);
  EXPECT_EQ(o.Volume, 1200);
  EXPECT_EQ(o.DistLY, 4.38);
  // The RFC 3339 stamp is read to whole seconds in UTC.
  EXPECT_EQ(o.Updated, base::Time::FromUnix(1714564800));
  // The id is 2^53 + 1, which a double would round to its neighbour, so the integer must be read
  // straight from the text.
  EXPECT_EQ((*offers)[1].MarketID, 9007199254740993) << "no double between the text and the id";
  EXPECT_EQ((*offers)[1].Pad, 3);
  // An updatedAt that cannot be read leaves the zero time instead of failing the reply.
  EXPECT_TRUE((*offers)[1].Updated.IsZero());
  EXPECT_EQ((*offers)[1].DistLY, 12);
}

// null and an empty array give no offers, and an empty object gives one offer of defaults. A
// wrongly typed field, a fractional id, a non-object element, an unclosed array or a body that is
// not an array fails the whole reply with one message.
TEST(ArdentOffers, RefusesRepliesOfAnotherShape) {
  struct Row {
    const char* body;
    bool ok;
    std::size_t offers;
  };
  const Row rows[] = {
      {"[]", true, 0},
      {"null", true, 0},
      {R"([{}])", true, 1},
      {"", false, 0},
      {"<html>", false, 0},
      {R"({"error":"nope"})", false, 0},
      {R"([{"sellPrice":"lots"}])", false, 0},
      {R"([{"marketId":1.5}])", false, 0},
      {"[1]", false, 0},
      {R"([{"stationName":"A"})", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    auto offers = ParseOffers(row.body);
    ASSERT_EQ(offers.has_value(), row.ok);
    if (row.ok) {
      EXPECT_EQ(offers->size(), row.offers);
    } else {
      EXPECT_EQ(offers.error(), "unexpected reply from Ardent");
    }
  }
}

// The rows expect case to be ignored, with crater, settlement and planetary ports counted as on a
// surface and orbital types and carriers not.
TEST(ArdentOffers, KnowsPlanetaryStations) {
  struct Row {
    const char* type;
    bool planetary;
  };
  const Row rows[] = {{"CraterPort", true},     {"CraterOutpost", true}, {"OnFootSettlement", true},
                      {"SURFACE SETTLEMENT", true}, {"PlanetaryPort", true}, {"Coriolis", false},
                      {"Outpost", false},       {"FleetCarrier", false}, {"", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    Offer o;
    o.StationType = row.type;
    EXPECT_EQ(o.Planetary(), row.planetary);
  }
}

// The defaults are a large-pad Coriolis 100 ls from the star in market 1 with demand 0 (unknown),
// so each row overrides only the field it tests.
Offer offer(const char* station, std::int64_t price, double ly, int pad = 3, int volume = 0,
            const char* type = "Coriolis", double ls = 100, std::int64_t market = 1) {
  Offer o;
  o.Station = station;
  o.Price = price;
  o.DistLY = ly;
  o.Pad = pad;
  o.Volume = volume;
  o.StationType = type;
  o.DistLS = ls;
  o.MarketID = market;
  return o;
}

// Reduces the picks to their names in order, so a row checks both which offers survive and how
// they are ranked.
std::vector<std::string> stations(const std::vector<Offer>& offers) {
  std::vector<std::string> names;
  for (const Offer& o : offers) names.push_back(o.Station);
  return names;
}

// Best sorts by price, highest first, then by distance in ly, keeping reply order among full ties.
// A limit, maxLS, excluded market or minimum demand of 0 turns that filter off, and pad 0 or
// demand 0 is kept as unknown. For example, A 100 at 9 ly, B 100 at 2 ly and C 100 at 9 ly come
// out as B, A, C.
TEST(ArdentOffers, PicksTheBestBuyers) {
  struct Row {
    const char* name;
    std::vector<Offer> offers;
    int minPad;
    bool planetary;
    int minDemand;
    std::int64_t excluded;
    int limit;
    double maxLS;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"by price, highest first",
       {offer("A", 100, 5), offer("B", 300, 9), offer("C", 200, 1)}, 0, true, 0, 0, 0, 0, {"B", "C", "A"}},
      {"equal prices: the nearer first, the reply's order among full ties",
       {offer("A", 100, 9), offer("B", 100, 2), offer("C", 100, 9)}, 0, true, 0, 0, 0, 0, {"B", "A", "C"}},
      {"limit 1 keeps the nearer of two equal prices", {offer("A", 100, 9), offer("B", 100, 2)}, 0, true, 0, 0, 1, 0,
       {"B"}},
      {"a limit above the count keeps all", {offer("A", 100, 9), offer("B", 200, 2)}, 0, true, 0, 0, 5, 0,
       {"B", "A"}},
      {"minimum pad 3 drops a medium pad and keeps an unknown one",
       {offer("M", 300, 1, 2), offer("U", 200, 1, 0), offer("L", 100, 1, 3)}, 3, true, 0, 0, 0, 0, {"U", "L"}},
      {"minimum pad 2 keeps medium and large",
       {offer("S", 300, 1, 1), offer("M", 200, 1, 2), offer("L", 100, 1, 3)}, 2, true, 0, 0, 0, 0, {"M", "L"}},
      {"planetary stations dropped unless allowed",
       {offer("P", 300, 1, 3, 0, "CraterPort"), offer("S", 200, 1, 3, 0, "settlement"), offer("O", 100, 1)}, 0,
       false, 0, 0, 0, 0, {"O"}},
      {"planetary stations allowed", {offer("P", 300, 1, 3, 0, "CraterPort"), offer("O", 100, 1)}, 0, true, 0, 0, 0,
       0, {"P", "O"}},
      {"too far from the star", {offer("Far", 300, 1, 3, 0, "Coriolis", 10001), offer("Near", 100, 1, 3, 0, "Coriolis", 10000)},
       0, true, 0, 0, 0, 10000, {"Near"}},
      {"no distance bound at 0", {offer("Far", 300, 1, 3, 0, "Coriolis", 1e7)}, 0, true, 0, 0, 0, 0, {"Far"}},
      {"known demand below the minimum dropped, unknown kept",
       {offer("Low", 300, 1, 3, 99), offer("Unknown", 200, 1, 3, 0), offer("Enough", 100, 1, 3, 100)}, 0, true, 100,
       0, 0, 0, {"Unknown", "Enough"}},
      {"the excluded market", {offer("Here", 300, 0, 3, 0, "Coriolis", 100, 77), offer("There", 100, 1)}, 0, true, 0,
       77, 0, 0, {"There"}},
      {"market 0 excludes nothing", {offer("Zero", 300, 0, 3, 0, "Coriolis", 100, 0)}, 0, true, 0, 0, 0, 0, {"Zero"}},
      {"nothing", {}, 3, false, 10, 5, 3, 100, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The arguments follow Best's order: pad, planetary allowed, demand, excluded market, limit,
    // distance from the star.
    EXPECT_EQ(stations(Best(row.offers, row.minPad, row.planetary, row.minDemand, row.excluded, row.limit, row.maxLS)),
              row.expected);
  }
}

}  // namespace
}  // namespace ostrevane::trade
