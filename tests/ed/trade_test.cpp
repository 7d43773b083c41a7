/*
 * Tests the trade side of State. This covers commodity keys, pad sizes, and the per-commodity cost
 * basis that ApplyLine builds from MarketBuy, MarketSell and EjectCargo lines. It also covers the
 * Market and Cargo snapshots taken by ApplyMarket and ApplyCargo. The helpers buy, leave and cargo
 * format journal lines with a fixed timestamp. Snapshots that fail to decode must leave State and
 * Version as they were, and each taken ship cargo snapshot trims the basis to what the hold
 * carries. The last test checks that counts and costs stop at the int64 limits instead of
 * wrapping.
 */
#include "ed/trade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "base/format.h"
#include "ed/state.h"

namespace ostrevane::ed {
namespace {

// The folder of sample game files, named by the OSTREVANE_SAMPLES macro.
const std::filesystem::path kSamples = OSTREVANE_SAMPLES;

std::string slurp(const std::filesystem::path& p) {
  // Binary mode keeps the CRLF line endings exactly as written in the sample files.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A MarketBuy line at market 1 for the given tons and total credits.
std::string buy(std::string_view type, int tons, int credits) {
  return base::Sprintf(
      R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"MarketBuy", "MarketID":1, "Type":"%s", "Count":%d, "TotalCost":%d })",
      type, tons, credits);
}

// A line of the given event (MarketSell or EjectCargo here) that carries only Type and Count.
std::string leave(std::string_view event, std::string_view type, int tons) {
  return base::Sprintf(R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"%s", "Type":"%s", "Count":%d })",
                       event, type, tons);
}

// A ship Cargo event whose Inventory holds rows verbatim; empty rows give an empty hold.
std::string cargo(std::string_view rows) {
  return std::string(R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Cargo", "Vessel":"Ship", "Inventory":[ )") +
         std::string(rows) + " ] }";
}

TEST(Trade, CommodityKey) {
  struct Case {
    const char* in;
    const char* key;
  } cases[] = {
      {"$Gold_Name;", "gold"},     {" Gold ", "gold"},        {"gold", "gold"},
      {"$platinum_name;", "platinum"}, {"\tDrones\n", "drones"}, {"$;", ""},
      {"", ""},                     {"name", "name"},          {"Low_Temperature_Diamond", "low_temperature_diamond"},
      {"$x_name", "x"},             {"a_name;", "a"},
  };
  // CommodityKey trims white space and lowercases, and strips a leading $, a trailing _name and a
  // trailing ; independently. That is why "$x_name" and "a_name;" both reduce to one letter, while
  // a bare "name", with no underscore, is kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CommodityKey(c.in), c.key);
  }
  // prettyCommodity capitalises only the first letter and leaves underscores in place.
  EXPECT_EQ(prettyCommodity("gold"), "Gold");
  EXPECT_EQ(prettyCommodity("low_temperature_diamond"), "Low_temperature_diamond");
  EXPECT_EQ(prettyCommodity(""), "");
}

TEST(Trade, PadSize) {
  struct Case {
    const char* type;
    int pad;
  } cases[] = {
      {"Type9", 3},  {"type9", 3},    {"type8", 2},       {"", 3},       {"anaconda", 3},
      {"PantherMkII", 3}, {"type9_military", 3}, {"sidewinder", 1}, {"viper_mkiv", 1},
      {"diamondbackxl", 1}, {"python", 2},  {"lakonminer", 2},  {"unknownship", 2},
  };
  // Matching ignores case; an empty type gives 3, while an unknown name gives 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(PadSize(c.type), c.pad);
  }
}

// 10 t for 1,000 and 5 t for 800 average 120; ejecting 3 t keeps 12 t at that
// average; selling those 12 t removes the basis.
TEST(Trade, CostBasisSequence) {
  State s;
  // Each step applies one line and gives the expected gold basis afterwards. Removing tons scales
  // the cost by the share left: ejecting 3 of 15 t gives 1800 × 12 / 15 = 1440. Truncation shows
  // on small numbers: 2 t for 7 averages 3, and selling 1 t keeps a cost of 3. Selling all 12 t
  // removes the basis, and a later sale with none held adds nothing.
  struct Step {
    std::string line;
    int64_t count, cost, avg;  // count -1: no basis
  } steps[] = {
      {buy("Gold", 10, 1000), 10, 1000, 100},
      {buy("$gold_name;", 5, 800), 15, 1800, 120},
      {leave("EjectCargo", "gold", 3), 12, 1440, 120},
      {leave("MarketSell", "gold", 12), -1, 0, 0},
      {leave("MarketSell", "gold", 4), -1, 0, 0},  // nothing left to reduce
      {buy("gold", 2, 7), 2, 7, 3},
      {leave("MarketSell", "gold", 1), 1, 3, 3},   // whole-number average
      {leave("EjectCargo", "silver", 1), 1, 3, 3},  // a key without a basis
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.line);
    ASSERT_TRUE(ApplyLine(s, st.line));
    auto it = s.Trade.basis.find("gold");
    if (st.count < 0) {
      EXPECT_EQ(it, s.Trade.basis.end());
    } else {
      ASSERT_NE(it, s.Trade.basis.end());
      EXPECT_EQ(it->second.Count, st.count);
      EXPECT_EQ(it->second.Cost, st.cost);
    }
    // AvgPaid finds the basis whatever case its key is given in, and returns 0 when there is no
    // basis.
    EXPECT_EQ(AvgPaid(s.Trade, "gold"), st.avg);
    EXPECT_EQ(AvgPaid(s.Trade, "GOLD"), st.avg);
  }
  EXPECT_FALSE(s.Trade.basis.contains("silver"));
}

TEST(Trade, SampleBuysAndSales) {
  State s;
  std::istringstream buys(slurp(kSamples / "MarketBuy.jsonl"));
  std::string line;
  ASSERT_TRUE(std::getline(buys, line));
  ASSERT_TRUE(ApplyLine(s, line));
  // The first sample buy gives 2377 per ton. The sale that follows empties the basis, so the 2918
  // after the second buy comes from that buy alone.
  EXPECT_EQ(AvgPaid(s.Trade, "agronomictreatment"), 2377);
  std::istringstream sales(slurp(kSamples / "MarketSell.jsonl"));
  ASSERT_TRUE(std::getline(sales, line));
  ASSERT_TRUE(ApplyLine(s, line));
  EXPECT_TRUE(s.Trade.basis.empty());
  ASSERT_TRUE(std::getline(buys, line));
  ASSERT_TRUE(ApplyLine(s, line));
  EXPECT_EQ(AvgPaid(s.Trade, "agronomictreatment"), 2918);
}

TEST(Trade, MarketSnapshot) {
  State s;
  ASSERT_TRUE(ApplyMarket(s, slurp(kSamples / "Market.json")));
  // A taken market replaces State::Market and raises Version by one.
  EXPECT_EQ(s.Version, 1u);
  ASSERT_NE(s.Market, nullptr);
  EXPECT_EQ(s.Market->ID, 128047104);
  EXPECT_EQ(s.Market->Station, "Peters Base");
  EXPECT_EQ(s.Market->Type, "Coriolis");
  EXPECT_EQ(s.Market->System, "Facece");
  EXPECT_EQ(base::FormatRfc3339(s.Market->At), "2026-07-17T19:12:16Z");
  ASSERT_GT(s.Market->Items.size(), 300u);
  const MarketItem& first = s.Market->Items.front();
  EXPECT_EQ(first.Name, "platinum");
  EXPECT_EQ(first.Label, "Platinum");
  EXPECT_EQ(first.Category, "Metals");
  EXPECT_EQ(first.Buy, 35346);
  EXPECT_EQ(first.Sell, 34996);
  EXPECT_EQ(first.Mean, 55505);
  EXPECT_FALSE(first.Rare);

  // Four texts are refused: a MarketID of 0, a missing MarketID, cut-off text and a MarketID given
  // as a string. Each leaves the earlier market and Version in place.
  const std::string refused[] = {
      R"({ "MarketID":0, "Items":[] })",
      R"({ "StationName":"X", "Items":[] })",
      R"({ "MarketID":5, "Items":[ )",
      R"({ "MarketID":"5" })",
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ApplyMarket(s, text));
    EXPECT_EQ(s.Market->ID, 128047104);
    EXPECT_EQ(s.Version, 1u);
  }

  // A nonzero MarketID and a single row that omits Sell, Category and the localised name are
  // enough for the market to be taken.
  ASSERT_TRUE(ApplyMarket(s, R"({ "MarketID":7, "Items":[ { "Name":"gold", "BuyPrice":9, "Stock":2, "Rare":true } ] })"));
  EXPECT_EQ(s.Version, 2u);
  ASSERT_EQ(s.Market->Items.size(), 1u);
  EXPECT_EQ(s.Market->Items[0].Label, "Gold");
  EXPECT_TRUE(s.Market->Items[0].Rare);
}

TEST(Trade, CargoSnapshot) {
  State s;
  ASSERT_TRUE(ApplyCargo(s, slurp(kSamples / "Cargo.json")));
  EXPECT_EQ(s.Version, 1u);
  ASSERT_EQ(s.Cargo.size(), 2u);
  EXPECT_EQ(s.Cargo[0].Name, "scrap");
  EXPECT_EQ(s.Cargo[0].Label, "Scrap");
  EXPECT_EQ(s.Cargo[1].Count, 3);
  EXPECT_FALSE(s.Cargo[1].Stolen);

  // The hold of another vessel is left alone but counts as taken.
  EXPECT_TRUE(ApplyCargo(s, R"({ "Vessel":"SRV", "Inventory":[ { "Name":"gold", "Count":1 } ] })"));
  // Although the call returned true, nothing in State moved.
  EXPECT_EQ(s.Version, 1u);
  EXPECT_EQ(s.Cargo.size(), 2u);
  // Cut-off text is refused, and the two rows from the sample stay.
  EXPECT_FALSE(ApplyCargo(s, R"({ "Vessel":"Ship", "Inventory":[ )"));
  EXPECT_EQ(s.Cargo.size(), 2u);

  // Without "Vessel" the snapshot is the ship's.
  ASSERT_TRUE(ApplyCargo(s, R"({ "Inventory":[
      { "Name":"$Gold_Name;", "Name_Localised":"Gold", "Count":5, "Stolen":0 },
      { "Name":"gold", "Count":2, "Stolen":1 },
      { "Name":"gold", "Count":3, "Stolen":0, "MissionID":65 },
      { "Name":"drones", "Name_Localised":"Limpet", "Count":16, "Stolen":0 } ] })"));
  EXPECT_EQ(s.Version, 2u);
  ASSERT_EQ(s.Cargo.size(), 4u);
  EXPECT_TRUE(s.Cargo[1].Stolen);
  EXPECT_TRUE(s.Cargo[2].Mission);
  EXPECT_EQ(s.Cargo[2].MissionID, 65);
  EXPECT_FALSE(s.Cargo[0].Mission);
  // Rows are kept one per entry rather than merged. InHold gives 7 = 5 + 2: the keyed
  // "$Gold_Name;" row and the stolen row count, but the mission row does not. HoldUsed sums every
  // row: 5 + 2 + 3 + 16 = 26.
  EXPECT_EQ(InHold(s, "gold"), 7);
  EXPECT_EQ(InHold(s, "Gold"), 0);  // keys compare exactly
  EXPECT_EQ(HoldUsed(s), 26);
  EXPECT_EQ(Limpets(s), 16);
}

TEST(Trade, CargoSnapshotThatDoesNotDecodeChangesNothing) {
  // Each text has one wrong type (a numeric Vessel, an object for Inventory, a string Count, a
  // bare number as a row) or is cut short. The preset hold of tea must survive each one.
  const char* cases[] = {
      R"({ "Vessel":5, "Inventory":[ { "Name":"gold", "Count":1 } ] })",
      R"({ "Vessel":"Ship", "Inventory":{ "Name":"gold", "Count":1 } })",
      R"({ "Vessel":"Ship", "Inventory":[ { "Name":"gold", "Count":"1" } ] })",
      R"({ "Vessel":"Ship", "Inventory":[ 7 ] })",
      R"({ "Vessel":"Ship", "Inventory":[ { "Name":"gold", "Count":1 } ] )",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    State s;
    s.Cargo = {{.Name = "tea", .Count = 4}};
    EXPECT_FALSE(ApplyCargo(s, text));
    EXPECT_EQ(s.Version, 0u);
    ASSERT_EQ(s.Cargo.size(), 1u);
    EXPECT_EQ(s.Cargo[0].Name, "tea");
  }
}

// Goods that leave the hold without a sale (delivered, lost) must not keep their
// basis: each taken cargo snapshot holds the basis to what the hold carries.
TEST(Trade, CostBasisFollowsTheHold) {
  State s;
  ASSERT_TRUE(ApplyLine(s, buy("gold", 10, 10000)));
  ASSERT_TRUE(ApplyLine(s, buy("silver", 4, 400)));
  ASSERT_TRUE(ApplyLine(s, buy("tea", 3, 31)));
  ASSERT_TRUE(ApplyCargo(s, cargo(R"({ "Name":"gold", "Count":4, "Stolen":0 },
      { "Name":"silver", "Count":9, "Stolen":0 },
      { "Name":"tea", "Count":2, "Stolen":0, "MissionID":8 })")));
  // Trimming 10 t bought for 10000 to the 4 t held keeps the average of 1000, so the cost falls to
  // 4000.
  EXPECT_EQ(s.Trade.basis.at("gold").Count, 4);
  EXPECT_EQ(s.Trade.basis.at("gold").Cost, 4000);
  EXPECT_EQ(s.Trade.basis.at("silver").Count, 4);  // never raised above what was bought
  EXPECT_EQ(s.Trade.basis.at("silver").Cost, 400);
  EXPECT_FALSE(s.Trade.basis.contains("tea"));  // mission cargo is not what was bought

  // Another vessel's hold says nothing about the ship's.
  ASSERT_TRUE(ApplyCargo(s, R"({ "Vessel":"SRV", "Inventory":[] })"));
  EXPECT_EQ(s.Trade.basis.at("gold").Count, 4);

  // An empty ship hold drops every basis, so the next buy starts fresh at 2500 / 5 = 500.
  ASSERT_TRUE(ApplyCargo(s, cargo("")));
  EXPECT_TRUE(s.Trade.basis.empty());
  ASSERT_TRUE(ApplyLine(s, buy("gold", 5, 2500)));
  EXPECT_EQ(AvgPaid(s.Trade, "gold"), 500);
}

TEST(Trade, SoldHere) {
  State s;
  const std::string dockedAt7 =
      R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Docked", "StationName":"A", "MarketID":7 })";
  const std::string dockedAt8 =
      R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Docked", "StationName":"B", "MarketID":8 })";
  const std::string undocked = R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Undocked" })";
  EXPECT_FALSE(SoldHere(s, "gold"));  // no market held
  // Rows with a BuyPrice of 0 or no Stock are skipped. The first remaining row keyed gold is
  // returned, which is the one at 10 rather than 11.
  ASSERT_TRUE(ApplyMarket(s, R"({ "MarketID":7, "Items":[
      { "Name":"gold", "BuyPrice":0, "Stock":5 },
      { "Name":"$Gold_Name;", "BuyPrice":9, "Stock":0 },
      { "Name":"gold", "BuyPrice":10, "Stock":3 },
      { "Name":"gold", "BuyPrice":11, "Stock":4 } ] })"));
  EXPECT_FALSE(SoldHere(s, "gold"));  // not docked
  ASSERT_TRUE(ApplyLine(s, dockedAt7));
  std::optional<MarketItem> row = SoldHere(s, "gold");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Buy, 10);
  EXPECT_FALSE(SoldHere(s, "silver"));
  // Docked elsewhere: the older snapshot does not count.
  ASSERT_TRUE(ApplyLine(s, dockedAt8));
  EXPECT_FALSE(SoldHere(s, "gold"));
  ASSERT_TRUE(ApplyLine(s, dockedAt7));
  ASSERT_TRUE(ApplyLine(s, undocked));
  EXPECT_FALSE(SoldHere(s, "gold"));
}

// Sums stop at the int64 limits. Two buys of kMax tons for kMax credits stay at kMax, and costs
// added past kMin stop at kMin. A negative ton count is added as it stands.
TEST(Trade, FiguresHoldAtTheIntegerRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // base::Sprintf is handed int64_t values for %d, and the test relies on the full value reaching
  // the line.
  auto buyOf = [](int64_t tons, int64_t credits) {
    return base::Sprintf(
        R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"MarketBuy", "Type":"gold", "Count":%d, "TotalCost":%d })",
        tons, credits);
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> buys;  // tons, credits
    int64_t count, cost;
  } cases[] = {
      {"tons and cost past the top", {{kMax, kMax}, {kMax, kMax}}, kMax, kMax},
      {"cost past the bottom", {{1, kMin}, {1, kMin}}, 2, kMin},
      {"tons past the bottom", {{kMin, 5}, {kMin, 5}}, kMin, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    for (auto [tons, credits] : c.buys) ASSERT_TRUE(ApplyLine(s, buyOf(tons, credits)));
    const costBasis& b = s.Trade.basis.at("gold");
    EXPECT_EQ(b.Count, c.count);
    EXPECT_EQ(b.Cost, c.cost);
  }
  struct Hold {
    const char* name;
    int64_t first, second;
    int64_t used;
  } holds[] = {
      {"past the top", kMax, kMax, kMax},
      {"past the bottom", kMin, kMin, kMin},
  };
  // HoldUsed and InHold stop at the same limits when two rows add past either end.
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.name);
    State s;
    ASSERT_TRUE(ApplyCargo(s, base::Sprintf(R"({ "Inventory":[ { "Name":"gold", "Count":%d, "Stolen":0 }, )"
                                            R"({ "Name":"gold", "Count":%d, "Stolen":0 } ] })",
                                            h.first, h.second)));
    EXPECT_EQ(HoldUsed(s), h.used);
    EXPECT_EQ(InHold(s, "gold"), h.used);
  }
}

}  // namespace
}  // namespace ostrevane::ed
