/*
 * Tests for the colony panel, which draws the construction site the commander is docked at or last
 * docked at. Each test builds an ed::State by feeding journal lines, a market snapshot, cargo and
 * a depot report, then renders kPanelColony at a chosen clock. It checks the drawn text runs,
 * fills and picture hashes against the content rectangle below. The state helpers build up one
 * scenario in order: site, depot report, then the station market and the hold. The pure helpers
 * ageText2, tripsFor and sortedNeeds are also checked directly.
 */
#include "ui/colony.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "ed/colony.h"
#include "ed/state.h"
#include "ed/trade.h"
#include "gfx/palette.h"
#include "panel_log.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_specs.h"

namespace ostrevane::ui {
namespace {

using ed::testing::clockAt;
using ed::testing::feed;
using gfx::Align;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The content rectangle of the 470-unit frame, and where the tab ends.
constexpr double kX = 24, kW = 712, kB = 18 + 434, kTop = 62;

// The market ID given when docking at the site and carried by every depot report here, so each
// report attaches to the docked site.
constexpr int64_t kSiteMarket = 4256179715;  // the real depot reports' site
// The station's market ID, shared by its Docked line and its Market snapshot so that the snapshot
// belongs to the station the commander docks at.
constexpr int64_t kStationMarket = 3228000000;

// Docks at the site with kSiteMarket as its MarketID; the panel takes "MARLOWE HUB" from the
// station name shown here.
void dockAtSite(ed::State& s, int64_t at) {
  feed(s, at, "Docked",
       R"("StationName":"Orbital Construction Site: Marlowe Hub", "StationType":"SpaceConstructionDepot", )"
       R"("StarSystem":"Col 285 Sector PY-Y b14-3", "SystemAddress":2278220926323, "MarketID":)" +
           std::to_string(kSiteMarket));
}

// Docked at the station whose market snapshot is held: it sells steel and titanium.
void dockAtStation(ed::State& s, int64_t at) {
  // Undocks first, then docks 60 s later: the site stays on record for the panel while the market
  // snapshot below belongs to the new station.
  feed(s, at, "Undocked", R"("StationName":"Orbital Construction Site: Marlowe Hub")");
  feed(s, at + 60, "Docked",
       R"("StationName":"Rodgers Prospect", "StationType":"Coriolis", "StarSystem":"Col 285 Sector PY-Y b14-3", )"
       R"("SystemAddress":2278220926323, "MarketID":)" +
           std::to_string(kStationMarket));
  // Stock is 12345 steel, which the panel shows as "SOLD HERE 12.3K", and 900 polymers; robotics
  // has Stock 0, so its row gets no tag.
  const std::string market =
      R"({ "timestamp":"2024-05-01T10:02:00Z", "event":"Market", "MarketID":)" +
      std::to_string(kStationMarket) +
      R"(, "StationName":"Rodgers Prospect", "StationType":"Coriolis", "StarSystem":"Col 285 Sector PY-Y b14-3", "Items":[ )"
      R"({ "id":128049204, "Name":"$steel_name;", "Name_Localised":"Steel", "Category":"$MARKET_category_metals;", "Category_Localised":"Metals", "BuyPrice":4052, "SellPrice":3900, "MeanPrice":4500, "StockBracket":3, "DemandBracket":0, "Stock":12345, "Demand":0, "Consumer":false, "Producer":true, "Rare":false }, )"
      R"({ "id":128049229, "Name":"$polymers_name;", "Name_Localised":"Polymers", "Category":"$MARKET_category_chemicals;", "Category_Localised":"Chemicals", "BuyPrice":180, "SellPrice":160, "MeanPrice":200, "StockBracket":3, "DemandBracket":0, "Stock":900, "Demand":0, "Consumer":false, "Producer":true, "Rare":false }, )"
      R"({ "id":128049230, "Name":"$robotics_name;", "Name_Localised":"Robotics", "Category":"$MARKET_category_machinery;", "Category_Localised":"Machinery", "BuyPrice":1800, "SellPrice":1700, "MeanPrice":1900, "StockBracket":0, "DemandBracket":0, "Stock":0, "Demand":0, "Consumer":false, "Producer":false, "Rare":false } ] })";
  // An ASSERT inside a void helper aborts only this helper; the calling test keeps running and
  // reports the failure.
  ASSERT_TRUE(ed::ApplyMarket(s, market));
}

// Polymers aboard for no mission, and liquid oxygen carried for one.
void loadCargo(ed::State& s) {
  // The 20 polymers have no MissionID and show as "HOLD 20"; the liquid oxygen carries one, so its
  // row gets no hold tag.
  ASSERT_TRUE(ed::ApplyCargo(
      s, R"({ "timestamp":"2024-05-01T10:03:00Z", "event":"Cargo", "Vessel":"Ship", "Count":30, "Inventory":[ )"
         R"({ "Name":"polymers", "Count":20, "Stolen":0 }, )"
         R"({ "Name":"liquidoxygen", "MissionID":65380900, "Count":10, "Stolen":0 } ] })"));
}

// The real site with a name from docking there, its report of 20 commodities read at
// second 0, and a 64-ton hold.
std::unique_ptr<ed::State> siteState() {
  auto s = ed::NewState();
  EXPECT_TRUE(ed::ApplyLine(*s, ed::sampleLine("Loadout.jsonl", 2)));
  dockAtSite(*s, 0);
  std::string depot = ed::sampleLine("ColonisationConstructionDepot.jsonl", 2);
  // Swaps the report's 20-character timestamp for second 0 of the test clock, so ages are measured
  // from there; if that text is missing, find returns npos and replace throws std::out_of_range.
  depot.replace(depot.find("2025-06-20T21:24:39Z"), 20, base::FormatRfc3339(clockAt(0)));
  EXPECT_TRUE(ed::ApplyLine(*s, depot));
  return s;
}

// ageText2 picks a unit by age: under two minutes reads JUST NOW, then whole minutes, then whole
// hours up to 47, and from 48 hours on a date.
TEST(ColonyPanel, AgeText2) {
  const base::Time now = clockAt(100'000);
  struct Case {
    const char* name;
    base::Duration ago;
    const char* want;
  };
  // Ages round down: 59:59 gives "59 MIN AGO" and 47:59 gives "47H AGO". A time in the future
  // counts as just now.
  const Case cases[] = {
      {"90 seconds", seconds(90), "JUST NOW"},
      {"in the future", -hours(3), "JUST NOW"},
      {"two minutes", seconds(120), "2 MIN AGO"},
      {"59 minutes", minutes(59) + seconds(59), "59 MIN AGO"},
      {"an hour", hours(1), "1H AGO"},
      {"47 hours", hours(47) + minutes(59), "47H AGO"},
      {"48 hours: the date", hours(48), "30 APR 2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ageText2(now.Add(-c.ago), now), c.want);
  }
    // Read at 23:00 and shown 30 days later, the date is still 07 MAR: it comes from the read
    // time, not from now.
    const base::Time march = base::Time::FromUnix(1'741'305'600);  // 2025-03-07T00:00:00Z
  EXPECT_EQ(ageText2(march.Add(hours(23)), march.Add(hours(30 * 24))), "07 MAR 2025");
}

// The full picture: the site's figure and bar, the tons-and-trips summary, eight need rows with
// their tags, and the count of the rest.
TEST(ColonyPanel, SiteFigureSummaryAndRows) {
  auto s = siteState();
  dockAtStation(*s, 100);
  loadCargo(*s);
  // The report was read at second 0 and the panel is drawn at 3570 s, that is 59 min 30 s, which
  // rounds down to "59 MIN AGO".
  const DrawnPanel p = drawPanel(kPanelColony, *s, panelOptions(clockAt(59 * 60 + 30)));
  const gfx::Fonts& f = testFonts();

  const gfx::TextRun* age = findText(p.log, "59 MIN AGO");
  ASSERT_NE(age, nullptr);
  EXPECT_EQ(age->Alignment, Align::Right);
  const gfx::TextRun* figure = findText(p.log, "41.6%");
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(drawnAs(*figure, "41.6%", f.CondB, 48, gfx::ColorCream, 0, kX + kW, kTop + 40,
                      Align::Right));
  const gfx::TextRun* name = findText(p.log, "MARLOWE HUB");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(drawnAs(*name, "MARLOWE HUB", f.CondB, 32, gfx::ColorText, 0, kX, kTop + 30));
  const double y = kTop + 52;
  const auto bar = shapesAt(p.log, gfx::ShapeKind::Fill, y);
  ASSERT_EQ(bar.size(), 1u);
  // The bar's width is the content width times the raw progress; the figure above shows that same
  // share rounded to one decimal, 41.6%.
  EXPECT_DOUBLE_EQ(bar[0]->Area.W, kW * 0.415954);
  // 1,640 tons over a 64-ton hold is 25.625 loads, rounded up to 26 trips.
  const gfx::TextRun* summary = findText(p.log, "1,640 T LEFT  ·  26 TRIPS");
  ASSERT_NE(summary, nullptr) << "1,640 tons in a 64-ton hold";
  EXPECT_TRUE(drawnAs(*summary, summary->Text, f.HudM, 18, gfx::ColorAccentSoft, 1.2, kX, y + 46));

  // Most left first: steel's 450, then liquid oxygen's 181; aluminium is all there.
  struct Row {
    const char* label;
    const char* left;
    const char* tag;  // null: none
    gfx::Color tagInk;
    gfx::Color labelInk;
  };
  // Tags: steel is sold at the docked station; polymers are sold there too, but the hold tag wins
  // and turns both label and tag blue.
  const Row rows[] = {
      {"Steel", "450", "SOLD HERE 12.3K", gfx::ColorCream, gfx::ColorText},
      {"Liquid oxygen", "181", nullptr, {}, gfx::ColorText},  // carried for a mission
      {"Bioreducing Lichen", "167", nullptr, {}, gfx::ColorText},
      {"Polymers", "115", "HOLD 20", gfx::ColorBlue, gfx::ColorBlue},  // sold here too
      {"Emergency Power Cells", "94", nullptr, {}, gfx::ColorText},
      {"Surface Stabilisers", "86", nullptr, {}, gfx::ColorText},
      {"Structural Regulators", "77", nullptr, {}, gfx::ColorText},
      {"Robotics", "62", nullptr, {}, gfx::ColorText},  // none in stock
  };
  // Rows start 62 below the bar and step 34 apart: 114 + 62 = 176 for the first row.
  double r = y + 62;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const gfx::TextRun* label = findText(p.log, row.label);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(drawnAs(*label, row.label, f.HudM, 19, row.labelInk, 0.2, kX, r + 23));
    const gfx::TextRun* left = findText(p.log, row.left);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(drawnAs(*left, row.left, f.CondB, 26, gfx::ColorCream, 0, kX + kW, r + 24,
                        Align::Right));
    std::vector<const gfx::TextRun*> tags;
    // Tags share no text with their rows, so they are found by the baseline, two units above the
    // label's.
    for (const gfx::TextRun& t : p.log.Texts)
      if (t.Y == r + 22) tags.push_back(&t);
    if (row.tag == nullptr) {
      EXPECT_TRUE(tags.empty());
    } else {
      ASSERT_EQ(tags.size(), 1u);
      // A tag sits right-aligned 16 units left of the figure for the amount left, so its x depends
      // on that figure's drawn width.
      EXPECT_TRUE(drawnAs(*tags[0], row.tag, f.HudM, 15, row.tagInk, 1, kX + kW - left->Width - 16,
                          r + 22, Align::Right));
    }
    r += 34;
  }
  // Geological equipment is still open but falls after the eight drawn rows; aluminium is fully
  // supplied, so it is not drawn at all.
  EXPECT_EQ(findText(p.log, "Geological Equipment"), nullptr);
  EXPECT_EQ(findText(p.log, "Aluminium"), nullptr);
  const gfx::TextRun* more = findText(p.log, "+ 11 MORE");
  ASSERT_NE(more, nullptr) << "19 open needs, 8 drawn";
  EXPECT_TRUE(drawnAs(*more, "+ 11 MORE", f.HudM, 15, gfx::ColorAccentDim, 1.2, kX, r + 16));
  // After eight rows r is 176 + 8 × 34 = 448, which is within kB = 452. A ninth row would end at
  // 482, so the "+ 11 MORE" line takes the space left.
  EXPECT_LE(r, kB);
  EXPECT_GT(r + 34, kB);
  checkPicture(p.img, "vr-colony", "9e14989cf628f339");
}

// A completed site reads DONE whatever its figure says. A figure outside 0 to 1 is clamped for
// both the text and the bar.
TEST(ColonyPanel, ProgressFigure) {
  struct Case {
    const char* name;
    std::string progress;
    bool complete;
    const char* want;
    gfx::Color ink;
    double fill;
  };
  const Case cases[] = {
      {"a site under way", "0.4712", false, "47.1%", gfx::ColorCream, 0.4712},
      {"complete whatever its figure", "0.9", true, "DONE", gfx::ColorBlue, 0.9},
      {"a damaged figure above one", "1e300", false, "100.0%", gfx::ColorCream, 1},
      {"a damaged figure below zero", "-2.5", false, "0.0%", gfx::ColorCream, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    dockAtSite(*s, 0);
    // A minimal depot report for kSiteMarket, with one steel need and the case's progress and
    // completion spliced in.
    feed(*s, 10, "ColonisationConstructionDepot",
         "\"MarketID\":" + std::to_string(kSiteMarket) + ", \"ConstructionProgress\":" +
             c.progress + ", \"ConstructionComplete\":" + (c.complete ? "true" : "false") +
             R"(, "ConstructionFailed":false, "ResourcesRequired":[ { "Name":"$steel_name;", "Name_Localised":"Steel", "RequiredAmount":1234, "ProvidedAmount":0, "Payment":1000 } ])");
    // Read at second 10 and drawn at 20, so every case also reads "JUST NOW".
    const DrawnPanel p = drawPanel(kPanelColony, *s, panelOptions(clockAt(20)));
    const gfx::TextRun* figure = findText(p.log, c.want);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->Ink, c.ink);
    const auto bar = shapesAt(p.log, gfx::ShapeKind::Fill, kTop + 52);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_DOUBLE_EQ(bar[0]->Area.W, kW * c.fill);
    EXPECT_NE(findText(p.log, "JUST NOW"), nullptr);
  }
}

// The summary gives the tons left and, when the hold's size is known, the trips needed to carry
// them.
TEST(ColonyPanel, TonsAndTrips) {
  struct Case {
    const char* name;
    int64_t required, provided, cap;
    const char* want;
  };
  // 1,234 over 720 rounds up to 2 trips, and 1,440 fills exactly 2 holds. With no loadout the
  // trips part is left out. Anything provided at or above the requirement leaves 0 tons and no
  // trips.
  const Case cases[] = {
      {"two trips", 1234, 0, 720, "1,234 T LEFT  ·  2 TRIPS"},
      {"a hold exactly full", 1440, 0, 720, "1,440 T LEFT  ·  2 TRIPS"},
      {"the hold's size unknown", 1234, 0, 0, "1,234 T LEFT"},
      {"nothing left", 500, 500, 720, "0 T LEFT"},
      {"a report that claims more than required", 500, 900, 720, "0 T LEFT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    // A cap of 0 means no loadout line at all, so the hold's size stays unknown.
    if (c.cap > 0) feed(*s, 0, "Loadout", R"("Ship":"type9", "ShipID":7, "CargoCapacity":)" + std::to_string(c.cap) + R"(, "Modules":[ ])");
    dockAtSite(*s, 1);
    feed(*s, 10, "ColonisationConstructionDepot",
         "\"MarketID\":" + std::to_string(kSiteMarket) +
             R"(, "ConstructionProgress":0.2, "ConstructionComplete":false, "ConstructionFailed":false, "ResourcesRequired":[ { "Name":"$steel_name;", "Name_Localised":"Steel", "RequiredAmount":)" +
             std::to_string(c.required) + ", \"ProvidedAmount\":" + std::to_string(c.provided) +
             R"(, "Payment":1000 } ])");
    const DrawnPanel p = drawPanel(kPanelColony, *s, panelOptions(clockAt(20)));
    EXPECT_NE(findText(p.log, c.want), nullptr);
  }
  // INT64_MAX / 720 leaves a remainder of 367, so the rounded-up count is ...077 + 1. Adding 719
  // before dividing would overflow here.
  EXPECT_EQ(tripsFor(std::numeric_limits<int64_t>::max(), 720), 12'810'238'940'076'078);
  // A negative amount gives zero trips, not a negative count.
  EXPECT_EQ(tripsFor(-5, 720), 0);
}

// Needs split into open and met lists. Open ones are ordered by most left, taken as the third
// value minus the fourth: c 290, b 50, d 50, e 1.
TEST(ColonyPanel, SortedNeeds) {
  ed::Site site;
  // The tie between b and d comes out with b first. f asks for nothing and counts as met, like a.
  site.Needs = {{"a", "A", 100, 100, 0}, {"b", "B", 50, 0, 0},  {"c", "C", 300, 10, 0},
                {"d", "D", 60, 10, 0},   {"e", "E", 10, 9, 0},  {"f", "F", 0, 0, 0}};
  const SortedNeeds sorted = sortedNeeds(site);
  std::vector<std::string> open, met;
  for (const ed::ColonyNeed& n : sorted.Open) open.push_back(n.Key);
  for (const ed::ColonyNeed& n : sorted.Met) met.push_back(n.Key);
  EXPECT_EQ(open, (std::vector<std::string>{"c", "b", "d", "e"}));
  EXPECT_EQ(met, (std::vector<std::string>{"a", "f"}));
}

// Docked at a site before any depot report: the panel keeps its full height and shows a zero
// figure with a hint. With no site at all it shrinks to a short notice.
TEST(ColonyPanel, BeforeTheDepotReportAndWithoutASite) {
  auto s = ed::NewState();
  dockAtSite(*s, 0);
  const DrawnPanel p = drawPanel(kPanelColony, *s, panelOptions(clockAt(20)));
  checkPicture(p.img, "vr-colony-unknown", "af243729fbe43080");
  // The frame is 470 units tall, drawn at a scale of 1.4.
  EXPECT_EQ(p.img.Height, int(470 * 1.4));
  EXPECT_EQ(textsOf(p.log), (std::vector<std::string>{"COLONY", "0.0%", "MARLOWE HUB",
                                                       "Open the construction screen to load its needs"}));
  const gfx::TextRun* hint = findText(p.log, "Open the construction screen to load its needs");
  // The hint sits 50 below the line of the bar, in the place the summary would take.
  EXPECT_TRUE(drawnAs(*hint, hint->Text, testFonts().HudM, 19, gfx::ColorAccentDim, 0, kX,
                      kTop + 52 + 50));

  auto none = ed::NewState();
  const DrawnPanel q = drawPanel(kPanelColony, *none, panelOptions(clockAt(20)));
  // With no site the frame is only 150 units tall.
  EXPECT_EQ(q.img.Height, int(150 * 1.4));
  EXPECT_EQ(textsOf(q.log), (std::vector<std::string>{"COLONY", "No construction site yet",
                                                       "DOCK AT ONE AND ITS SHOPPING LIST SHOWS UP HERE"}));
  checkPicture(q.img, "vr-colony-empty", "0379aff77245bfa6");
}

}  // namespace
}  // namespace ostrevane::ui
