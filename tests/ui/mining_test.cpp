/*
 * Drives the mining panel from journal events applied to an ed::State and checks what it logs and
 * draws. The helpers build that state in order: feed applies one timestamped event, loadout sets
 * the hold size and an optional limpet controller, hold overwrites the cargo from a Cargo
 * snapshot, realSession replays the sample lines of a prospector, four prospects and two
 * refinements, and launchCollector adds collector launches. Each test starts from a fresh state,
 * draws at a chosen clock through panelOptions, and checks the shown window, the hold and limpet
 * figures, the collector timers and how they fit a row, the time format, and the prospect and
 * refined lines.
 */
#include "ui/mining.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "ed/state.h"
#include "ed/trade.h"
#include "gfx/palette.h"
#include "panel_log.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_specs.h"

namespace ostrevane::ui {
namespace {

using gfx::Align;
using std::chrono::minutes;
using std::chrono::seconds;

// The content rectangle of the 470-unit frame, and where the tab ends.
constexpr double kX = 24, kW = 712, kB = 18 + 434, kTop = 62;

// The real session of these tests: 2024-04-08, from 17:30:00 on.
base::Time at(int64_t s) { return base::Time::FromUnix(1'712'597'400 + s); }
// The last real event of the session: the fourth prospect, at 17:38:03.
const base::Time kLastEvent = at(8 * 60 + 3);

// ASSERT_TRUE inside a void helper returns only from the helper, so a rejected line fails the test
// but the caller keeps running.
void feed(ed::State& s, int64_t second, std::string_view event, std::string_view members) {
  const std::string line = ed::testing::journalLineAt(at(second), event, members);
  ASSERT_TRUE(ed::ApplyLine(s, line)) << line;
}

// A ship of the given hold with a limpet controller fitted (none for an empty name).
void loadout(ed::State& s, int64_t cap, std::string_view controller) {
  // A cargo rack is always fitted; a controller, when named, is added as a second module with
  // priority 0.
  std::string modules = R"({ "Slot":"Slot01_Size6", "Item":"int_cargorack_size6_class1", "On":true, "Priority":1 })";
  if (!controller.empty())
    modules += R"(, { "Slot":"Slot02_Size5", "Item":")" + std::string(controller) +
               R"(", "On":true, "Priority":0 })";
  // Fed at second 0, before realSession, so the capacity and the controller are known when the
  // later events arrive.
  feed(s, 0, "Loadout",
       R"("Ship":"python", "ShipID":12, "ShipName":"", "ShipIdent":"", "CargoCapacity":)" +
           std::to_string(cap) + R"(, "Modules":[ )" + modules + " ]");
}

// Painite fills whatever the limpets leave: 180 tons with 4 limpets gives 176 painite. Limpets
// tied to a mission are a separate drones entry carrying a MissionID.
void hold(ed::State& s, int64_t tons, int64_t limpets, int64_t missionLimpets = 0) {
  std::string items = R"({ "Name":"painite", "Count":)" + std::to_string(tons - limpets - missionLimpets) +
                      R"(, "Stolen":0 }, { "Name":"drones", "Name_Localised":"Limpet", "Count":)" +
                      std::to_string(limpets) + R"(, "Stolen":0 })";
  if (missionLimpets > 0)
    items += R"(, { "Name":"drones", "MissionID":65380900, "Count":)" + std::to_string(missionLimpets) +
             R"(, "Stolen":0 })";
  ASSERT_TRUE(ed::ApplyCargo(
      s, R"({ "timestamp":"2024-04-08T17:30:00Z", "event":"Cargo", "Vessel":"Ship", "Inventory":[ )" +
             items + " ] }"));
}

// The real session: a prospector, four prospected rocks and two tons of palladium.
void realSession(ed::State& s) {
  // Sample lines are picked by file and index, so the order here is the session's order of events.
  ASSERT_TRUE(ed::ApplyLine(s, ed::sampleLine("LaunchDrone.jsonl", 2)));
  for (int n = 1; n <= 2; ++n) ASSERT_TRUE(ed::ApplyLine(s, ed::sampleLine("ProspectedAsteroid.jsonl", n)));
  for (int n = 1; n <= 2; ++n) ASSERT_TRUE(ed::ApplyLine(s, ed::sampleLine("MiningRefined.jsonl", n)));
  for (int n = 3; n <= 4; ++n) ASSERT_TRUE(ed::ApplyLine(s, ed::sampleLine("ProspectedAsteroid.jsonl", n)));
}

void launchCollector(ed::State& s, int64_t second) {
  feed(s, second, "LaunchDrone", R"("Type":"Collection")");
}

TEST(MiningPanel, ShownForFortyFiveMinutesAfterTheLastEvent) {
  auto s = ed::NewState();
  realSession(*s);
  // 44 minutes 59 seconds after the last event the full 470-unit panel is still drawn, and the
  // image height is that size times 1.4.
  const DrawnPanel live =
      drawPanel(kPanelMining, *s, panelOptions(kLastEvent.Add(minutes(44) + seconds(59))));
  EXPECT_EQ(live.img.Height, int(470 * 1.4));
  EXPECT_NE(findText(live.log, "2 T REFINED"), nullptr);

  // At exactly 45 minutes the panel collapses to the 150-unit empty state.
  const DrawnPanel over = drawPanel(kPanelMining, *s, panelOptions(kLastEvent.Add(minutes(45))));
  EXPECT_EQ(over.img.Height, int(150 * 1.4));
  EXPECT_EQ(textsOf(over.log), (std::vector<std::string>{
                              "MINING", "Not mining right now",
                              "LAUNCH A PROSPECTOR OR COLLECTOR AND THIS FILLS IN"}));
  checkPicture(over.img, "vr-mining-empty", "56f49084295a9def");
}

// In these cases the hold text turns red at a tenth of the hold left (20 of 200) but not at 21.
// Over capacity it shows 0 rather than a negative figure, and with no capacity known it shows a
// dash. The limpet count turns red at 3 or fewer, and limpets held for a mission are left out of
// the count.
TEST(MiningPanel, HoldAndLimpets) {
  struct Case {
    const char* name;
    int64_t cap, used, limpets, missionLimpets;
    const char* hold;
    gfx::Color holdInk;
    const char* limpetText;
    gfx::Color limpetInk;
  };
  const Case cases[] = {
      {"a tenth of the hold left", 200, 180, 4, 0, "20 T LEFT", gfx::ColorRed, "4 LIMPETS",
       gfx::ColorAccentSoft},
      {"a ton more", 200, 179, 3, 0, "21 T LEFT", gfx::ColorText, "3 LIMPETS", gfx::ColorRed},
      {"over capacity", 200, 230, 10, 0, "0 T LEFT", gfx::ColorRed, "10 LIMPETS",
       gfx::ColorAccentSoft},
      {"limpets for a mission do not count", 200, 100, 2, 5, "100 T LEFT", gfx::ColorText,
       "2 LIMPETS", gfx::ColorRed},
      {"the hold's size unknown", 0, 40, 8, 0, "HOLD —", gfx::ColorText, "8 LIMPETS",
       gfx::ColorAccentSoft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    // A zero capacity means no Loadout event is fed at all, so the hold's size stays unknown.
    if (c.cap > 0) loadout(*s, c.cap, "");
    realSession(*s);
    hold(*s, c.used, c.limpets, c.missionLimpets);
    const DrawnPanel p = drawPanel(kPanelMining, *s, panelOptions(kLastEvent.Add(seconds(5))));
    const gfx::TextRun* room = findText(p.log, c.hold);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(drawnAs(*room, c.hold, testFonts().CondB, 30, c.holdInk, 0, kX, kTop + 30));
    const gfx::TextRun* limpets = findText(p.log, c.limpetText);
    ASSERT_NE(limpets, nullptr);
    // The limpet text starts 28 units after the end of the hold text, on the same baseline.
    EXPECT_TRUE(drawnAs(*limpets, c.limpetText, testFonts().CondB, 30, c.limpetInk, 0,
                        kX + room->Width + 28, kTop + 30));
  }
}

// Launch seconds are written as offsets so the time left is easy to read off. In the first case,
// now is 1385 and the launches fall at 544 and 560, so 841 and 825 seconds have passed: with a
// 900-second life that leaves 59 and 75 seconds. With no controller there is no known life, so
// each timer counts up from its launch over a full bar.
TEST(MiningPanel, CollectorTimers) {
  struct Timer {
    const char* text;
    gfx::Color ink;
    double fill;
  };
  struct Case {
    const char* name;
    const char* controller;
    std::vector<int64_t> launches;  // seconds after 17:30:00
    int64_t now;
    double width;
    std::vector<Timer> timers;
  };
  const Case cases[] = {
      {"a known life: the time left, soonest first, red in the last minute",
       "int_multidronecontrol_mining_size3_class5",
       {8 * 60 + 5 - 841 + 900, 8 * 60 + 5 - 825 + 900},
       8 * 60 + 5 + 900,
       140,
       {{"0:59", gfx::ColorRed, 59.0 / 900}, {"1:15", gfx::ColorAccent, 75.0 / 900}}},
      {"an unknown life: the time since launch on a full bar", "",
       {8 * 60, 8 * 60 + 90},
       8 * 60 + 120,
       140,
       {{"OUT 2:00", gfx::ColorAccentSoft, 1}, {"OUT 0:30", gfx::ColorAccentSoft, 1}}},
      {"five at once share the width, the oldest first", "int_multidronecontrol_universal_size7_class3",
       {480, 481, 482, 483, 484},
       485,
       134.4,
       {{"OUT 0:05", gfx::ColorAccentSoft, 1}, {"OUT 0:04", gfx::ColorAccentSoft, 1},
        {"OUT 0:03", gfx::ColorAccentSoft, 1}, {"OUT 0:02", gfx::ColorAccentSoft, 1},
        {"OUT 0:01", gfx::ColorAccentSoft, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    loadout(*s, 200, c.controller);
    realSession(*s);
    for (int64_t l : c.launches) launchCollector(*s, l);
    const DrawnPanel p = drawPanel(kPanelMining, *s, panelOptions(at(c.now)));
    // Timer bars sit 44 units under the top of the content, at y 106.
    const double f = kTop + 44;
    const auto bars = shapesAt(p.log, gfx::ShapeKind::Fill, f);
    ASSERT_EQ(bars.size(), 2 * c.timers.size());
    for (std::size_t j = 0; j < c.timers.size(); ++j) {
      SCOPED_TRACE(c.timers[j].text);
      // Each bar starts 10 units after the previous one ends.
      const double xj = kX + (c.width + 10) * double(j);
      EXPECT_EQ(bars[2 * j]->Area, (gfx::Rect{xj, f, c.width, 8}));
      EXPECT_EQ(bars[2 * j]->Ink, lerpA(c.timers[j].ink, 0.18));
      // The fill is the bar width times the fraction left, for example 140 × 59/900 ≈ 9.18; when
      // the life is unknown the bar is full.
      EXPECT_DOUBLE_EQ(bars[2 * j + 1]->Area.W, c.width * c.timers[j].fill);
      const gfx::TextRun* text = findText(p.log, c.timers[j].text);
      ASSERT_NE(text, nullptr);
      EXPECT_TRUE(drawnAs(*text, c.timers[j].text, testFonts().CondS, 22, c.timers[j].ink, 0, xj,
                          f + 32));
    }
    const gfx::TextRun* prospect = findText(p.log, "LOW CONTENT  ·  100% LEFT");
    ASSERT_NE(prospect, nullptr);
    // Once timers are drawn, the prospect line's baseline drops to 64 units below the bar row.
    EXPECT_EQ(prospect->Y, f + 46 + 18) << "the prospect moves down under the timers";
  }
}

// The collector row shows the timers whose texts fit over their bars, nearest to expiry
// first, and counts the rest at its end in the style of the first left out.
TEST(MiningPanel, TheCollectorRowShowsTheTimersThatFit) {
  struct Case {
    const char* name;
    const char* controller;
    int launches;  // one every 20 s from 17:38:00 on
    int after;     // seconds after the last
    std::size_t shown;
    const char* first;  // the first timer's text
    const char* more;   // the count at the end, or null
    gfx::Color ink;
    const char* png;
  };
  const Case cases[] = {
      {"nine counting up share the row", "", 9, 11, 9, "OUT 2:51", nullptr, gfx::ColorAccentSoft, "9"},
      {"nine, the last too wide for the room left", "", 9, 0, 8, "OUT 2:40", "+ 1 MORE", gfx::ColorAccentSoft,
       "9-wide"},
      {"ten counting up", "", 10, 11, 8, "OUT 3:11", "+ 2 MORE", gfx::ColorAccentSoft, "10"},
      {"nineteen counting up", "", 19, 0, 8, "OUT 6:00", "+ 11 MORE", gfx::ColorAccentSoft, "19"},
      {"nineteen with a known life and no limit", "int_multidronecontrol_mining_size3_class5", 19, 0, 12,
       "9:00", "+ 7 MORE", gfx::ColorAccent, "19-known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    loadout(*s, 200, c.controller);
    realSession(*s);
    // Launches go out every 20 seconds from second 480, and the drawing clock is the last launch
    // plus `after`. The oldest of nine has then been out 160 + 11 = 171 seconds, which reads "OUT
    // 2:51".
    for (int i = 0; i < c.launches; ++i) launchCollector(*s, 8 * 60 + 20 * i);
    const DrawnPanel p = drawPanel(kPanelMining, *s, panelOptions(at(8 * 60 + 20 * (c.launches - 1) + c.after)));
    writePng(p.img, std::string("vr-mining-collectors-") + c.png);
    const double f = kTop + 44;
    std::vector<const gfx::TextRun*> row;
    for (const gfx::TextRun& t : p.log.Texts) {
      // The row's runs are found by their shared baseline, which also picks up the "+ N MORE"
      // count when there is one.
      if (t.Y == f + 32) row.push_back(&t);
    }
    const std::size_t texts = c.shown + (c.more ? 1 : 0);
    ASSERT_EQ(row.size(), texts);
    EXPECT_EQ(shapesAt(p.log, gfx::ShapeKind::Fill, f).size(), 2 * c.shown);
    EXPECT_EQ(row.front()->Text, c.first);
    double right = kX;
    for (std::size_t j = 0; j < row.size(); ++j) {
      const gfx::TextRun& t = *row[j];
      // A right-aligned run's X is its right edge, so its left edge is X minus its width; each run
      // must start at or after the end of the previous one.
      const double left = t.Alignment == Align::Right ? t.X - t.Width : t.X;
      EXPECT_GE(left, right) << "\"" << t.Text << "\" overlaps the text before it";
      right = left + t.Width;
      EXPECT_EQ(t.Face, testFonts().CondS);
      EXPECT_EQ(t.Size, 22);
      EXPECT_EQ(t.Ink, c.ink) << t.Text;
    }
    EXPECT_LE(right, kX + kW) << "the row ends inside the content";
    if (c.more) {
      // The count sits right-aligned against the content's right edge, in the ink of the first
      // timer left out.
      EXPECT_TRUE(drawnAs(*row.back(), c.more, testFonts().CondS, 22, c.ink, 0, kX + kW, f + 32, Align::Right));
    }
  }
}

// A ship of a real loadout with both a collector controller and a mining multi-limpet
// controller: the collector controller's life and limit time the collectors.
TEST(MiningPanel, TheCollectorControllerTimesTheCollectorsBesideAMultiLimpetOne) {
  auto s = ed::NewState();
  feed(*s, 0, "Loadout",
       R"("Ship":"type6", "ShipID":1, "ShipName":"", "ShipIdent":"", "CargoCapacity":64, "Modules":[ )"
       R"({ "Slot":"Slot05_Size5", "Item":"int_dronecontrol_collection_size5_class4", "On":true, "Priority":2, "Health":1.000000, "Value":341172 }, )"
       R"({ "Slot":"Slot05_Size3", "Item":"int_multidronecontrol_mining_size3_class3", "On":true, "Priority":0, "Health":1.000000, "Value":50000 } ])");
  realSession(*s);
  // Six launches 30 seconds apart, the last at the drawing time. The oldest has been out only 150
  // of its 420 seconds, so the three-at-once limit is what drops it, not its life running out.
  for (int i = 0; i < 6; ++i) launchCollector(*s, 8 * 60 + 30 * i);
  const DrawnPanel p = drawPanel(kPanelMining, *s, panelOptions(at(8 * 60 + 150)));
  const double f = kTop + 44;
  std::vector<std::string> row;
  for (const gfx::TextRun& t : p.log.Texts) {
    if (t.Y == f + 32) row.push_back(t.Text);
  }
  // 420 s each, three at once: the three newest, launched 60, 30 and 0 s before.
  EXPECT_EQ(row, (std::vector<std::string>{"6:00", "6:30", "7:00"}));
}

TEST(MiningPanel, Mmss) {
  struct Case {
    base::Duration d;
    const char* want;
  };
  // Values round to the nearest second (89.5 s gives 1:30, 89.499 s gives 1:29). A negative
  // duration shows its size, with -0.5 s rounding away to 0:01. Minutes are never carried into
  // hours, and the two extreme durations give the same text.
  const Case cases[] = {
      {std::chrono::milliseconds(89'500), "1:30"},
      {std::chrono::milliseconds(89'499), "1:29"},
      {-seconds(61), "1:01"},
      {std::chrono::milliseconds(-500), "0:01"},
      {seconds(0), "0:00"},
      {minutes(60), "60:00"},
      {base::Duration::min(), "153722867:17"},
      {base::Duration::max(), "153722867:17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(mmss(c.d), c.want);
  }
}

// Starts from the real session, then adds a collection controller, a hold of 62 tons with 30
// limpets, two collectors, a nine-material prospect with a motherlode, and one more painite
// refinement.
TEST(MiningPanel, ProspectAndRefined) {
  auto s = ed::NewState();
  loadout(*s, 200, "int_dronecontrol_collection_size5_class3");
  realSession(*s);
  hold(*s, 62, 30);
  launchCollector(*s, 8 * 60 + 10);
  launchCollector(*s, 8 * 60 + 40);
  feed(*s, 9 * 60, "ProspectedAsteroid",
       R"("Materials":[ { "Name":"Painite", "Proportion":27.31 }, { "Name":"Alexandrite", "Name_Localised":"Alexandrite", "Proportion":12.05 }, { "Name":"Bromellite", "Proportion":8.4 }, { "Name":"Grandidierite", "Proportion":7.9 }, { "Name":"Monazite", "Proportion":6.2 }, { "Name":"Musgravite", "Proportion":5.0 }, { "Name":"Rhodplumsite", "Proportion":4.1 }, { "Name":"Serendibite", "Proportion":3.3 }, { "Name":"Benitoite", "Proportion":2.2 } ], )"
       R"("MotherlodeMaterial":"$LowTemperatureDiamond_name;", "MotherlodeMaterial_Localised":"Low Temperature Diamonds", )"
       R"("Content":"$AsteroidMaterialContent_High;", "Content_Localised":"Material Content: High", "Remaining":37.4)");
  feed(*s, 9 * 60 + 30, "MiningRefined", R"("Type":"$painite_name;", "Type_Localised":"Painite")");
  const DrawnPanel p = drawPanel(kPanelMining, *s, panelOptions(at(9 * 60 + 40)));
  const gfx::Fonts& f = testFonts();

  // The prospect line starts 46 units below the timer row, because collectors are out.
  double y = kTop + 44 + 46;
  const gfx::TextRun* line = findText(p.log, "HIGH CONTENT  ·  37% LEFT  ·  CORE LOW TEMPERATURE DIAMONDS");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(drawnAs(*line, line->Text, f.HudM, 17, gfx::ColorAccentSoft, 1.2, kX, y + 18));
  y += 30;
  // Shares are rounded to one decimal place (12.05 becomes 12.1%), in the prospect's own order.
  const char* shares[][2] = {{"27.3%", "Painite"},    {"12.1%", "Alexandrite"},
                             {"8.4%", "Bromellite"},  {"7.9%", "Grandidierite"},
                             {"6.2%", "Monazite"},    {"5.0%", "Musgravite"}};
  for (const auto& [share, label] : shares) {
    SCOPED_TRACE(label);
    // A row needs 30 units above kB - 70 = 382. Rows start at 182 and step by 32, so the sixth (at
    // 342) ends at 372 and fits, while a seventh would end at 404.
    ASSERT_LE(y + 30, kB - 70);
    const gfx::TextRun* pct = findText(p.log, share);
    ASSERT_NE(pct, nullptr);
    EXPECT_TRUE(drawnAs(*pct, share, f.CondB, 26, gfx::ColorCream, 0, kX + kW, y + 24, Align::Right));
    const gfx::TextRun* name = findText(p.log, label);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(drawnAs(*name, label, f.HudM, 20, gfx::ColorText, 0, kX, y + 23));
    y += 32;
  }
  EXPECT_GT(y + 30, kB - 70);
  EXPECT_EQ(findText(p.log, "Rhodplumsite"), nullptr) << "the list ends where the room does, uncounted";
  EXPECT_EQ(findText(p.log, "+ 3 MORE"), nullptr);

  const gfx::TextRun* refined = findText(p.log, "REFINED  PALLADIUM 2 T  ·  PAINITE 1 T");
  ASSERT_NE(refined, nullptr);
  // Refined tons are listed by type, palladium's 2 from the session and the new painite, with the
  // total of 3 drawn elsewhere.
  EXPECT_TRUE(drawnAs(*refined, refined->Text, f.HudM, 16, gfx::ColorBlue, 1, kX, kB - 8));
  EXPECT_NE(findText(p.log, "3 T REFINED"), nullptr);
  checkPicture(p.img, "vr-mining", "46581fdb60db5311");
}

TEST(MiningPanel, ProspectLines) {
  struct Case {
    const char* name;
    std::string members;
    std::vector<const char*> want;
  };
  const Case cases[] = {
      {"nothing but what is left",
       R"("Materials":[ ], "Content":"", "Content_Localised":"", "Remaining":37.4)",
       {"37% LEFT"}},
      {"a damaged remainder and share",
       R"("Materials":[ { "Name":"Painite", "Proportion":-5 } ], "Content":"$AsteroidMaterialContent_Low;", "Remaining":1e300)",
       {"LOW CONTENT  ·  100% LEFT", "0.0%", "Painite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    // No loadout and no session, so the first four texts are the panel's fixed ones and the
    // prospect's texts follow them.
    feed(*s, 0, "ProspectedAsteroid", c.members);
    const DrawnPanel p = drawPanel(kPanelMining, *s, panelOptions(at(10)));
    const std::vector<std::string> texts = textsOf(p.log);
    ASSERT_GE(texts.size(), 4 + c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(texts[4 + i], c.want[i]);
    // Nothing was refined, so nothing may follow the prospect's own texts. An empty content label
    // adds no prefix, 37.4 shows as 37%, a negative share shows as 0.0%, and an absurd remainder
    // holds at 100%.
    EXPECT_EQ(texts.size(), 4 + c.want.size()) << "nothing refined, no refined line";
  }
}

}  // namespace
}  // namespace ostrevane::ui
