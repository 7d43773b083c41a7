/*
 * Tests the survey panel by feeding built or sampled journal lines into a fresh ed::State, drawing
 * kPanelSurvey and reading back the logged text runs, shapes and picture. The helpers build events
 * for one system that all share the timestamp kAt, so each test composes a system from arrival,
 * honk, scan and signal lines and feeds them in order before drawing. The checks cover which
 * bodies become rows and in what order, the header's label, count and gauge, the scan-value
 * figures, the class line marks, and that rows and figures stay within the content. One test also
 * draws the strip panel and checks that its unsold figure and the survey's scan value agree across
 * a jump away, a return and a sale.
 */
#include "ui/survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ed/sale_lines.h"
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

const base::Time kNow = base::Time::FromUnix(1'673'360'000);  // the evening of the lines below
// Every position checked below is derived from this box: left 24, top 18, 712 wide, so its right
// edge is 736 and its bottom 452.
constexpr gfx::Rect kContent{24, 18, 712, 434};
// Every built line carries this one timestamp, so all the events of a test share a single time.
constexpr const char* kAt = R"("timestamp":"2023-01-10T13:30:00Z")";

// The FSDJump into the Tosia system, which each test feeds before its scans and signals.
std::string arrival() {
  return test::Concat("{", kAt,
                      R"(, "event":"FSDJump", "StarSystem":"Tosia LT-O b33-0", "SystemAddress":161464019233,)"
                      R"( "StarPos":[-37923.5,-25.1,43310.0], "JumpDist":21.3, "FuelUsed":2.4, "FuelLevel":27.6 })");
}

// An FSSDiscoveryScan, the honk, counting the given number of bodies; 0 leaves the count out of
// the header, as the "honk without a count" case shows.
std::string honk(int bodies) {
  return test::Concat("{", kAt, R"(, "event":"FSSDiscoveryScan", "Progress":0.5, "BodyCount":)",
                      std::to_string(bodies),
                      R"(, "NonBodyCount":0, "SystemName":"Tosia LT-O b33-0", "SystemAddress":161464019233 })");
}

// A detailed scan of a body of the system with the given members.
std::string scan(int id, const std::string& name, const std::string& members) {
  // The members text is spliced between a comma and the closing brace, so it must be one or more
  // JSON members with no trailing comma. The name follows the system name and a space, giving body
  // names such as "Tosia LT-O b33-0 B 2".
  return test::Concat("{", kAt, R"(, "event":"Scan", "ScanType":"Detailed", "BodyName":"Tosia LT-O b33-0 )",
                      name, R"(", "BodyID":)", std::to_string(id),
                      R"(, "StarSystem":"Tosia LT-O b33-0", "SystemAddress":161464019233, )", members, " }");
}

// An FSSBodySignals line holding a single biological signal with the given count, for the body id
// and name given.
std::string bioSignals(int id, const std::string& name, int count) {
  return test::Concat(
      "{", kAt, R"(, "event":"FSSBodySignals", "BodyName":"Tosia LT-O b33-0 )", name, R"(", "BodyID":)",
      std::to_string(id),
      R"(, "SystemAddress":161464019233, "Signals":[ { "Type":"$SAA_SignalType_Biological;", "Type_Localised":"Biological", "Count":)",
      std::to_string(count), " } ] }");
}

// The system of the real lines: the high metal content planet B 1 scanned and then mapped,
// A 4 known only from its biological signals, an undiscovered star, an unmapped high metal
// content planet worth about 300,000 once mapped and an icy moon with two signals.
std::unique_ptr<ed::State> tosia() {
  auto s = ed::NewState();
  // honk(12) comes before the scans, so 12 is the body count that the header and the scan value
  // work from while the later lines are applied.
  feed(*s, {arrival(), honk(12), sampleLine("Scan.jsonl", 3), sampleLine("SAAScanComplete.jsonl", 1),
            sampleLine("SAASignalsFound.jsonl", 1),
            scan(0, "A", R"("DistanceFromArrivalLS":0.0, "StarType":"K", "StellarMass":0.8)"),
            scan(9, "B 2", R"("DistanceFromArrivalLS":1160.2, "PlanetClass":"High metal content body", "MassEM":16.2, "Landable":false, "WasDiscovered":false, "WasMapped":false)"),
            scan(10, "B 2 a", R"("DistanceFromArrivalLS":1160.9, "PlanetClass":"Icy body", "MassEM":0.01, "Landable":true, "WasDiscovered":true, "WasMapped":false)"),
            bioSignals(10, "B 2 a", 2)});
  return s;
}

// Every survey drawing in this file uses the fixed kNow and the default test options.
DrawnPanel drawSurvey(ed::State& s) { return drawPanel(kPanelSurvey, s, panelOptions(kNow)); }

// The rows' names, top to bottom: condensed Bold 28 at x 30.
std::vector<std::string> rowNames(const gfx::DrawLog& log) {
  std::vector<std::string> names;
  for (const gfx::TextRun& t : log.Texts) {
    // Row names are picked out by x 30 (kContent.X + 6) and size 28 alone, and are kept in log
    // order.
    if (t.X == kContent.X + 6 && t.Size == 28) names.push_back(t.Text);
  }
  return names;
}

TEST(Survey, ListsBodiesWorthADetourByRankThenValue) {
  auto s = tosia();
  const DrawnPanel p = drawSurvey(*s);
  EXPECT_EQ(rowNames(p.log), (std::vector<std::string>{"B 2 a", "B 2", "B 1"}))
      << "the moon with biology, the unmapped planet, the mapped one; neither the star nor A 4 "
         "(no class)";
  const gfx::TextRun* mapped = findText(p.log, "MAPPED");
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->Ink, gfx::ColorBlue);
  // MAPPED is right-aligned to the content's right edge, 24 + 712 = 736.
  EXPECT_EQ(mapped->X, kContent.X + kContent.W);
  // Rows start at 18 + 44 + 66 + 70 = 198 and are 42 apart. The third row's top is therefore 198 +
  // 84 = 282, and its MAPPED baseline is 312.
  const double thirdRow = 18 + 44 + 66 + 70 + 2 * 42;
  EXPECT_EQ(mapped->Y, thirdRow + 30);
  const gfx::TextRun* moon = findText(p.log, "Icy  BIO 2");
  ASSERT_TRUE(moon);
  // The moon's class line starts 120 in from the content's left, at x 144, on baseline 198 + 30 -
  // 2 = 226 in the first row.
  EXPECT_TRUE(drawnAs(*moon, "Icy  BIO 2", testFonts().HudM, 19, gfx::ColorAccentSoft, 0.4,
                      kContent.X + 120, 18 + 44 + 66 + 70 + 30 - 2));
  const gfx::TextRun* planet = findText(p.log, "High metal  1ST");
  ASSERT_TRUE(planet);
  const gfx::TextRun* ls = findText(p.log, "1,160 LS");
  ASSERT_TRUE(ls);
  // The distance figure is right-aligned to end 170 short of the right edge, at 566.
  EXPECT_EQ(ls->X, kContent.X + kContent.W - 170);
  EXPECT_EQ(ls->Alignment, gfx::Align::Right);

  // Bands on the first and third rows only.
  int bands = 0;
  for (const gfx::ShapeRun& sh : p.log.Shapes) {
    // Row bands are told apart from other shapes by this ink alone. Each band spans the content
    // widened by 8 on both sides, giving x 16 and width 728.
    if (sh.Ink == gfx::Color{255, 113, 0, 12}) {
      ++bands;
      EXPECT_EQ(sh.Area.X, kContent.X - 8);
      EXPECT_EQ(sh.Area.W, kContent.W + 16);
    }
  }
  EXPECT_EQ(bands, 2);
  // The scans' 223,762 and what the undiscovered arrival star carries: shares of B 1, B 2
  // and B 2 a and 500 for each of the 8 bodies counted but not classed, all times 2.6.
  EXPECT_TRUE(findText(p.log, "261.5K CR"));
  // Checks the rendered image against a reference fingerprint stored under this name, on top of
  // the checks on the logged runs.
  checkPicture(p.img, "vr-survey-tosia", "b98a31382ec59f2e");
}

TEST(Survey, HeaderFollowsTheHonkAndTheBodiesFound) {
  // Each case gives the expected header label and its ink, the count text, and the gauge's fill as
  // a fraction of the content width.
  struct Case {
    const char* name;
    std::vector<std::string> extra;  // after the arrival and two scanned bodies
    const char* label;
    gfx::Color labelInk;
    const char* count;
    double fraction;
  };
  const std::string allFound = test::Concat(
      "{", kAt, R"(, "event":"FSSAllBodiesFound", "SystemName":"Tosia LT-O b33-0", "SystemAddress":161464019233, "Count":12 })");
  // With two bodies known, honk(8) gives "2 / 8" and a gauge 0.25 × 712 = 178 wide.
  // FSSAllBodiesFound fills the gauge to 1 although only two bodies are known. A count of 2 that
  // equals the known bodies also reads as all found.
  const Case cases[] = {
      {"before the honk", {}, "HONK TO FIND BODIES", gfx::ColorCream, "2 KNOWN", 0},
      {"honk without a count", {honk(0)}, "BODIES FOUND", gfx::ColorAccentSoft, "2 KNOWN", 0},
      {"two of eight", {honk(8)}, "BODIES FOUND", gfx::ColorAccentSoft, "2 / 8", 0.25},
      {"all found with fewer known", {honk(8), allFound}, "ALL BODIES FOUND",
       gfx::ColorAccentSoft, "2 / 8", 1},
      {"as many known as counted", {honk(2)}, "ALL BODIES FOUND", gfx::ColorAccentSoft, "2 / 2",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh state, so no case's honk carries into the next.
    auto s = ed::NewState();
    feed(*s, {arrival(), sampleLine("Scan.jsonl", 3),
              scan(0, "A", R"("DistanceFromArrivalLS":0.0, "StarType":"K", "StellarMass":0.8)")});
    feed(*s, c.extra);
    const DrawnPanel p = drawSurvey(*s);
    // The header starts 44 below the content top, at 62: the label baseline is 78, the count
    // baseline 84 and the gauge top 94.
    const double t = 18 + 44;
    const gfx::TextRun* label = findText(p.log, c.label);
    ASSERT_TRUE(label);
    EXPECT_TRUE(drawnAs(*label, c.label, testFonts().HudM, 17, c.labelInk, 1.6, kContent.X, t + 16));
    const gfx::TextRun* count = findText(p.log, c.count);
    ASSERT_TRUE(count);
    EXPECT_TRUE(drawnAs(*count, c.count, testFonts().CondB, 30, gfx::ColorText, 0,
                        kContent.X + kContent.W, t + 22, gfx::Align::Right));
    bool gauge = false;
    for (const gfx::ShapeRun& sh : p.log.Shapes) {
      // The gauge is any fill whose top is at 94. It must be logged even at fraction 0, where its
      // width is 0.
      if (sh.Kind != gfx::ShapeKind::Fill || sh.Area.Y != t + 32) continue;
      gauge = true;
      EXPECT_DOUBLE_EQ(sh.Area.W, c.fraction * kContent.W);
    }
    EXPECT_TRUE(gauge);
  }
}

TEST(Survey, ValuesAndEmptyStates) {
  auto none = ed::NewState();
  // Before any jump the panel shows only its waiting text and no scan value.
  const DrawnPanel waiting = drawSurvey(*none);
  ASSERT_TRUE(findText(waiting.log, "Waiting for your first jump"));
  EXPECT_FALSE(findText(waiting.log, "SCAN VALUE"));

  // Only a known star: its scan is all it is worth, and nothing is worth a detour.
  auto star = ed::NewState();
  feed(*star, {arrival(), scan(0, "A", R"("DistanceFromArrivalLS":0.0, "StarType":"K", "StellarMass":0.8, "WasDiscovered":true)")});
  const DrawnPanel quiet = drawSurvey(*star);
  EXPECT_TRUE(findText(quiet.log, "SCAN VALUE"));
  EXPECT_FALSE(findText(quiet.log, "IF YOU MAP THE BEST"));
  const gfx::TextRun* hint = findText(quiet.log, "Honk, then check back");
  ASSERT_TRUE(hint);
  // The hint is left-aligned to the content edge on baseline 18 + 44 + 66 + 100 = 228.
  EXPECT_TRUE(drawnAs(*hint, "Honk, then check back", testFonts().HudM, 22, gfx::ColorAccentDim,
                      0, kContent.X, 18 + 44 + 66 + 100));
  // After a honk that counts the one known body, the hint gives way to the nothing-worth-a-detour
  // message.
  feed(*star, {honk(1)});
  const DrawnPanel honked = drawSurvey(*star);
  EXPECT_TRUE(findText(honked.log, "Nothing here worth a detour"));

  // An earth-like world not yet mapped: worth more once mapped, in cream.
  auto elw = ed::NewState();
  feed(*elw, {arrival(), scan(3, "3", R"("DistanceFromArrivalLS":412.4, "PlanetClass":"Earthlike body", "TerraformState":"Terraformable", "MassEM":1.0, "WasDiscovered":true, "WasMapped":false)")});
  const DrawnPanel rich = drawSurvey(*elw);
  const gfx::TextRun* best = findText(rich.log, "IF YOU MAP THE BEST");
  ASSERT_TRUE(best);
  EXPECT_EQ(best->Alignment, gfx::Align::Right);
  EXPECT_TRUE(findText(rich.log, "Earth-like")) << "no TF for an earth-like world";
  const gfx::TextRun* mapped = findText(rich.log, "3.73M CR");
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->Ink, gfx::ColorCream);
}

// The system whose data the game paid 4,778 for, as the commander reads the strip and the
// survey panel: the arrival star carries a share of the other star, first counted by the
// honk and then scanned, and keeps it across a jump away and back until the sale.
TEST(Survey, TheArrivalStarCarriesTheRestOfItsSystem) {
  using namespace ed::testing;
  const base::Time now = *base::ParseRfc3339("2025-11-12T22:00:00Z");
  const std::string away = saleLine("20:40:00", "FSDJump",
                                    R"("StarSystem":"Wregoe NF-P c21-3", "SystemAddress":908553798186)");
  struct Step {
    const char* name;
    std::vector<std::string> lines;
    const char* strip;   // the strip's money line
    const char* worth;   // the survey panel's scan value
  };
  // The honk adds 500 for the counted second body (1,223 to 1,723). After the away jump the survey
  // shows the new system's 0 while the strip keeps 4,778. On the return only the rescanned arrival
  // star shows, 1,223, and the strip does not rise. The sale zeroes the strip but not the survey.
  const Step steps[] = {
      {"arrived", {saleArrival()}, "UNSOLD 0", "0 CR"},
      {"the arrival star scanned", {saleStarA()}, "UNSOLD 1,223", "1,223 CR"},
      {"the honk counts a second body", {saleHonk()}, "UNSOLD 1,723", "1,723 CR"},
      {"the second star scanned", {saleStarB(), saleAllFound()}, "UNSOLD 4,778", "4,778 CR"},
      {"a jump away", {away}, "UNSOLD 4,778", "0 CR"},
      {"and back, the arrival star scanned again", {saleArrival(), saleStarA()}, "UNSOLD 4,778", "1,223 CR"},
      {"the sale", {saleSold()}, "UNSOLD 0", "1,223 CR"},
  };
  // A single state runs through all the steps, so each step builds on the ones before it.
  auto s = ed::NewState();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    feed(*s, step.lines);
    const DrawnPanel strip = drawPanel(kPanelStrip, *s, panelOptions(now));
    // findPrefix finds the money line whatever figure follows "UNSOLD ".
    const gfx::TextRun* money = findPrefix(strip.log, "UNSOLD ");
    ASSERT_TRUE(money);
    EXPECT_EQ(money->Text, step.strip);
    const DrawnPanel survey = drawPanel(kPanelSurvey, *s, panelOptions(now));
    const std::vector<std::string> texts = textsOf(survey.log);
    // The scan value is taken as the text logged right after the SCAN VALUE label, so this check
    // relies on the panel drawing the two in that order.
    auto label = std::ranges::find(texts, "SCAN VALUE");
    ASSERT_NE(label, texts.end());
    ASSERT_NE(label + 1, texts.end());
    EXPECT_EQ(*(label + 1), step.worth);
  }
}

TEST(Survey, ClassLineMarks) {
  struct Case {
    const char* name;
    std::string members;
    const char* want;
  };
  // TF leads for a terraformable body, with the class in lower case after it. 1ST follows two
  // spaces on when WasDiscovered is false or absent, and FOOT follows when WasFootfalled is false.
  const Case cases[] = {
      {"terraformable high metal", R"("PlanetClass":"High metal content body", "TerraformState":"Terraformable", "MassEM":0.5, "WasDiscovered":true)", "TF high metal"},
      {"first discovery with a footfall to make", R"("PlanetClass":"Rocky body", "MassEM":0.01, "Landable":true, "WasFootfalled":false, "TerraformState":"Terraformable")", "TF rocky  1ST  FOOT"},
      {"water world", R"("PlanetClass":"Water world", "MassEM":0.5, "WasDiscovered":true)", "Water world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    // The members are joined after the distance member, so each case's text starts a new member.
    feed(*s, {arrival(), scan(5, "5", R"("DistanceFromArrivalLS":99.5, )" + c.members)});
    const DrawnPanel p = drawSurvey(*s);
    EXPECT_TRUE(findText(p.log, c.want)) << testing::PrintToString(textsOf(p.log));
  }
}

// Rows end where the next would pass the content's bottom by more than 4 units.
TEST(Survey, RowsStopAtTheBottom) {
  auto s = ed::NewState();
  feed(*s, {arrival(), honk(20)});
  for (int i = 1; i <= 12; ++i) {
    feed(*s, {scan(i, std::to_string(i), R"("DistanceFromArrivalLS":)" + std::to_string(100 * i) +
                                              R"(, "PlanetClass":"Water world", "MassEM":0.5, "WasDiscovered":true)")});
  }
  const DrawnPanel p = drawSurvey(*s);
  const std::vector<std::string> names = rowNames(p.log);
  const double top = 18 + 44 + 66 + 70;
  // (18 + 434 + 4 - 198) / 42 = 258 / 42 truncates to 6, so only 6 of the 12 water worlds get
  // rows.
  const auto fit = static_cast<std::size_t>((kContent.Y + kContent.H + 4 - top) / 42);
  EXPECT_EQ(names.size(), fit);
  // drawnInside checks the whole log against the content widened by 8 on each side, as the row
  // bands are, and extended 4 below.
  EXPECT_TRUE(drawnInside(p.log, {kContent.X - 8, kContent.Y, kContent.W + 16, kContent.H + 4}));
}

// A hand-edited journal: absurd masses, distances and counts stay inside the panel.
TEST(Survey, CorruptFiguresStayInside) {
  auto s = ed::NewState();
  // The lines hold a body count near the int limit, distances and masses of ±1e308 and a negative
  // mass. The star again makes no row, which leaves 2.
  feed(*s, {arrival(), honk(2'000'000'000),
            scan(1, "1", R"("DistanceFromArrivalLS":1e308, "PlanetClass":"Water world", "MassEM":1e308, "WasDiscovered":false)"),
            scan(2, "2", R"("DistanceFromArrivalLS":-1e308, "PlanetClass":"High metal content body", "MassEM":-5, "WasDiscovered":false)"),
            scan(3, "3", R"("DistanceFromArrivalLS":12.5, "StarType":"K", "StellarMass":1e308, "WasDiscovered":false)")});
  const DrawnPanel p = drawSurvey(*s);
  EXPECT_EQ(rowNames(p.log).size(), 2u);
  EXPECT_TRUE(drawnInside(p.log, {kContent.X - 8, kContent.Y, kContent.W + 16, kContent.H + 4}));
}

}  // namespace
}  // namespace ostrevane::ui
