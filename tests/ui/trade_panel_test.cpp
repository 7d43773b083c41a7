#include "ui/trade_panel.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "base/unicase.h"
#include "ed/sample_lines.h"
#include "ed/trade.h"
#include "gfx/palette.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/frame.h"
#include "ui/panel_specs.h"

namespace ostrevane::ui {
namespace {

using ed::sampleLine;

const base::Time kNow = base::Time::FromUnix(1'706'550'000);
constexpr gfx::Rect kContent{24, 18, 712, 434};
constexpr double kT = 18 + 44;
constexpr std::int64_t kJameson = 128666762;

std::string bought(const char* type, int count, int cost) {
  return std::string(R"({ "timestamp":"2024-01-29T17:30:00Z", "event":"MarketBuy", "MarketID":128666762, "Type":")") +
         type + R"(", "Count":)" + std::to_string(count) + R"(, "BuyPrice":1000, "TotalCost":)" +
         std::to_string(cost) + " }";
}

// A hold with gold for a mission first, then four commodities of the commander's own.
constexpr const char* kHold = R"({ "timestamp":"2024-01-29T17:38:30Z", "event":"Cargo", "Vessel":"Ship", "Count":66, "Inventory":[
{ "Name":"gold", "Name_Localised":"Gold", "MissionID":1020170638, "Count":4, "Stolen":0 },
{ "Name":"silver", "Name_Localised":"Silver", "Count":20, "Stolen":0 },
{ "Name":"tea", "Name_Localised":"Tea", "Count":15, "Stolen":0 },
{ "Name":"scrap", "Count":1, "Stolen":0 },
{ "Name":"biowaste", "Count":3, "Stolen":0 } ] })";

// A Cutter (large pad, 64 t hold, 35 LY range) in Shinrarta Dezhra with the hold above,
// 20 t of silver bought at 1,000 a ton.
std::unique_ptr<ed::State> trader() {
  auto s = ed::NewState();
  feed(*s, {sampleLine("LoadGame.jsonl", 2), sampleLine("Loadout.jsonl", 2),
            sampleLine("Location.jsonl", 5), bought("silver", 20, 20000)});
  EXPECT_TRUE(ed::ApplyCargo(*s, kHold));
  return s;
}

// A market snapshot of Jameson Memorial with the given items (key, buy, mean, stock).
struct Item {
  const char* name;
  int buy, mean, stock;
};
std::string market(std::int64_t id, const std::vector<Item>& items) {
  std::string out = R"({ "timestamp":"2024-01-29T17:40:00Z", "event":"Market", "MarketID":)" +
                    std::to_string(id) +
                    R"(, "StationName":"Jameson Memorial", "StationType":"Orbis", "StarSystem":"SHINRARTA DEZHRA", "Items":[)";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    out += std::string(i ? "," : "") + R"({ "Name":"$)" + it.name + R"(_name;", "Name_Localised":")" +
           it.name + R"(", "BuyPrice":)" + std::to_string(it.buy) + R"(, "SellPrice":1, "MeanPrice":)" +
           std::to_string(it.mean) + R"(, "Stock":)" + std::to_string(it.stock) + R"(, "Demand":0 })";
  }
  return out + "] }";
}

DrawnPanel drawTrade(ed::State& s, const VROptions& o) { return drawPanel(kPanelTrade, s, o); }

VROptions withTrade(FakeTrade& fake) {
  VROptions o = panelOptions(kNow);
  o.Trade = fake.Lookup();
  o.TradeLY = 40;
  o.TradeDays = 2;
  return o;
}

// The texts of one row, drawn from top t: name, middle text and right-hand figure.
struct RowTexts {
  std::string name, middle, right;
  gfx::Color rightInk;
};
std::optional<RowTexts> rowAt(const gfx::DrawLog& log, double t) {
  RowTexts row;
  int found = 0;
  for (const gfx::TextRun& run : log.Texts) {
    if (run.Y == t + 24 && run.X == kContent.X) row.name = run.Text, ++found;
    if (run.Y == t + 20 && run.X == kContent.X + 0.43 * kContent.W) row.middle = run.Text, ++found;
    if (run.Y == t + 24 && run.Alignment == gfx::Align::Right) {
      row.right = run.Text;
      row.rightInk = run.Ink;
      ++found;
    }
  }
  if (found != 3) return std::nullopt;
  return row;
}

TEST(Trade, SellRowsAskForTheFirstThreeOfTheCommandersOwn) {
  auto s = trader();
  FakeTrade fake;
  fake.Answers["silver"] = offersAnswer({buyer("Ohm City", 1100, 12.4)});
  fake.Answers["tea"] = offersAnswer({buyer("Too Small", 1500, 3, 6), buyer("Hutton Orbital", 1234, 40)});
  fake.Answers["scrap"] = failedAnswer("can't reach Ardent");
  const DrawnPanel p = drawTrade(*s, withTrade(fake));

  // Three lookups for the hold (gold is for a mission, biowaste is the fourth), then the
  // market's: there is no market snapshot, so none.
  ASSERT_EQ(fake.Asked.size(), 3u);
  const std::vector<std::string> want = {"silver", "tea", "scrap"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i]);
    const trade::Query& q = fake.Asked[i];
    EXPECT_EQ(q.Commodity, want[i]);
    EXPECT_EQ(q.SystemAddr, 3932277478106);
    EXPECT_EQ(q.System, "Shinrarta Dezhra");
    EXPECT_EQ(q.MaxLY, 40);
    EXPECT_EQ(q.MaxDays, 2);
    EXPECT_FALSE(q.Carriers);
  }
  EXPECT_TRUE(findText(p.log, "SELL YOUR CARGO"));
  const double t = kT + 22;
  const auto silver = rowAt(p.log, t);
  ASSERT_TRUE(silver);
  EXPECT_EQ(silver->name, "Silver");
  EXPECT_EQ(silver->middle, "Ohm City · 12 LY · 1 J");
  EXPECT_EQ(silver->right, "+2,000");
  EXPECT_EQ(silver->rightInk, gfx::ColorCream);
  const auto tea = rowAt(p.log, t + 38);
  ASSERT_TRUE(tea);
  EXPECT_EQ(tea->middle, "Hutton Orbital · 40 LY · 2 J")
      << "15 t aboard wants a demand of 7 at least: the station wanting 6 is passed over";
  EXPECT_EQ(tea->right, "1,234/T") << "no price paid on record";
  EXPECT_EQ(tea->rightInk, gfx::ColorText);
  const auto scrap = rowAt(p.log, t + 76);
  ASSERT_TRUE(scrap);
  EXPECT_EQ(scrap->middle, "CAN'T REACH ARDENT");
  EXPECT_EQ(scrap->right, "—");
  EXPECT_EQ(scrap->rightInk, gfx::ColorAccentDim);
  const gfx::TextRun* open = findText(p.log, "Open the commodity market to see what to buy here");
  ASSERT_TRUE(open);
  EXPECT_EQ(open->Y, t + 3 * 38 + 10 + 22);
  checkPicture(p.img, "vr-trade-hold", "722f6760a02400d5");
}

TEST(Trade, ProfitOverThePricePaid) {
  struct Case {
    std::int64_t price;
    const char* want;
    gfx::Color ink;
  };
  const Case cases[] = {
      {900, "-2,000", gfx::ColorRed},
      {1000, "+0", gfx::ColorRed},
      {1100, "+2,000", gfx::ColorCream},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    auto s = trader();
    FakeTrade fake;
    fake.Answers["silver"] = offersAnswer({buyer("Ohm City", c.price, 12.4)});
    const auto row = rowAt(drawTrade(*s, withTrade(fake)).log, kT + 22);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->right, c.want);
    EXPECT_EQ(row->rightInk, c.ink);
  }
}

TEST(Trade, LookupStatesOfASellRow) {
  struct Case {
    const char* name;
    bool off;
    std::optional<LookupAnswer<trade::Result>> answer;  // none: no result yet, fetching
    const char* middle;
  };
  const Case cases[] = {
      {"switched off", true, std::nullopt, "OFFLINE"},
      {"being fetched", false, std::nullopt, "LOOKING UP..."},
      {"nobody buys", false, offersAnswer({}), "NO BUYER IN RANGE"},
      {"only a buyer too small for a Cutter", false,
       [] {
         trade::Offer small = buyer("Tiny Outpost", 5000, 3);
         small.Pad = 2;
         return offersAnswer({small});
       }(),
       "NO BUYER IN RANGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = trader();
    FakeTrade fake;
    if (c.answer) fake.Answers["silver"] = *c.answer;
    VROptions o = withTrade(fake);
    if (c.off) o.Trade = nullptr;
    const DrawnPanel p = drawTrade(*s, o);
    const auto row = rowAt(p.log, kT + 22);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->middle, c.middle);
    EXPECT_EQ(row->right, "—");
    EXPECT_EQ(row->rightInk, gfx::ColorAccentDim);
  }
}

// Twelve candidates, one short of stock and one with no price; docked, then undocked.
std::vector<Item> twelve() {
  std::vector<Item> items = {{"thin", 100, 101, 9}, {"free", 0, 5000, 500}};
  for (int i = 1; i <= 12; ++i) {
    items.push_back({nullptr, 1000, 1000 + 100 * i, 50 * i});
  }
  return items;
}

TEST(Trade, BestBuysHere) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= 12; ++i) n.push_back("good" + std::to_string(i));
    return n;
  }();
  std::vector<Item> items = twelve();
  for (int i = 0; i < 12; ++i) items[static_cast<std::size_t>(2 + i)].name = names[static_cast<std::size_t>(i)].c_str();

  auto s = trader();
  s->Cargo.clear();
  feed(*s, {sampleLine("Docked.jsonl", 3)});
  ASSERT_TRUE(ed::ApplyMarket(*s, market(kJameson, items)));
  FakeTrade fake;
  // Buyers for the best margins; good12's pays least per load, good7's most. good11 sells
  // only back to Jameson Memorial itself, which is left out.
  trade::Offer home = buyer("Jameson Memorial", 9000, 0);
  home.MarketID = kJameson;
  fake.Answers["good11"] = offersAnswer({home});
  fake.Answers["good12"] = offersAnswer({buyer("Ray Gateway", 1050, 8.2)});
  fake.Answers["good10"] = offersAnswer({buyer("Dublin Citadel", 1400, 30.1, 10)});
  fake.Answers["good9"] = offersAnswer({buyer("Cleve Hub", 1200, 11.9)});
  fake.Answers["good8"] = offersAnswer({buyer("Too Little Demand", 9000, 2, 31), buyer("Abraham Lincoln", 1300, 14.6)});
  fake.Answers["good7"] = offersAnswer({buyer("Galileo", 1500, 6.0)});
  fake.Answers["good6"] = failedAnswer("Ardent returned 503 Slow Down");
  const DrawnPanel p = drawTrade(*s, withTrade(fake));

  // The eight largest margins are asked about, searching from here, leaving the station out.
  std::set<std::string> asked;
  for (const trade::Query& q : fake.Asked) {
    asked.insert(q.Commodity);
    EXPECT_EQ(q.SystemAddr, 3932277478106) << "the snapshot's system is the current one";
    EXPECT_EQ(q.System, "SHINRARTA DEZHRA");
  }
  EXPECT_EQ(fake.Asked.size(), 8u);
  EXPECT_EQ(asked, (std::set<std::string>{"good5", "good6", "good7", "good8", "good9", "good10",
                                          "good11", "good12"}));
  EXPECT_TRUE(findText(p.log, "BEST BUYS HERE"));
  const double t = kT + 22;
  // Loads: good7 350 t limited to the 64 t hold: 500 × 64; good8 400 t → 64, at 300:
  // 19,200 (the buyer wanting only 31 t passed over, 64 / 2 = 32 being wanted); good9 64 ×
  // 200; good10 10 t wanted × 400 = 4,000; good12 64 × 50 = 3,200.
  const auto first = rowAt(p.log, t);
  const auto second = rowAt(p.log, t + 38);
  const auto third = rowAt(p.log, t + 76);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->name, "good7");
  EXPECT_EQ(first->middle, "Galileo · 6 LY · 1 J");
  EXPECT_EQ(first->right, "+32.0K");
  EXPECT_EQ(first->rightInk, gfx::ColorCream);
  EXPECT_EQ(second->name, "good8");
  EXPECT_EQ(second->right, "+19.2K");
  EXPECT_EQ(third->name, "good9");
  EXPECT_EQ(third->right, "+12.8K");
  EXPECT_FALSE(rowAt(p.log, t + 114)) << "three at most";
  checkPicture(p.img, "vr-trade-market", "554072dd808ccdf2");

  // Docked somewhere else the snapshot is not this station's; undocked it serves again.
  feed(*s, {R"({ "timestamp":"2024-01-29T18:00:00Z", "event":"Docked", "StationName":"Ohm City", "StationType":"Coriolis", "StarSystem":"Shinrarta Dezhra", "SystemAddress":3932277478106, "MarketID":128111111 })"});
  fake.Asked.clear();
  const DrawnPanel elsewhere = drawTrade(*s, withTrade(fake));
  EXPECT_TRUE(findText(elsewhere.log, "Open the commodity market to see what to buy here"));
  EXPECT_TRUE(fake.Asked.empty());
  feed(*s, {sampleLine("Undocked.jsonl", 2)});
  const DrawnPanel away = drawTrade(*s, withTrade(fake));
  EXPECT_TRUE(findText(away.log, "BEST BUYS HERE"));
  EXPECT_EQ(fake.Asked.size(), 8u);

  // Switched off: nothing asked, and nothing to show.
  VROptions off = panelOptions(kNow);
  const DrawnPanel offline = drawTrade(*s, off);
  EXPECT_TRUE(findText(offline.log, "Looking up buyers, or nothing profitable in range"));
}

// A log-in in the ship (the game's internal name, as "LoadGame" writes it) at Shinrarta Dezhra,
// with the hold above and 20 t of silver bought at 1,000 a ton.
std::unique_ptr<ed::State> traderIn(const std::string& ship, const std::string& shown) {
  auto s = ed::NewState();
  feed(*s, {R"({ "timestamp":"2026-06-28T10:00:00Z", "event":"LoadGame", "FID":"F1", "Commander":"Test", "Ship":")" +
                ship + R"(", "Ship_Localised":")" + shown +
                R"(", "ShipID":70, "FuelLevel":32.0, "FuelCapacity":32.0, "GameMode":"Solo" })",
            R"({ "timestamp":"2026-06-28T10:00:05Z", "event":"Loadout", "Ship":")" + base::ToLower(ship) +
                R"(", "ShipID":70, "CargoCapacity":64, "MaxJumpRange":30.0, "FuelCapacity":{ "Main":32.0, "Reserve":0.5 } })",
            sampleLine("Location.jsonl", 5), bought("silver", 20, 20000)});
  EXPECT_TRUE(ed::ApplyCargo(*s, kHold));
  return s;
}

// The ships added since the pad lists were first written: each is offered only buyers whose
// pad it fits, and every buyer whose pad it fits.
TEST(Trade, BuyersOnlyWhereTheNewShipsLand) {
  struct Case {
    const char* ship;
    const char* shown;
    int buyerPad;  // the largest pad of the only buyer
    bool offered;
  };
  const Case cases[] = {
      {"Explorer_NX", "Caspian Explorer", 2, false},
      {"Explorer_NX", "Caspian Explorer", 3, true},
      {"CobraMkV", "Cobra Mk V", 1, true},
      {"SmallCombat01_NX", "Kestrel Mk II", 1, true},
      {"MediumTransport01", "Lynx Highliner", 2, true},
      {"MediumTransport01", "Lynx Highliner", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " beside a pad of " + std::to_string(c.buyerPad));
    auto s = traderIn(c.ship, c.shown);
    FakeTrade fake;
    trade::Offer only = buyer("Tiny Outpost", 5000, 3);
    only.Pad = c.buyerPad;
    fake.Answers["silver"] = offersAnswer({only});
    const auto row = rowAt(drawTrade(*s, withTrade(fake)).log, kT + 22);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "Silver");
    if (c.offered) {
      EXPECT_EQ(row->middle, "Tiny Outpost · 3 LY · 1 J");
      EXPECT_EQ(row->right, "+80.0K") << "20 t at 4,000 over the price paid";
    } else {
      EXPECT_EQ(row->middle, "NO BUYER IN RANGE");
      EXPECT_EQ(row->right, "—");
    }
  }
}

TEST(Trade, JumpsText) {
  struct Case {
    double maxJump, ly;
    const char* want;
  };
  const Case cases[] = {
      {0, 40, "40 LY"},
      {1, 40, "40 LY"},
      {20, 40, "40 LY · 3 J"},
      {20, 0.4, "0 LY · 1 J"},
  };
  for (const Case& c : cases) {
    auto s = ed::NewState();
    s->MaxJump = c.maxJump;
    EXPECT_EQ(jumpsText(*s, c.ly), c.want) << c.maxJump << " " << c.ly;
  }
  auto s = ed::NewState();
  s->MaxJump = 20;
  EXPECT_TRUE(jumpsText(*s, 1e300).ends_with(" LY · 9223372036854775807 J"))
      << "a corrupt distance holds the jumps at the 64-bit range";
}

// Corrupt counts and prices stay inside the content and ask for a demand in range.
TEST(Trade, CorruptFiguresStayInside) {
  auto s = trader();
  s->Cargo[1].Count = std::numeric_limits<std::int64_t>::max();
  FakeTrade fake;
  trade::Offer rich = buyer("Ohm City", std::numeric_limits<std::int64_t>::max(), 1e300, 7);
  fake.Answers["silver"] = offersAnswer({rich, buyer("Vast Demand", 2000, 3,
                                                     std::numeric_limits<int>::max())});
  const DrawnPanel p = drawTrade(*s, withTrade(fake));
  const auto row = rowAt(p.log, kT + 22);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->middle.starts_with("Vast Demand")) << "the demand asked is held at its range";
  EXPECT_TRUE(drawnInside(p.log, kContent));
}

}  // namespace
}  // namespace ostrevane::ui
