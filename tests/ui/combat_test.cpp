/*
 * Tests for the combat panel, which shows the locked target with an XP verdict, the commander's
 * combat rank progress, massacre stacks and recent kills. Each test feeds sample or hand-built
 * journal lines into an ed::State and draws kPanelCombat at kNow. Positions are checked against
 * the content rectangle, the tab's bottom kT and the separator found in the draw log. Several
 * tests start from the hunting() scenario and feed more lines into the same state, so step order
 * matters. Between Progress checkpoints the panel estimates rank progress from the rate measured
 * per kill, capped short of the next rank.
 */
#include "ui/combat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/sample_lines.h"
#include "gfx/palette.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/frame.h"
#include "ui/panel_specs.h"
#include "test_support/concat.h"

namespace ostrevane::ui {
namespace {

using ed::sampleLine;

// Drawn a minute after the last target lock and two after the last kill in hunting().
const base::Time kNow = base::Time::FromUnix(1'750'452'000);  // 2025-06-20T20:40:00Z
constexpr gfx::Rect kContent{24, 18, 712, 434};
// The tab takes the first 44 units of the content, so the target block starts at kT.
constexpr double kT = 18 + 44;  // below the tab

// Wraps the given event fields into one journal line with a timestamp; the rest must start with
// its own fields, with no leading comma.
std::string at(const char* time, const std::string& rest) {
  return test::Concat(R"({ "timestamp":")", time, R"(", )", rest, " }");
}

// A Progress line; only Combat varies, the other ranks are fixed.
std::string progress(const char* time, int combat) {
  return at(time, test::Concat(R"("event":"Progress", "Combat":)", std::to_string(combat),
                               R"(, "Trade":40, "Explore":78, "Soldier":0, "Exobiologist":0, "Empire":3, "Federation":4, "CQC":0)"));
}

// A locked, fully scanned (stage 3) Cobra flown by a Dangerous, wanted pilot.
std::string cobraTargeted(const char* time) {
  return at(time,
            R"("event":"ShipTargeted", "TargetLocked":true, "Ship":"cobramkiii", "Ship_Localised":"Cobra Mk III", "ScanStage":3, "PilotName":"$npc_name_decorate:#name=Stuart McKay;", "PilotName_Localised":"Stuart McKay", "PilotRank":"Dangerous", "ShieldHealth":42.500000, "HullHealth":88.000000, "Faction":"Harma Silver Cartel", "LegalStatus":"Wanted", "Bounty":159544)");
}

// A Cobra kill paying the same bounty the lock reported.
std::string cobraKilled(const char* time) {
  return at(time,
            R"("event":"Bounty", "Rewards":[ { "Faction":"Kumo Council", "Reward":159544 } ], "Target":"cobramkiii", "Target_Localised":"Cobra Mk III", "TotalReward":159544, "VictimFaction":"Harma Silver Cartel")");
}

// A Master hunting Dangerous Cobras: progress 80 %, two full-weight kills, progress 84 %
// (2 % a kill), then a third kill since, a massacre stack and a Cobra locked and scanned.
std::unique_ptr<ed::State> hunting() {
  // Kills before the 80 % checkpoint: none. Between 80 and 84 there are two, the sample bounty and
  // the 20:30 Cobra, giving the 2 % rate. After 84 there is one, at 20:38.
  auto s = ed::NewState();
  feed(*s, {sampleLine("Rank.jsonl", 2), progress("2025-06-20T20:00:00Z", 80),
            cobraTargeted("2025-06-20T20:05:00Z"), sampleLine("Bounty.jsonl", 6),
            cobraKilled("2025-06-20T20:30:00Z"), progress("2025-06-20T20:35:00Z", 84),
            sampleLine("MissionAccepted.jsonl", 6), cobraTargeted("2025-06-20T20:36:00Z"),
            cobraKilled("2025-06-20T20:38:00Z"), cobraTargeted("2025-06-20T20:39:00Z")});
  return s;
}

// Every panel here is drawn at kNow unless a test gives its own clock.
DrawnPanel drawCombat(ed::State& s) { return drawPanel(kPanelCombat, s, panelOptions(kNow)); }

// The separator's y: the hairline across the content.
double separatorY(const gfx::DrawLog& log) {
  // The first horizontal line starting at the content's left edge. A missing one is reported as a
  // non-fatal failure and y = 0, so the test goes on.
  for (const gfx::ShapeRun& sh : log.Shapes) {
    if (sh.Kind == gfx::ShapeKind::HLine && sh.Area.X == kContent.X) return sh.Area.Y;
  }
  ADD_FAILURE() << "no separator";
  return 0;
}

// The verdict depends on how far the target's rank sits from the commander's. Ranks above 8 are
// treated as 8, so 10 against 8 is equal ranks. Two ranks below gives little XP and three gives
// none. A rank of -1 means unscanned.
TEST(Combat, VerdictFollowsTheRankGap) {
  struct Case {
    std::int64_t mine, theirs;
    const char* want;
    gfx::Color ink;
  };
  const Case cases[] = {
      {5, -1, "SCAN FOR RANK", gfx::ColorAccentDim},
      {5, 6, "FULL XP", gfx::ColorBlue},
      {5, 5, "HALF XP", gfx::ColorBlue},
      {10, 8, "HALF XP", gfx::ColorBlue},  // the commander counts as Elite
      {10, 6, "LITTLE XP", gfx::ColorAccentSoft},
      {10, 5, "NO XP AT YOUR RANK", gfx::ColorAccentDim},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mine) + " against " + std::to_string(c.theirs));
    const XPVerdict v = xpVerdict(c.mine, c.theirs);
    EXPECT_EQ(v.Text, c.want);
    EXPECT_EQ(v.Ink, c.ink);
  }
}

TEST(Combat, TargetBlockAndWhereTheSeparatorFalls) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* rankLine;  // null: no target
    gfx::Color rankInk;
    const char* chip;
    double separator;
  };
  // A scanned, clean target with no bounty: the rank line then has no credit part and is drawn in
  // cream, not red.
  const std::string clean =
      at("2024-01-29T17:46:27Z",
         R"("event":"ShipTargeted", "TargetLocked":true, "Ship":"federation_dropship_mkii", "ScanStage":3, "PilotName_Localised":"Ann", "PilotRank":"Expert", "ShieldHealth":100.0, "HullHealth":100.0, "LegalStatus":"Clean")");
  // The separator falls lower the more the target block shows: kT + 140 for a scanned target, kT +
  // 94 unscanned, and kT + 64 with no target.
  const Case cases[] = {
      {"scanned and wanted", {sampleLine("Rank.jsonl", 2), sampleLine("ShipTargeted.jsonl", 1)},
       "NOVICE  ·  WANTED  ·  81.5K CR", gfx::ColorRed, "NO XP AT YOUR RANK", kT + 140},
      {"not yet scanned", {sampleLine("ShipTargeted.jsonl", 2)}, "RANK UNKNOWN · SCAN IT",
       gfx::ColorCream, "SCAN FOR RANK", kT + 94},
      {"clean", {clean}, "EXPERT  ·  CLEAN", gfx::ColorCream, "FULL XP", kT + 140},
      {"no target", {}, nullptr, {}, nullptr, kT + 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    feed(*s, c.lines);
    const DrawnPanel p = drawCombat(*s);
    EXPECT_EQ(separatorY(p.log), c.separator);
    if (!c.rankLine) {
      EXPECT_TRUE(findText(p.log, "No target locked"));
      continue;
    }
    const gfx::TextRun* line = findText(p.log, c.rankLine);
    ASSERT_TRUE(line) << testing::PrintToString(textsOf(p.log));
    // The rank line is always at kT + 70; only its text and ink change.
    EXPECT_TRUE(drawnAs(*line, c.rankLine, testFonts().HudM, 20, c.rankInk, 1, kContent.X, kT + 70));
    const gfx::TextRun* chip = findText(p.log, c.chip);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->Ink, gfx::ColorInk);
    // The chip is right-aligned 22 units in from the content's right edge, with its text shifted
    // 11 units into its padding.
    EXPECT_DOUBLE_EQ(chip->X, kContent.X + kContent.W - 22 - chip->Width + 11);
  }

  auto s = ed::NewState();
  feed(*s, {sampleLine("ShipTargeted.jsonl", 1)});
  const DrawnPanel p = drawCombat(*s);
  // The sample's ship is shown by its name in capitals.
  EXPECT_TRUE(findText(p.log, "TYPE-6 TRANSPORTER"));
  const gfx::TextRun* shields = findText(p.log, "SHIELDS 0%");
  ASSERT_TRUE(shields);
  EXPECT_EQ(shields->Ink, gfx::ColorBlue);
  const gfx::TextRun* hull = findText(p.log, "HULL 100%");
  ASSERT_TRUE(hull);
  // Hull is the second of two columns: half the content width less a 24-unit gap, then the gap.
  EXPECT_DOUBLE_EQ(hull->X, kContent.X + 0.5 * (kContent.W - 24) + 24);
}

TEST(Combat, RankProgressWithTheGainSinceTheLastCheckpoint) {
  auto s = hunting();
  const DrawnPanel p = drawCombat(*s);
  // b is the top of the progress block: 8 units above the separator line, plus its 26-unit heading
  // space.
  const double b = separatorY(p.log) - 8 + 26;
  const gfx::TextRun* ladder = findText(p.log, "MASTER  TO  DANGEROUS");
  ASSERT_TRUE(ladder);
  EXPECT_TRUE(drawnAs(*ladder, "MASTER  TO  DANGEROUS", testFonts().HudM, 17, gfx::ColorAccentSoft,
                      1.4, kContent.X, b + 16));
  // The game reported 84 % and one kill since at 2 % a kill, so 86.0%. The rest, (100 - 86) / 2,
  // gives "ABOUT 7" kills.
  const gfx::TextRun* pct = findText(p.log, "86.0%");
  ASSERT_TRUE(pct) << testing::PrintToString(textsOf(p.log));
  EXPECT_EQ(pct->Ink, gfx::ColorCream);
  EXPECT_TRUE(findText(p.log, "ABOUT 7 HIGHER-RANKED KILLS TO GO"));
  const gfx::TextRun* kills = findText(p.log, "3 KILLS  ·  478.6K UNCLAIMED");
  ASSERT_TRUE(kills);
  EXPECT_EQ(kills->Y, b + 68 + 16);
  // The gauge at 84 % and the cream sliver of the 2 % gained after it.
  bool gauge = false, sliver = false;
  for (const gfx::ShapeRun& sh : p.log.Shapes) {
    // Only fills on the gauge's row count; the gauge shows the last reported figure and the
    // estimated gain after it shows as a separate fill.
    if (sh.Kind != gfx::ShapeKind::Fill || sh.Area.Y != b + 38) continue;
    if (sh.Ink == gfx::ColorAccent) {
      gauge = true;
      EXPECT_DOUBLE_EQ(sh.Area.W, 0.84 * kContent.W);
    }
    if (sh.Ink == gfx::ColorCream) {
      sliver = true;
      EXPECT_DOUBLE_EQ(sh.Area.X, kContent.X + 84 * kContent.W / 100);
      EXPECT_DOUBLE_EQ(sh.Area.W, 2 * kContent.W / 100);
    }
  }
  EXPECT_TRUE(gauge);
  EXPECT_TRUE(sliver);

  // Stack, then the kills newest first: the third kill earned 2 %.
  const gfx::TextRun* stack = findPrefix(p.log, "STACK  HERFJOTURR POSSE");
  ASSERT_TRUE(stack);
  // The stack line adds the massacre mission's kills left and its reward.
  EXPECT_EQ(stack->Text, "STACK  HERFJOTURR POSSE  ·  30 KILLS LEFT  ·  14.43M");
  EXPECT_EQ(stack->Ink, gfx::ColorCream);
  EXPECT_EQ(stack->Y, b + 68 + 36 + 21);
  std::vector<std::string> rows;
  for (const gfx::TextRun& t : p.log.Texts) {
    // Kill rows put their XP gain right-aligned in CondS; ship names in the same face are
    // left-aligned.
    if (t.Face == testFonts().CondS && t.Alignment == gfx::Align::Right) rows.push_back(t.Text);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"+2.000%"}))
      << "two rows fit: the newest kill earned 2 % at the checkpoints' rate; the one before "
         "came before the second checkpoint, with no rate to measure it by";
  checkPicture(p.img, "vr-combat-hunting", "46d4bfed48650fd2");
}

// The hunt's rate, 2 % a kill, was measured over two kills. The kills after it would take
// the estimate past the next rank; it stops short of it until the game's next line says
// where the commander stands.
TEST(Combat, TheEstimateStopsShortOfTheNextRank) {
  // Each step below feeds into this same state, so the kills add up from step to step.
  auto s = hunting();  // 84 % at the last checkpoint, one kill since
  int second = 0;
  // Each call makes n Cobra kills, one second apart, continuing from where the last call stopped.
  auto kills = [&](int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
      lines.push_back(cobraKilled(base::Sprintf("2025-06-20T20:40:%02dZ", second++).c_str()));
    }
    return lines;
  };
  struct Step {
    const char* name;
    std::vector<std::string> lines;
    const char* ladder;
    const char* percent;
    const char* toGo;  // null: no estimate
    double gained;     // the cream sliver's share of the gauge, in percent
  };
  // 6 more kills: 86 + 12 = 98 %, gain 14. One more would reach 100, so the figure holds at 99.9
  // with a gain of 15.9, and 10 more change nothing. At the 91 % checkpoint the rate is 7 % over
  // the 18 kills since 84, so 9 % left needs 23.1, rounded up to 24. After a promotion no estimate
  // shows.
  const Step steps[] = {
      {"six more kills", kills(6), "MASTER  TO  DANGEROUS", "98.0%", "ABOUT 1 HIGHER-RANKED KILLS TO GO", 14},
      {"one more would make 100 %", kills(1), "MASTER  TO  DANGEROUS", "99.9%",
       "ABOUT 1 HIGHER-RANKED KILLS TO GO", 15.9},
      {"and ten more", kills(10), "MASTER  TO  DANGEROUS", "99.9%", "ABOUT 1 HIGHER-RANKED KILLS TO GO", 15.9},
      {"the game's next progress", {progress("2025-06-20T20:41:00Z", 91)}, "MASTER  TO  DANGEROUS",
       "91.0%", "ABOUT 24 HIGHER-RANKED KILLS TO GO", 0},
      {"the promotion", {at("2025-06-20T20:42:00Z", R"("event":"Promotion", "Combat":6)")},
       "DANGEROUS  TO  DEADLY", "0.0%", nullptr, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    feed(*s, step.lines);
    const DrawnPanel p = drawCombat(*s);
    EXPECT_TRUE(findText(p.log, step.ladder)) << testing::PrintToString(textsOf(p.log));
    EXPECT_TRUE(findText(p.log, step.percent)) << testing::PrintToString(textsOf(p.log));
    if (step.toGo) {
      EXPECT_TRUE(findText(p.log, step.toGo)) << testing::PrintToString(textsOf(p.log));
    } else {
      EXPECT_FALSE(findPrefix(p.log, "ABOUT "));
    }
    double sliver = 0;
    for (const gfx::ShapeRun& sh : p.log.Shapes) {
      // The estimate's fill is the cream one 18 units tall; if none is drawn the gain reads as 0.
      if (sh.Kind == gfx::ShapeKind::Fill && sh.Ink == gfx::ColorCream && sh.Area.H == 18) sliver = sh.Area.W;
    }
    EXPECT_NEAR(sliver, step.gained * kContent.W / 100, 1e-9);
  }
}

// With no rank recorded there is no progress block, so the kill line moves up to 34 below the
// separator.
TEST(Combat, WithoutACombatRankTheProgressBlockIsLeftOut) {
  auto s = ed::NewState();
  feed(*s, {sampleLine("ShipTargeted.jsonl", 2)});
  const DrawnPanel p = drawCombat(*s);
  const gfx::TextRun* kills = findText(p.log, "0 KILLS  ·  0 UNCLAIMED");
  ASSERT_TRUE(kills);
  EXPECT_EQ(kills->Y, separatorY(p.log) + 34);
  EXPECT_FALSE(findPrefix(p.log, "HARMLESS"));
}

// At the top of the ladder the heading names that rank alone, not the one after it.
TEST(Combat, TopRankHasNoNextRank) {
  auto s = ed::NewState();
  feed(*s, {sampleLine("Rank.jsonl", 1), sampleLine("Progress.jsonl", 1)});
  const DrawnPanel p = drawCombat(*s);
  EXPECT_TRUE(findText(p.log, "ELITE V"));
  EXPECT_FALSE(findPrefix(p.log, "ELITE V  TO"));
  EXPECT_TRUE(findText(p.log, "100.0%"));
}

// Four of the six kills fit, newest first. A kill whose rank is unknown shows "?" in the dimmed
// ink at 42 % of the content's width.
TEST(Combat, KillRowsNewestFirst) {
  // The six real bounties of the samples, with nothing targeted and no rank on record.
  auto s = ed::NewState();
  feed(*s, ed::sampleLines("Bounty.jsonl"));
  ASSERT_EQ(s->Combat.Log.size(), 6u);
  const DrawnPanel p = drawCombat(*s);
  std::vector<std::string> ships;
  for (const gfx::TextRun& t : p.log.Texts) {
    if (t.Face == testFonts().CondS && t.Alignment == gfx::Align::Left) ships.push_back(t.Text);
  }
  EXPECT_EQ(ships, (std::vector<std::string>{"Cobra Mk III", "Asp Explorer", "Commando", "Scout"}));
  const gfx::TextRun* unknown = findText(p.log, "?");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->Ink, gfx::ColorAccentDim);
  EXPECT_EQ(unknown->X, kContent.X + 0.42 * kContent.W);
  // None of these kills has a measured gain, so no row shows a "+" figure.
  EXPECT_FALSE(findPrefix(p.log, "+")) << "no progress recorded for any of them";
  // With no commander rank on record, no kill row gets a verdict either.
  EXPECT_FALSE(findText(p.log, "NO XP"));

  // In the hunt the newest kill earned full progress: its rank is cream.
  auto hunt = hunting();
  const DrawnPanel hunted = drawCombat(*hunt);
  const gfx::TextRun* full = findText(hunted.log, "DANGEROUS");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->Ink, gfx::ColorCream);

  // A stack with no kills left is blue and says to hand in.
  for (auto& [id, m] : hunt->missions) m->Kills = m->Need;
  const DrawnPanel handIn = drawCombat(*hunt);
  const gfx::TextRun* done = findPrefix(handIn.log, "STACK  HERFJOTURR POSSE  ·  DONE");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Text, "STACK  HERFJOTURR POSSE  ·  DONE, HAND IN 14.43M");
  EXPECT_EQ(done->Ink, gfx::ColorBlue);
}

// The ships added since the name table was first written, targeted and killed by lines that
// give only the game's internal name (an unscanned target, a bounty without a shown name).
TEST(Combat, NewShipsByTheirNames) {
  struct Case {
    const char* ship;
    const char* shown;
  };
  const Case cases[] = {
      {"explorer_nx", "Caspian Explorer"},
      {"smallcombat01_nx", "Kestrel Mk II"},
      {"mediumtransport01", "Lynx Highliner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ship);
    auto s = ed::NewState();
    // The bounty and the unscanned lock give only the internal ship key; both must map to the
    // shown name.
    feed(*s, {at("2025-06-20T20:38:00Z", test::Concat(R"("event":"Bounty", "Rewards":[ { "Faction":"Kumo Council", "Reward":20000 } ], "Target":")",
                                                      c.ship, R"(", "TotalReward":20000, "VictimFaction":"Harma Silver Cartel")")),
              at("2025-06-20T20:39:00Z", test::Concat(R"("event":"ShipTargeted", "TargetLocked":true, "Ship":")", c.ship,
                                                      R"(", "ScanStage":0)"))});
    const DrawnPanel p = drawCombat(*s);
    // The target block shows the name in capitals; the kill row, in CondS, keeps its case.
    EXPECT_TRUE(findText(p.log, base::ToUpper(c.shown))) << "the target";
    const gfx::TextRun* kill = findText(p.log, c.shown);
    ASSERT_TRUE(kill) << testing::PrintToString(textsOf(p.log));
    EXPECT_EQ(kill->Face, testFonts().CondS);
  }
}

// A real fight on foot: the game named every one of these kills by its own key; each is
// shown by the name the game gives its kind.
TEST(Combat, KillsOnFootShowTheirNamesNotTheGamesKeys) {
  auto s = ed::NewState();
  // Up to the sixth kill, at 18:01:43.
  ed::applyJournalLines(*s, "Journal.2023-04-28T181946.01.log", 1, 781);
  ASSERT_EQ(s->Combat.Log.size(), 6u);
  const DrawnPanel p = drawPanel(kPanelCombat, *s, panelOptions(base::Time::FromUnix(1'682'705'100)));
  std::vector<std::string> ships;
  for (const gfx::TextRun& t : p.log.Texts) {
    if (t.Face == testFonts().CondS && t.Alignment == gfx::Align::Left) ships.push_back(t.Text);
  }
  EXPECT_EQ(ships, (std::vector<std::string>{"Sharpshooter", "Commando", "Striker", "Scout"}));
  // Raw game keys begin with '$', so no drawn text may start with one.
  for (const std::string& text : textsOf(p.log)) EXPECT_FALSE(text.starts_with('$')) << text;
  checkPicture(p.img, "vr-combat-on-foot", "29268950b938f9b5");
}

// A large estimated gain stops short of the next rank and its sliver stays on the gauge;
// corrupt figures elsewhere stay inside the content as well.
TEST(Combat, CorruptFiguresStayInsideTheGauges) {
  auto s = hunting();
  // Forty more kills at 2 % from 84 % would estimate far past 100.
  for (int i = 0; i < 40; ++i) feed(*s, {cobraKilled("2025-06-20T20:39:40Z")});
  // Out-of-range and NaN gauge values, a maximal bounty and bond total, and a huge XP on the
  // newest kill, all set straight into the state.
  s->Target->Shield = 1e300;
  s->Target->Hull = std::nan("");
  s->Combat.UnclaimedBounty = std::numeric_limits<std::int64_t>::max();
  s->Combat.UnclaimedBonds = std::numeric_limits<std::int64_t>::max();
  s->Combat.Log.back().XP = 1e300;
  const DrawnPanel p = drawCombat(*s);
  // 84 % plus 41 kills at 2 % would be 166 %, so the figure is held at 99.9%.
  EXPECT_TRUE(findText(p.log, "99.9%")) << "84 % and 41 kills at 2 % since";
  EXPECT_TRUE(drawnInside(p.log, kContent));
  for (const gfx::ShapeRun& sh : p.log.Shapes) {
    if (sh.Ink == gfx::ColorCream && sh.Kind == gfx::ShapeKind::Fill && sh.Area.H == 18) {
      EXPECT_LE(sh.Area.X + sh.Area.W, kContent.X + kContent.W);
    }
  }
  // 3 + 40 = 43 kills. The unclaimed figure is INT64_MAX in billions, so the sum of the two
  // maximal totals is held at the limit rather than wrapping.
  EXPECT_TRUE(findText(p.log, "43 KILLS  ·  9223372036.85B UNCLAIMED"));
}

}  // namespace
}  // namespace ostrevane::ui
