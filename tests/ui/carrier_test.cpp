/*
 * Checks the fleet carrier panel. carrierState builds the commander's carrier from a status report
 * and a location line. Helpers feed carrier jump requests (jumpTo), tritium deposits (tritium) and
 * the commander's own hyperspace jumps (jumpHere), all at seconds on the test clock. Each test
 * draws kPanelCarrier and checks the drawing log: name, distance, booked jump, tritium gauge,
 * balance, and the materials at cap laid out under a divider. Later tests cover a missing name or
 * position, a carrier bought before its first report, and a squadron carrier that must not replace
 * the commander's own.
 */
#include "ui/carrier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "ed/materials.h"
#include "ed/state.h"
#include "gfx/palette.h"
#include "panel_log.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_specs.h"
#include "test_support/concat.h"

namespace ostrevane::ui {
namespace {

using ed::testing::clockAt;
using ed::testing::feed;
using gfx::Align;
using std::chrono::seconds;

// The content rectangle of the 470-unit frame, and where the tab ends.
constexpr double kX = 24, kW = 712, kB = 18 + 434, kTop = 62;

constexpr const char* kCarrierID = "3707956480";  // "DEWINDJI'S CALL", VHJ-9KY

// The commander's carrier from real lines: its status report and its place.
std::unique_ptr<ed::State> carrierState() {
  auto s = ed::NewState();
  EXPECT_TRUE(ed::ApplyLine(*s, ed::sampleLine("CarrierStats.jsonl", 6)));
  EXPECT_TRUE(ed::ApplyLine(*s, ed::sampleLine("CarrierLocation.jsonl", 2)));
  return s;
}

void jumpTo(ed::State& s, int64_t at, std::string_view system, int64_t departure) {
  // The departure time comes from the same test clock as panelOptions, so the panel can compare it
  // with its current time.
  feed(s, at, "CarrierJumpRequest",
       std::string("\"CarrierType\":\"FleetCarrier\", \"CarrierID\":") + kCarrierID +
           ", \"SystemName\":\"" + std::string(system) +
           "\", \"SystemAddress\":4756709905082, \"DepartureTime\":\"" +
           base::FormatRfc3339(clockAt(departure)) + "\"");
}

void tritium(ed::State& s, int64_t at, int64_t total) {
  // Amount stays 1 while Total varies. TritiumGauge expects the tank text to match Total.
  feed(s, at, "CarrierDepositFuel",
       test::Concat("\"CarrierID\":", kCarrierID, ", \"Amount\":1, \"Total\":", std::to_string(total)));
}

void jumpHere(ed::State& s, int64_t at, std::string_view system, std::string_view pos) {
  // Adding `at` to 1000 gives each jump a distinct system address.
  feed(s, at, "FSDJump",
       "\"StarSystem\":\"" + std::string(system) + "\", \"SystemAddress\":" +
           std::to_string(1000 + at) + ", \"StarPos\":" + std::string(pos));
}

TEST(CarrierPanel, NameWhereAndTritium) {
  auto s = carrierState();
  // This materials line supplies the counts and caps for the grid below the divider.
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("Materials.jsonl", 2)));
  // Dewindji is where the carrier is, so this jump gives the carrier's position. The next jump
  // ends 153.5 − 30 = 123.5 ly away from it.
  jumpHere(*s, 0, "Dewindji", "[10,20,30]");
  jumpHere(*s, 60, "Shinrarta Dezhra", "[10,20,153.5]");
  const DrawnPanel p = drawPanel(kPanelCarrier, *s, panelOptions(clockAt(120)));
  const gfx::Fonts& f = testFonts();

  const gfx::TextRun* note = findText(p.log, "VHJ-9KY");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Alignment, Align::Right);
  const gfx::TextRun* name = findText(p.log, "DEWINDJI'S CALL");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(drawnAs(*name, name->Text, f.CondB, 34, gfx::ColorText, 0, kX, kTop + 32));
  const gfx::TextRun* far = findText(p.log, "124 LY");
  ASSERT_NE(far, nullptr) << "123.5 ly rounds away from zero";
  EXPECT_TRUE(drawnAs(*far, "124 LY", f.CondB, 30, gfx::ColorCream, 0, kX + kW, kTop + 72,
                      Align::Right));
  const gfx::TextRun* where = findText(p.log, "DEWINDJI");
  ASSERT_NE(where, nullptr);
  EXPECT_TRUE(drawnAs(*where, "DEWINDJI", f.HudM, 19, gfx::ColorAccentSoft, 1, kX, kTop + 68));

  // a is 148, so the tank text is expected at 164 and the bar at 174.
  const double a = kTop + 86;  // no jump booked
  const gfx::TextRun* tank = findText(p.log, "TRITIUM 894 / 1,000 T");
  ASSERT_NE(tank, nullptr);
  EXPECT_TRUE(drawnAs(*tank, tank->Text, f.HudM, 17, gfx::ColorAccentSoft, 1.2, kX, a + 16));
  const gfx::TextRun* balance = findText(p.log, "BALANCE 2.93B");
  ASSERT_NE(balance, nullptr);
  EXPECT_TRUE(drawnAs(*balance, balance->Text, f.HudM, 17, gfx::ColorAccentSoft, 1.2, kX + kW,
                      a + 16, Align::Right));
  const auto bar = shapesAt(p.log, gfx::ShapeKind::Fill, a + 26);
  ASSERT_EQ(bar.size(), 1u);
  // 894 of 1,000 t gives 712 × 0.894 = 636.528 units of fill.
  EXPECT_DOUBLE_EQ(bar[0]->Area.W, kW * 0.894);
  EXPECT_EQ(bar[0]->Ink, gfx::ColorAccent);

  // Below the divider, the full materials two by two, while rows fit above the bottom.
  const double divider = a + 58;
  bool drawn = false;
  for (const gfx::ShapeRun& r : p.log.Shapes)
    drawn |= r.Kind == gfx::ShapeKind::HLine && r.Area.Y == divider && r.Area.X == kX &&
             r.Area.W == kW && r.Ink == lerpA(gfx::ColorAccent, 0.4);
  EXPECT_TRUE(drawn) << "the divider";
  std::vector<std::string> full;
  for (const ed::Material& m : ed::Materials(*s))
    if (m.Cap > 0 && m.Count >= m.Cap) full.push_back(m.Label);
  // More than 14 full materials guarantees that some rows are cut at the bottom.
  ASSERT_GT(full.size(), 14u);
  ASSERT_NE(findText(p.log, "MATERIALS AT CAP  ·  " + std::to_string(full.size())), nullptr);
  // The columns are (712 − 20) / 2 = 346 wide, and the right one starts at 24 + 20 + 346 = 390.
  // Row 0 starts at 206 + 44 = 250.
  const double column = (kW - 20) * 0.5, g0 = divider + 14 + 30;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    SCOPED_TRACE(full[i]);
    const gfx::TextRun* cell = findText(p.log, full[i]);
    const double g = g0 + 28 * double(i / 2);
    // A row is drawn only if it ends by 452. Rows 0 to 6 end at 278 to 446, but row 7 would end at
    // 474.
    if (g + 28 > kB) {
      EXPECT_EQ(cell, nullptr);
      continue;
    }
    ++shown;
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(drawnAs(*cell, full[i], f.HudM, 17, gfx::ColorCream, 0.2,
                        i % 2 ? kX + 20 + column : kX, g + 18));
  }
  // Seven rows of two.
  EXPECT_EQ(shown, 14u);
  checkPicture(p.img, "vr-carrier", "772fe5bae074d7f4");
}

TEST(CarrierPanel, TritiumGauge) {
  struct Case {
    int64_t tons;
    const char* text;
    gfx::Color ink;
    double fill;
  };
  // 134 t is still red while 135 t turns accent. 1500 t prints as is, but the bar stops at full
  // width. 0 t draws a bar of zero width.
  const Case cases[] = {
      {134, "TRITIUM 134 / 1,000 T", gfx::ColorRed, 0.134},
      {135, "TRITIUM 135 / 1,000 T", gfx::ColorAccent, 0.135},
      {1000, "TRITIUM 1000 / 1,000 T", gfx::ColorAccent, 1},
      {1500, "TRITIUM 1500 / 1,000 T", gfx::ColorAccent, 1},
      {0, "TRITIUM 0 / 1,000 T", gfx::ColorRed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto s = carrierState();
    tritium(*s, 0, c.tons);
    const DrawnPanel p = drawPanel(kPanelCarrier, *s, panelOptions(clockAt(60)));
    const gfx::TextRun* tank = findText(p.log, c.text);
    ASSERT_NE(tank, nullptr);
    // The gauge sits 10 below the tank text (a + 26 against a + 16).
    const auto bar = shapesAt(p.log, gfx::ShapeKind::Fill, tank->Y + 10);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0]->Ink, c.ink);
    EXPECT_DOUBLE_EQ(bar[0]->Area.W, kW * c.fill);
  }
}

TEST(CarrierPanel, BookedJump) {
  struct Case {
    const char* name;
    int64_t now;  // the jump departs at second 930
    const char* text;  // null: no jump shown
  };
  // With departure at 930: 30 s ahead rounds up to 1 MIN, and 61 s ahead to 2 MIN. From 930 to
  // 1229 the text reads JUMPING. At 1230, 300 s after departure, the jump is gone.
  const Case cases[] = {
      {"30 seconds ahead", 900, "JUMP TO HEMANG  ·  IN 1 MIN"},
      {"a minute and a second ahead", 869, "JUMP TO HEMANG  ·  IN 2 MIN"},
      {"departing now", 930, "JUMP TO HEMANG  ·  JUMPING"},
      {"departed, still under way", 1229, "JUMP TO HEMANG  ·  JUMPING"},
      {"arrived", 1230, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = carrierState();
    jumpTo(*s, 0, "Hemang", 930);
    const DrawnPanel p = drawPanel(kPanelCarrier, *s, panelOptions(clockAt(c.now)));
    const double a = kTop + 86;
    if (c.text == nullptr) {
      // With no jump booked, no fill starts at a.
      EXPECT_TRUE(shapesAt(p.log, gfx::ShapeKind::Fill, a).empty());
      EXPECT_NE(findText(p.log, "TRITIUM 894 / 1,000 T"), nullptr);
      continue;
    }
    const gfx::TextRun* jump = findText(p.log, c.text);
    ASSERT_NE(jump, nullptr);
    EXPECT_TRUE(drawnAs(*jump, c.text, testFonts().HudM, 18, gfx::ColorBlue, 1, kX + 14, a + 24));
    const auto box = shapesAt(p.log, gfx::ShapeKind::Fill, a);
    // Two fills: a blue-tinted box across the content, and a 4-unit stripe on its left edge.
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0]->Area, (gfx::Rect{kX, a, kW, 34}));
    EXPECT_EQ(box[0]->Ink, lerpA(gfx::ColorBlue, 0.18));
    EXPECT_EQ(box[1]->Area, (gfx::Rect{kX, a, 4, 34}));
    const gfx::TextRun* tank = findText(p.log, "TRITIUM 894 / 1,000 T");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->Y, a + 44 + 16) << "the tritium moves down under the jump";
  }
}

TEST(CarrierPanel, MinutesUntil) {
  const base::Time now = clockAt(0);
  struct Case {
    const char* name;
    base::Time departure;
    int64_t want;
  };
  // Whole minutes rounded up: exactly 60 s gives 1, and a nanosecond more gives 2. A time that has
  // passed gives 0. 153'722'868 equals (2^63 − 1) nanoseconds in minutes, rounded up.
  const Case cases[] = {
      {"30 seconds", now.Add(seconds(30)), 1},
      {"a minute exactly", now.Add(seconds(60)), 1},
      {"a minute and a nanosecond", now.Add(seconds(60) + std::chrono::nanoseconds(1)), 2},
      {"passed", now.Add(-seconds(5)), 0},
      {"a corrupt year holds at the clock's range", base::Time::FromUnix(253'402'300'799),
       153'722'868},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(minutesUntil(c.departure, now), c.want);
  }
}

TEST(CarrierPanel, NameAndDistanceFallbacks) {
  struct Case {
    const char* name;
    std::string statsName;
    std::vector<std::pair<const char*, const char*>> jumps;  // system, position
    const char* wantName;
    const char* wantDistance;  // null: none
  };
  const Case cases[] = {
      {"a blank name shows the call sign", "   ", {}, "VHJ-9KY", nullptr},
      {"names are upper case and trimmed", " Dewindji's Call ", {}, "DEWINDJI'S CALL", nullptr},
      {"in the carrier's system, whatever the case",
       "Call",
       {{"DEWINDJI", "[10,20,30]"}},
       "CALL",
       "HERE"},
      {"the carrier's position not known", "Call", {{"Sol", "[0.5,0,0]"}}, "CALL", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    std::string stats = ed::sampleLine("CarrierStats.jsonl", 6);
    const std::string from = "\"Name\":\"DEWINDJI'S CALL\"";
    ASSERT_NE(stats.find(from), std::string::npos);
    // The stats line is edited in place so only the carrier's name differs per case.
    stats.replace(stats.find(from), from.size(), "\"Name\":\"" + c.statsName + "\"");
    ASSERT_TRUE(ed::ApplyLine(*s, stats));
    ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("CarrierLocation.jsonl", 2)));
    int64_t at = 0;
    // Jumps are 60 s apart. The case in the carrier's system spells it in capitals and must still
    // read HERE.
    for (const auto& [system, pos] : c.jumps) jumpHere(*s, at += 60, system, pos);
    const DrawnPanel p = drawPanel(kPanelCarrier, *s, panelOptions(clockAt(600)));
    const gfx::TextRun *name = nullptr, *distance = nullptr;
    for (const gfx::TextRun& t : p.log.Texts) {
      // The name and the distance are found by their rows, at 94 and 134, whatever their text.
      if (t.Y == kTop + 32) name = &t;
      if (t.Y == kTop + 72) distance = &t;
    }
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text, c.wantName);
    if (c.wantDistance == nullptr) {
      EXPECT_EQ(distance, nullptr);
      continue;
    }
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->Text, c.wantDistance);
  }
}

TEST(CarrierPanel, WithoutACarrierOrMaterials) {
  auto s = ed::NewState();
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("Materials.jsonl", 6)));  // nothing held
  const DrawnPanel p = drawPanel(kPanelCarrier, *s, panelOptions(clockAt(0)));
  EXPECT_EQ(p.img.Height, int(470 * 1.4)) << "never shortened";
  // With no carrier, the panel shows only the hint and the materials section, and the heading
  // reads 0.
  EXPECT_EQ(textsOf(p.log),
            (std::vector<std::string>{"CARRIER", "Open carrier management once",
                                           "MATERIALS AT CAP  ·  0",
                                           "NOTHING FULL: PICK UP WHAT YOU LIKE"}));
  const gfx::TextRun* hint = findText(p.log, "Open carrier management once");
  EXPECT_TRUE(drawnAs(*hint, hint->Text, testFonts().HudM, 22, gfx::ColorAccentDim, 0, kX,
                      kTop + 26));
  // The divider sits at kTop + 60 here, so the heading is at 152 and the message at 182.
  EXPECT_EQ(findText(p.log, "MATERIALS AT CAP  ·  0")->Y, kTop + 60 + 14 + 16);
  EXPECT_EQ(findText(p.log, "NOTHING FULL: PICK UP WHAT YOU LIKE")->Y, kTop + 60 + 14 + 46);
  checkPicture(p.img, "vr-carrier-none", "c9286f1d128eb29c");

  // Before the game has listed the materials, nothing follows the divider.
  auto fresh = carrierState();
  const DrawnPanel q = drawPanel(kPanelCarrier, *fresh, panelOptions(clockAt(0)));
  // With no materials line, the divider is the last shape and the balance the last text.
  EXPECT_EQ(q.log.Texts.back().Text, "BALANCE 2.93B");
  EXPECT_EQ(q.log.Shapes.back().Kind, gfx::ShapeKind::HLine);
}

// A carrier as the commander reads it after its purchase, before its first status report,
// and its balance after a deposit and a withdrawal.
TEST(CarrierPanel, APurchaseADepositAndAWithdrawal) {
  const std::string bought = "3714348544";  // JFZ-93T, bought in Napia
  // Swaps the first occurrence, after checking that it is there.
  auto replaced = [](std::string line, std::string_view from, std::string_view to) {
    EXPECT_NE(line.find(from), std::string::npos) << from;
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  const std::string deposit =
      R"({ "timestamp":"2025-11-28T07:54:00Z", "event":"CarrierBankTransfer", "CarrierID":3714348544, "CarrierType":"FleetCarrier", "Deposit":500000, "PlayerBalance":502669479, "CarrierBalance":1017481 })";
  std::string report = ed::sampleLine("CarrierStats.jsonl", 6);
  report = replaced(report, kCarrierID, bought);
  report = replaced(report, "VHJ-9KY", "JFZ-93T");
  // The report carries the bought carrier's ID, its call sign and a small balance.
  report = replaced(report, "\"CarrierBalance\":2928401437", "\"CarrierBalance\":517481");

  auto s = ed::NewState();
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("Materials.jsonl", 6)));  // nothing held
  jumpHere(*s, 0, "Napia", "[10,20,30]");
  // The purchase and its location, but no status report yet.
  ui::feed(*s, {R"({ "timestamp":"2025-11-26T19:22:42Z", "event":"CarrierBuy", "CarrierType":"FleetCarrier", "CarrierID":3714348544, "BoughtAtMarket":3225023488, "Location":"Napia", "SystemAddress":11667412559297, "Price":5000000000, "Variant":"CarrierDockB", "Callsign":"JFZ-93T" })",
                R"({ "timestamp":"2025-11-26T19:22:42Z", "event":"CarrierLocation", "CarrierType":"FleetCarrier", "CarrierID":3714348544, "StarSystem":"Napia", "SystemAddress":11667412559297, "BodyID":0 })"});
  const DrawnPanel first = drawPanel(kPanelCarrier, *s, panelOptions(clockAt(60)));
  // The call sign appears on the tab and again in place of the unknown name. HERE shows because
  // the commander jumped into Napia.
  EXPECT_EQ(textsOf(first.log),
            (std::vector<std::string>{"CARRIER", "JFZ-93T", "JFZ-93T", "HERE", "NAPIA", "MATERIALS AT CAP  ·  0",
                                      "NOTHING FULL: PICK UP WHAT YOU LIKE"}))
      << "the call sign and where it is; no tank or balance before they are reported";
  // The heading at kTop + 116 shows the divider directly under the name block, at kTop + 86.
  EXPECT_EQ(findText(first.log, "MATERIALS AT CAP  ·  0")->Y, kTop + 86 + 14 + 16) << "no gap above the divider";

  struct Step {
    const char* name;
    std::string line;
    const char* balance;
  };
  // The balance follows the CarrierBalance of each line: 517481 shows as 517.5K, 1017481 as 1.02M,
  // and 767481 as 767.5K.
  const Step steps[] = {
      {"its first status report", report, "BALANCE 517.5K"},
      {"a deposit", deposit, "BALANCE 1.02M"},
      {"a withdrawal", replaced(replaced(deposit, "\"Deposit\":500000", "\"Withdraw\":250000"), "1017481", "767481"),
       "BALANCE 767.5K"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(ed::ApplyLine(*s, step.line));
    const DrawnPanel p = drawPanel(kPanelCarrier, *s, panelOptions(clockAt(60)));
    EXPECT_TRUE(findText(p.log, step.balance));
    // The tank from the report stays through the transfers.
    EXPECT_TRUE(findText(p.log, "TRITIUM 894 / 1,000 T"));
    EXPECT_TRUE(findText(p.log, "NAPIA"));
  }
}

// A squadron member's log-in reports the squadron's carrier after the own one, and opening its
// management reports its status: the panel goes on showing the commander's own carrier as
// before, and a commander with only a squadron carrier sees the panel of no carrier.
TEST(CarrierPanel, TheSquadronsCarrierIsNotShown) {
  const std::vector<std::string> squadron = {
      R"({ "timestamp":"2026-06-28T11:12:02Z", "event":"CarrierLocation", "CarrierType":"SquadronCarrier", "CarrierID":3713242624, "StarSystem":"LHS 5333", "SystemAddress":1183364158186, "BodyID":1 })",
      ed::sampleLine("CarrierStats.jsonl", 5)};
  const VROptions o = panelOptions(clockAt(0));

  auto own = carrierState();
  const DrawnPanel before = drawPanel(kPanelCarrier, *own, o);
  ui::feed(*own, squadron);
  const DrawnPanel after = drawPanel(kPanelCarrier, *own, o);
  for (const char* text : {"DEWINDJI'S CALL", "VHJ-9KY", "DEWINDJI", "TRITIUM 894 / 1,000 T"}) {
    EXPECT_TRUE(findText(after.log, text)) << text;
  }
  for (const char* text : {"THE HIGHWAYMAN", "MERC", "LHS 5333", "TRITIUM 857 / 1,000 T"}) {
    EXPECT_FALSE(findText(after.log, text)) << text;
  }
  // The same picture hash shows the squadron lines changed nothing drawn.
  EXPECT_EQ(pictureHash(after.img), pictureHash(before.img));

  auto none = ed::NewState();
  const DrawnPanel empty = drawPanel(kPanelCarrier, *none, o);
  ui::feed(*none, squadron);
  const DrawnPanel squadronOnly = drawPanel(kPanelCarrier, *none, o);
  EXPECT_TRUE(findText(squadronOnly.log, "Open carrier management once"));
  // A commander with only a squadron carrier gets the same picture as one with no carrier.
  EXPECT_EQ(pictureHash(squadronOnly.img), pictureHash(empty.img));
}

}  // namespace
}  // namespace ostrevane::ui
