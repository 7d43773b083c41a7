/*
 * Checks the automatic VR panel. evening() builds one shared scenario from journal lines and
 * status snapshots through ed::NewState, feed and ed::ApplyStatus. drawAuto renders kPanelAuto for
 * a chosen context, manual flag and time. The first test fixes the context by hand and checks the
 * title and the tab note. The second lets VRAutoContext choose the context while further lines
 * arrive on the same state, so its steps rely on their order.
 */
#include "ui/auto_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ed/sample_lines.h"
#include "ed/status.h"
#include "gfx/palette.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/frame.h"
#include "ui/panel_specs.h"

namespace ostrevane::ui {
namespace {

using ed::sampleLine;

// A busy evening in real lines: on foot on Tosia LT-O b33-0 B 1 with two samples of Tussock
// Propagito, then back aboard a Cobra fight, then docked at Jameson Memorial to trade.
std::unique_ptr<ed::State> evening() {
  auto s = ed::NewState();
  feed(*s, {sampleLine("LoadGame.jsonl", 1), sampleLine("Rank.jsonl", 2),
            sampleLine("Progress.jsonl", 2),
            R"({ "timestamp":"2023-01-10T13:30:00Z", "event":"FSDJump", "StarSystem":"Tosia LT-O b33-0", "SystemAddress":161464019233, "StarPos":[-37923.5,-25.1,43310.0], "JumpDist":21.3, "FuelUsed":2.4, "FuelLevel":27.6 })",
            sampleLine("SAASignalsFound.jsonl", 1), sampleLine("Scan.jsonl", 3),
            sampleLine("SAAScanComplete.jsonl", 1)});
  // The ApplyStatus result is asserted because the later sample lines and the distance need the
  // commander placed on B 1 with the body's radius.
  EXPECT_TRUE(ed::ApplyStatus(*s, R"({ "timestamp":"2023-01-10T13:58:00Z", "event":"Status", "Flags":2097152, "Latitude":10.0, "Longitude":20.0, "BodyName":"Tosia LT-O b33-0 B 1", "PlanetRadius":554792.6875 })"));
  feed(*s, {sampleLine("ScanOrganic.jsonl", 1), sampleLine("ScanOrganic.jsonl", 2)});
  // A second snapshot 0.02° of latitude away moves the commander off the spot where both samples
  // were taken, so the sampling view has a distance to show.
  EXPECT_TRUE(ed::ApplyStatus(*s, R"({ "timestamp":"2023-01-10T14:01:00Z", "event":"Status", "Flags":2097152, "Latitude":10.02, "Longitude":20.0, "BodyName":"Tosia LT-O b33-0 B 1", "PlanetRadius":554792.6875 })"));
  return s;
}

// The combat and docked steps below are drawn 230 seconds after this instant (1'673'359'530 −
// 1'673'359'300).
const base::Time kEvening = base::Time::FromUnix(1'673'359'300);  // 2023-01-10T14:01:40Z

DrawnPanel drawAuto(ed::State& s, int context, bool manual = false,
                    base::Time now = kEvening) {
  // panelOptions supplies the defaults for the instant. Only Manual is overridden, and the tests
  // expect it to switch the tab note between AUTO and MANUAL.
  VROptions o = panelOptions(now);
  o.Manual = manual;
  return drawPanel(kPanelAuto, s, o, context);
}

TEST(AutoPanel, ContextPicksTheViewAndTheTabNote) {
  struct Case {
    const char* name;
    int context;
    bool manual;
    const char* title;
    const char* note;  // null: no note
  };
  const Case cases[] = {
      {"exploration while sampling", kContextExploration, false, "EXOBIOLOGY", "1.00M CR"},
      {"combat", kContextCombat, false, "TARGET", "AUTO"},
      {"trade chosen by hand", kContextTrade, true, "TRADE", "MANUAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = evening();
    const DrawnPanel p = drawAuto(*s, c.context, c.manual);
    // 658 is 470 × 1.4, the same frame height the carrier panel keeps.
    EXPECT_EQ(p.img.Width, 1064);
    EXPECT_EQ(p.img.Height, 658);
    ASSERT_FALSE(p.log.Texts.empty());
    EXPECT_EQ(p.log.Texts[0].Text, c.title);
    const gfx::TextRun* note = findText(p.log, c.note);
    ASSERT_TRUE(note);
    // 736 is the content's left edge 24 plus its width 712, so the note is anchored at the right
    // edge. 40 is the content top 18 plus 22.
    EXPECT_EQ(note->X, 24 + 712) << "right-aligned on the tab";
    EXPECT_EQ(note->Y, 18 + 22);
    // Only one of the two labels is ever drawn for a given manual flag.
    EXPECT_FALSE(findText(p.log, c.manual ? "AUTO" : "MANUAL"));
  }
  // Done sampling, exploration is the survey, with the note.
  auto s = evening();
  // The third sample completes the analysis, so the sampling view ends and exploration falls back
  // to the survey.
  feed(*s, {sampleLine("ScanOrganic.jsonl", 3)});
  const DrawnPanel survey = drawAuto(*s, kContextExploration, true);
  EXPECT_EQ(survey.log.Texts[0].Text, "SURVEY");
  EXPECT_TRUE(findText(survey.log, "MANUAL"));
  EXPECT_FALSE(findText(survey.log, "AUTO"));
}

// The evening as the automatic rule routes it: sampling, then a fight, then docked.
TEST(AutoPanel, TheEveningThroughTheAutomaticRule) {
  auto s = evening();
  struct Step {
    const char* name;
    std::vector<std::string> lines;
    base::Time now;
    int context;
    const char* title;
    const char* png;
    const char* hash;
  };
  // The steps share one state and feed lines cumulatively. The docked step still carries the
  // earlier target lock, so trade must win over combat once docked.
  const Step steps[] = {
      {"sampling", {}, kEvening, kContextExploration, "EXOBIOLOGY", "vr-auto-sampling",
       "90d7a3071915d842"},
      {"a Cobra locked", {sampleLine("ScanOrganic.jsonl", 3), R"({ "timestamp":"2023-01-10T14:05:00Z", "event":"ShipTargeted", "TargetLocked":true, "Ship":"cobramkiii", "Ship_Localised":"Cobra Mk III", "ScanStage":3, "PilotName_Localised":"Stuart McKay", "PilotRank":"Dangerous", "ShieldHealth":42.5, "HullHealth":88.0, "Faction":"Harma Silver Cartel", "LegalStatus":"Wanted", "Bounty":159544 })"},
       base::Time::FromUnix(1'673'359'530), kContextCombat, "TARGET", "vr-auto-combat", "a0f1fa1778a40ba7"},
      {"docked", {sampleLine("Docked.jsonl", 3)}, base::Time::FromUnix(1'673'359'530),
       kContextTrade, "TRADE", "vr-auto-trade", "24d61dabc6100f0b"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The first step feeds nothing, so it reads the evening exactly as built.
    feed(*s, step.lines);
    // The context is computed from the state and the step's time, not taken from the table, and is
    // then checked against it.
    const int context = VRAutoContext(*s, step.now);
    EXPECT_EQ(context, step.context);
    const DrawnPanel p = drawAuto(*s, context, false, step.now);
    ASSERT_FALSE(p.log.Texts.empty());
    EXPECT_EQ(p.log.Texts[0].Text, step.title);
    checkPicture(p.img, step.png, step.hash);
  }
}

}  // namespace
}  // namespace ostrevane::ui
