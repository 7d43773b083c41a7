/*
 * Checks the biology panel drawn from ed::State. Helpers build states by feeding journal lines
 * (arrival, real sample lines, hand-written events) and by applying status snapshots (onB1) that
 * set the commander's position and the body's radius. drawBio renders kPanelBio at kNow. The tests
 * cover the sampling view (samples taken, distance from the last sample against the genus range,
 * and the verdict colour), the genera of a mapped body with their values and NEW badges, and the
 * system overview of signals. They also cover the money carried in unsold samples through
 * analyses, sales and a death. Some tests draw the AUTO panel or the strip from the same state to
 * check that these agree.
 */
#include "ui/biology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ed/exobiology.h"
#include "ed/organic_lines.h"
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

const base::Time kNow = base::Time::FromUnix(1'673'360'000);
// The content rectangle: 24 from the left, 18 from the top, 712 wide and 344 high. Positions below
// are measured from it.
constexpr gfx::Rect kContent{24, 18, 712, 344};
// kT is 62, the top of the content just under the tab. Row offsets in the assertions are added to
// it.
constexpr double kT = 18 + 44;
constexpr double kRadius = 554792.6875;  // B 1's radius in metres, from its scan

std::string arrival() {
  return R"({ "timestamp":"2023-01-10T13:30:00Z", "event":"FSDJump", "StarSystem":"Tosia LT-O b33-0", "SystemAddress":161464019233, "StarPos":[-37923.5,-25.1,43310.0] })";
}

// A status snapshot on B 1 at the position, with the body's radius.
std::string onB1(double lat, double lon, double radius = kRadius) {
  // std::to_string prints six decimals, so 10.01 goes into the line as 10.010000.
  return R"({ "timestamp":"2023-01-10T13:58:00Z", "event":"Status", "Flags":2097152, "Flags2":16, "Latitude":)" +
         std::to_string(lat) + R"(, "Longitude":)" + std::to_string(lon) +
         R"(, "BodyName":"Tosia LT-O b33-0 B 1", "PlanetRadius":)" + std::to_string(radius) + " }";
}

// On B 1, two samples of Tussock Propagito taken at (10, 20) (the real lines), and the
// commander now at the position given.
std::unique_ptr<ed::State> sampling(double lat, double lon, double radius = kRadius) {
  auto s = ed::NewState();
  feed(*s, {arrival(), sampleLine("Scan.jsonl", 3)});
  // Both real samples are taken at (10, 20), so every distance is measured from there.
  EXPECT_TRUE(ed::ApplyStatus(*s, onB1(10, 20)));
  feed(*s, {sampleLine("ScanOrganic.jsonl", 1), sampleLine("ScanOrganic.jsonl", 2)});
  // The result is not asserted, so cases that pass a zero or an extreme radius still get a state.
  ed::ApplyStatus(*s, onB1(lat, lon, radius));
  return s;
}

DrawnPanel drawBio(ed::State& s) { return drawPanel(kPanelBio, s, panelOptions(kNow)); }

TEST(Biology, SamplingViewShowsTheSamplesAndTheDistance) {
  // 0.01° of latitude on B 1 is about 97 m: still short of Tussock's 200 m.
  auto s = sampling(10.01, 20);
  ASSERT_TRUE(VRSampling(*s));
  // Arc length on B 1 is 554792.6875 × 0.01 × π/180 ≈ 96.8 m, inside the asserted 90–100 band.
  const double d = ed::SampleDistance(*s);
  ASSERT_GT(d, 90);
  ASSERT_LT(d, 100);
  const DrawnPanel p = drawBio(*s);
  const gfx::TextRun* note = findText(p.log, "1.00M CR");
  ASSERT_TRUE(note) << "the species' value on the tab";
  EXPECT_EQ(note->Alignment, gfx::Align::Right);
  const gfx::TextRun* name = findText(p.log, "TUSSOCK PROPAGITO");
  ASSERT_TRUE(name);
  EXPECT_TRUE(drawnAs(*name, "TUSSOCK PROPAGITO", testFonts().CondB, 34, gfx::ColorCream, 0,
                      kContent.X, kT + 32));
  // Two samples are taken, so the third one is the one still to take.
  EXPECT_TRUE(findText(p.log, "SAMPLE 3 OF 3"));
  // The progress row sits at kT + 52 and is 22 high. The two samples taken are filled blue and the
  // pending one is a ring. Its stroke of 2.8 is 2 units at the 1.4 scale.
  int filled = 0, outlined = 0;
  for (const gfx::ShapeRun& sh : p.log.Shapes) {
    if (sh.Area.Y != kT + 52 || sh.Area.H != 22) continue;
    if (sh.Kind == gfx::ShapeKind::Fill && sh.Ink == gfx::ColorBlue) ++filled;
    if (sh.Kind == gfx::ShapeKind::RoundRing) {
      ++outlined;
      EXPECT_EQ(sh.Width, 2 * 1.4);
    }
  }
  EXPECT_EQ(filled, 2);
  EXPECT_EQ(outlined, 1);
  // u is 62 + 104 = 166, so the distance text is expected at 230.
  const double u = kT + 52 + 52;
  // Truncating 96.8 gives 96 M. The verdict truncates 200 − 96.8 = 103.2 to 103 M MORE.
  const std::string metres = std::to_string(static_cast<int>(d)) + " M";
  const gfx::TextRun* dist = findText(p.log, metres);
  ASSERT_TRUE(dist) << metres;
  EXPECT_TRUE(drawnAs(*dist, metres, testFonts().CondB, 64, gfx::ColorAccent, 0, kContent.X, u + 64));
  EXPECT_TRUE(findText(p.log, "OF 200 M"));
  const std::string more = "KEEP GOING  ·  " + std::to_string(static_cast<int>(200 - d)) + " M MORE";
  const gfx::TextRun* verdict = findText(p.log, more);
  ASSERT_TRUE(verdict) << more;
  EXPECT_EQ(verdict->Ink, gfx::ColorAccent);
  checkPicture(p.img, "vr-bio-sampling", "a66ce8f60198cfbe");
}

TEST(Biology, SamplingDistanceColours) {
  struct Case {
    const char* name;
    double lat;
    double radius;
    bool rangeAtDistance;  // set the genus's range to the distance measured
    const char* want;
    gfx::Color ink;
  };
  // 10.05° is about 484 m from the samples, well past 200 m. 1e308 sits near the largest double,
  // and the test expects it to fall back to the same hint as a zero radius, while 1e300 still
  // yields a distance that clears.
  const Case cases[] = {
      {"short of the range", 10.01, kRadius, false, "KEEP GOING", gfx::ColorAccent},
      {"past the range", 10.05, kRadius, false, "CLEAR TO SAMPLE", gfx::ColorBlue},
      {"exactly at the range", 10.01, kRadius, true, "CLEAR TO SAMPLE", gfx::ColorBlue},
      {"no radius", 10.05, 0, false, "Move away from your last sample", gfx::ColorAccentSoft},
      {"a radius so large the distance is no number", 10.05, 1e308, false,
       "Move away from your last sample", gfx::ColorAccentSoft},
      {"an absurd radius", 10.05, 1e300, false, "CLEAR TO SAMPLE", gfx::ColorBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = sampling(c.lat, 20, c.radius);
    // Setting the range to exactly the measured distance makes the equality case count as clear.
    if (c.rangeAtDistance) s->Bio->Range = ed::SampleDistance(*s);
    const DrawnPanel p = drawBio(*s);
    const gfx::TextRun* verdict = findPrefix(p.log, c.want);
    ASSERT_TRUE(verdict) << testing::PrintToString(textsOf(p.log));
    EXPECT_EQ(verdict->Ink, c.ink);
    EXPECT_TRUE(drawnInside(p.log, kContent));
    for (const gfx::ShapeRun& sh : p.log.Shapes) {
      // The 26-high fill is the distance gauge. Once clear, it must span the whole 712-unit
      // content width.
      if (sh.Kind == gfx::ShapeKind::Fill && sh.Area.H == 26 && c.ink == gfx::ColorBlue) {
        EXPECT_DOUBLE_EQ(sh.Area.W, kContent.W) << "a full gauge";
      }
    }
  }
}

// Body A 4 reports five genera (the real line); with a scan that says nobody has set foot on
// it yet, and Tussock already analysed.
std::unique_ptr<ed::State> generaOnA4() {
  // The arrival, the signals line naming the genera, a detailed scan with WasFootfalled false, and
  // the analysed third Tussock sample.
  auto s = ed::NewState();
  feed(*s, {arrival(), sampleLine("SAASignalsFound.jsonl", 1),
            R"({ "timestamp":"2023-01-10T13:36:00Z", "event":"Scan", "ScanType":"Detailed", "BodyName":"Tosia LT-O b33-0 A 4", "BodyID":6, "StarSystem":"Tosia LT-O b33-0", "SystemAddress":161464019233, "DistanceFromArrivalLS":820.3, "PlanetClass":"Rocky body", "MassEM":0.02, "Landable":true, "WasDiscovered":false, "WasMapped":false, "WasFootfalled":false })",
            sampleLine("ScanOrganic.jsonl", 3)});
  return s;
}

TEST(Biology, GeneraWithTheirValues) {
  auto s = generaOnA4();
  // Sample 3 finished the analysis, so the panel lists genera instead of the sampling view.
  ASSERT_FALSE(VRSampling(*s)) << "the analysis is done";
  const DrawnPanel p = drawBio(*s);
  EXPECT_TRUE(findText(p.log, "A 4")) << "the body on the tab";
  // The WasFootfalled false in the scan produces this line, expected at 62 + 16 = 78.
  const gfx::TextRun* foot = findText(p.log, "NO FOOTFALL RECORDED  ·  FIRST FOOTFALL PAYS X5");
  ASSERT_TRUE(foot);
  EXPECT_EQ(foot->Y, kT + 16);
  struct Row {
    const char* name;
    const char* value;
    gfx::Color ink;
    bool badge;
  };
  // Highest top value first; Stratum and Tussock tie at 19.01M.
  const Row rows[] = {
      {"STRATUM", "1.36M - 19.01M", gfx::ColorCream, true},
      {"TUSSOCK", "1.00M - 19.01M", gfx::ColorCream, false},
      {"TUBUS", "2.42M - 11.87M", gfx::ColorCream, true},
      {"FRUTEXA", "1.63M - 10.33M", gfx::ColorCream, true},
      {"BACTERIUM", "1.00M - 8.42M", gfx::ColorAccentSoft, true},
  };
  std::vector<std::string> names;
  for (const gfx::TextRun& t : p.log.Texts) {
    // Genus names are the only size-30 left-aligned runs, one per row.
    if (t.Size == 30 && t.Alignment == gfx::Align::Left) names.push_back(t.Text);
  }
  ASSERT_EQ(names.size(), 5u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const gfx::TextRun* value = findText(p.log, r.value);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Ink, r.ink);
    // Values are right-aligned at the content's right edge, 24 + 712 = 736.
    EXPECT_EQ(value->X, kContent.X + kContent.W);
    const gfx::TextRun* name = findText(p.log, r.name);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Y, value->Y);
    EXPECT_EQ(name->X > kContent.X, r.badge) << "the name follows the NEW badge";
  }
  int badges = 0;
  // Four badges in ColorInk: every genus except Tussock, which was analysed and has no badge in
  // the rows.
  for (const gfx::TextRun& t : p.log.Texts) badges += t.Text == "NEW" && t.Ink == gfx::ColorInk;
  EXPECT_EQ(badges, 4);
  checkPicture(p.img, "vr-bio-genera", "96440f22c3187834");
}

// A genus the species table does not know: no value, and no badge (no species to be new).
TEST(Biology, UnknownGenusReadsAQuestionMark) {
  auto s = ed::NewState();
  feed(*s, {arrival(),
            R"({ "timestamp":"2023-01-10T13:35:02Z", "event":"SAASignalsFound", "BodyName":"Tosia LT-O b33-0 A 4", "SystemAddress":161464019233, "BodyID":6, "Signals":[ { "Type":"$SAA_SignalType_Biological;", "Count":1 } ], "Genuses":[ { "Genus":"$Codex_Ent_Mystery_Genus_Name;", "Genus_Localised":"Mystery" } ] })"});
  // The snapshot names A 4 as the current body, so the panel shows that body's genera.
  ASSERT_TRUE(ed::ApplyStatus(*s, R"({ "timestamp":"2023-01-10T13:40:00Z", "event":"Status", "Flags":0, "BodyName":"Tosia LT-O b33-0 A 4" })"));
  const DrawnPanel p = drawBio(*s);
  const gfx::TextRun* value = findText(p.log, "?");
  ASSERT_TRUE(value) << testing::PrintToString(textsOf(p.log));
  EXPECT_EQ(value->Ink, gfx::ColorAccentSoft);
  const gfx::TextRun* name = findText(p.log, "MYSTERY");
  ASSERT_TRUE(name);
  // No badge, so the name starts at the content's left edge.
  EXPECT_EQ(name->X, kContent.X);
  EXPECT_FALSE(findText(p.log, "NEW"));
}

// The species found since the first table: Bark Mounds and Radicoida Unica in real lines,
// Amphora Plant as the game writes the other two.
struct NewSpecies {
  std::string line;  // the first sample ("Log")
  // The upper-case species name the panels print.
  const char* shown;
  const char* value;  // on the tab
  // The genus range line of the sampling view.
  const char* range;
  const char* verdict;  // about 97 m from the first sample
};

std::vector<NewSpecies> newSpecies() {
  // Radicoida's 15 m range is shorter than the roughly 97 m walked, so it clears, while the 100 m
  // genera still read KEEP GOING.
  return {
      {sampleLine("ScanOrganic.jsonl", 5), "BARK MOUNDS", "1.47M CR", "OF 100 M", "KEEP GOING"},
      {sampleLine("ScanOrganic.jsonl", 6), "RADICOIDA UNICA", "119.0K CR", "OF 15 M", "CLEAR TO SAMPLE"},
      {R"({ "timestamp":"2026-06-28T12:00:00Z", "event":"ScanOrganic", "ScanType":"Log", "Genus":"$Codex_Ent_Vents_Name;", "Genus_Localised":"Amphora Plant", "Species":"$Codex_Ent_Vents_Name;", "Species_Localised":"Amphora Plant", "Variant":"$Codex_Ent_Vents_Name;", "Variant_Localised":"Amphora Plant", "SystemAddress":161464019233, "Body":7 })",
       "AMPHORA PLANT", "1.63M CR", "OF 100 M", "KEEP GOING"},
  };
}

// Sampling each: its value on the tab of the biology and AUTO panels, and its genus's
// distance; once analysed, its value is what the commander carries.
TEST(Biology, SamplingTheSpeciesTheTableGained) {
  for (const NewSpecies& c : newSpecies()) {
    SCOPED_TRACE(c.shown);
    auto s = ed::NewState();
    feed(*s, {arrival()});
    ASSERT_TRUE(ed::ApplyStatus(*s, onB1(10, 20)));
    feed(*s, {c.line});
    // Moves the commander 0.01° north, about 97 m from the first sample.
    ed::ApplyStatus(*s, onB1(10.01, 20));
    ASSERT_TRUE(VRSampling(*s));
    const DrawnPanel bio = drawBio(*s);
    // The same state drawn on the AUTO panel in the exploration context must show the same
    // sampling view.
    const DrawnPanel autoPanel = drawPanel(kPanelAuto, *s, panelOptions(kNow), kContextExploration);
    for (const DrawnPanel* p : {&bio, &autoPanel}) {
      EXPECT_EQ(p->log.Texts[0].Text, "EXOBIOLOGY");
      const gfx::TextRun* note = findText(p->log, c.value);
      ASSERT_TRUE(note) << testing::PrintToString(textsOf(p->log));
      EXPECT_EQ(note->Alignment, gfx::Align::Right);
      EXPECT_TRUE(findText(p->log, c.shown));
      EXPECT_TRUE(findText(p->log, c.range));
      EXPECT_TRUE(findPrefix(p->log, c.verdict));
    }

    std::string analyse = c.line;
    // "\"Log\"" is 5 characters with its quotes. Replacing it turns the first sample into an
    // analysis of the same species.
    analyse.replace(analyse.find("\"Log\""), 5, "\"Analyse\"");
    feed(*s, {analyse});
    const DrawnPanel carrying = drawBio(*s);
    // Drops the trailing " CR", e.g. "1.47M CR" becomes "1.47M".
    const std::string worth = std::string(c.value).substr(0, std::string(c.value).size() - 3);
    EXPECT_TRUE(findText(carrying.log, "UNSOLD " + worth)) << testing::PrintToString(textsOf(carrying.log));
    EXPECT_TRUE(findText(carrying.log, std::string("CARRYING 1 SAMPLE OF ORGANIC DATA  ·  ") + c.value));
  }
}

// A body reporting the three genera: each with its value and new to the commander until one
// of its species is analysed.
TEST(Biology, GeneraTheTableGained) {
  auto s = ed::NewState();
  feed(*s, {arrival(),
            R"({ "timestamp":"2023-01-10T13:35:02Z", "event":"SAASignalsFound", "BodyName":"Tosia LT-O b33-0 A 4", "SystemAddress":161464019233, "BodyID":6, "Signals":[ { "Type":"$SAA_SignalType_Biological;", "Count":3 } ], "Genuses":[ { "Genus":"$Codex_Ent_Cone_Name;", "Genus_Localised":"Bark Mounds" }, { "Genus":"$Codex_Ent_Vents_Name;", "Genus_Localised":"Amphora Plant" }, { "Genus":"$Codex_Ent_Ingensradices_Genus_Name;", "Genus_Localised":"Radicoida" } ] })"});
  ASSERT_TRUE(ed::ApplyStatus(*s, R"({ "timestamp":"2023-01-10T13:40:00Z", "event":"Status", "Flags":0, "BodyName":"Tosia LT-O b33-0 A 4" })"));
  struct Row {
    const char* name;
    const char* value;
  };
  // Listed in expected drawing order, by value: 1.63M, then 1.47M, then 119.0K.
  const Row rows[] = {{"AMPHORA PLANT", "1.63M"}, {"BARK MOUNDS", "1.47M"}, {"RADICOIDA", "119.0K"}};
  // Each value must sit strictly lower than the one before, which enforces the order. A name is
  // indented by a badge unless it equals `analysed`. An empty string means none is analysed.
  const auto check = [&](const DrawnPanel& p, const char* analysed) {
    double y = 0;
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      const gfx::TextRun* value = findText(p.log, r.value);
      ASSERT_TRUE(value) << testing::PrintToString(textsOf(p.log));
      EXPECT_GT(value->Y, y) << "the most valuable first";
      y = value->Y;
      const gfx::TextRun* name = findText(p.log, r.name);
      ASSERT_TRUE(name);
      EXPECT_EQ(name->Y, value->Y);
      EXPECT_EQ(name->X > kContent.X, std::string_view(r.name) != analysed) << "the NEW badge";
    }
  };
  check(drawBio(*s), "");
  std::string analyse = sampleLine("ScanOrganic.jsonl", 5);
  analyse.replace(analyse.find("\"Log\""), 5, "\"Analyse\"");
  feed(*s, {analyse});
  check(drawBio(*s), "BARK MOUNDS");
}

TEST(Biology, OverviewOfTheSystemsSignals) {
  auto s = ed::NewState();
  feed(*s, {arrival(),
            R"({ "timestamp":"2023-01-10T13:31:00Z", "event":"FSSBodySignals", "BodyName":"Tosia LT-O b33-0 B 3", "BodyID":12, "SystemAddress":161464019233, "Signals":[ { "Type":"$SAA_SignalType_Biological;", "Type_Localised":"Biological", "Count":1 } ] })",
            R"({ "timestamp":"2023-01-10T13:31:10Z", "event":"FSSBodySignals", "BodyName":"Tosia LT-O b33-0 B 2", "BodyID":11, "SystemAddress":161464019233, "Signals":[ { "Type":"$SAA_SignalType_Biological;", "Type_Localised":"Biological", "Count":3 } ] })",
            sampleLine("ScanOrganic.jsonl", 3)});
  const DrawnPanel p = drawBio(*s);
  // The analysed Tussock from sample 3 is worth 1.00M and shows on the tab.
  EXPECT_TRUE(findText(p.log, "UNSOLD 1.00M"));
  EXPECT_TRUE(findText(p.log, "BIOLOGY IN THIS SYSTEM  ·  MAP A BODY TO SEE ITS GENERA"));
  const gfx::TextRun* one = findText(p.log, "1 SIGNAL");
  const gfx::TextRun* three = findText(p.log, "3 SIGNALS");
  ASSERT_TRUE(one && three);
  EXPECT_EQ(one->Ink, gfx::ColorBlue);
  // Both at distance 0: by body id, B 2 first.
  EXPECT_EQ(three->Y, kT + 30 + 25);
  // Rows are 36 apart, so the B 3 row follows the B 2 row.
  EXPECT_EQ(one->Y, kT + 30 + 36 + 25);

  auto empty = ed::NewState();
  feed(*empty, {arrival(), sampleLine("ScanOrganic.jsonl", 3)});
  const DrawnPanel none = drawBio(*empty);
  EXPECT_EQ(none.img.Height, 210) << "150 units";
  EXPECT_TRUE(findText(none.log, "No biological signals found here"));
  const gfx::TextRun* carrying =
      findText(none.log, "CARRYING 1 SAMPLE OF ORGANIC DATA  ·  1.00M CR");
  ASSERT_TRUE(carrying);
  // The carried line is drawn in blue even when no signals are listed.
  EXPECT_EQ(carrying->Ink, gfx::ColorBlue);
}

// What the panels say is carried after a sale of some samples, a sale of the rest and a
// death: a sale takes away only what it lists. Concha Biconcavis counts at what the game
// pays for it. The strip's money line counts exploration data only, so it reads the same
// throughout.
TEST(Biology, WhatIsCarriedAfterEachSale) {
  const std::string one = sampleLine("SellOrganicData.jsonl", 1);   // one Tussock Cultro
  const std::string many = sampleLine("SellOrganicData.jsonl", 2);  // the other 17
  const std::string concha = "$Codex_Ent_Conchas_04_Name;";
  // Rewrites the single-sale line so it sells one Concha Biconcavis: genus, species and names are
  // swapped, and the paid value 1766600 becomes 19010800.
  const std::string conchaSold = ed::replacedIn(
      one, {{"$Codex_Ent_Tussocks_Genus_Name;", "$Codex_Ent_Conchas_Genus_Name;"},
            {"\"Tussock\"", "\"Concha\""},
            {"$Codex_Ent_Tussocks_04_Name;", concha},
            {"Tussock Cultro", "Concha Biconcavis"},
            {"1766600", "19010800"}});
  std::vector<std::string> analyses;
  for (const auto& [species, value] : ed::testing::samplesOfBothSales()) {
    analyses.push_back(ed::testing::analysisOf(species));
  }
  // 18 samples are analysed: the one Tussock Cultro plus the other 17.
  ASSERT_EQ(analyses.size(), 18u);
  struct Step {
    const char* name;
    std::vector<std::string> lines;
    const char* note;      // the tab's note; empty: none
    const char* carrying;  // null: no such line
  };
  // Steps apply to one state in order. 83.58M − 1.77M = 81.81M after the single sale. Selling the
  // 17 first leaves only the Tussock Cultro at 1.77M. 19010800 + 1766600 = 20777400 shows as
  // 20.78M. Selling the Concha leaves 1.77M.
  const Step steps[] = {
      {"all analysed", analyses, "UNSOLD 83.58M", "CARRYING 18 SAMPLES OF ORGANIC DATA  ·  83.58M CR"},
      {"one sold", {one}, "UNSOLD 81.81M", "CARRYING 17 SAMPLES OF ORGANIC DATA  ·  81.81M CR"},
      {"the rest sold", {many}, "", nullptr},
      {"analysed again", analyses, "UNSOLD 83.58M", "CARRYING 18 SAMPLES OF ORGANIC DATA  ·  83.58M CR"},
      {"the rest sold first", {many}, "UNSOLD 1.77M", "CARRYING 1 SAMPLE OF ORGANIC DATA  ·  1.77M CR"},
      {"a death", {sampleLine("Died.jsonl", 2)}, "", nullptr},
      {"a Concha Biconcavis and a Tussock Cultro analysed",
       {ed::testing::analysisOf(concha), ed::testing::analysisOf("$Codex_Ent_Tussocks_04_Name;")},
       "UNSOLD 20.78M", "CARRYING 2 SAMPLES OF ORGANIC DATA  ·  20.78M CR"},
      {"the concha sold", {conchaSold}, "UNSOLD 1.77M", "CARRYING 1 SAMPLE OF ORGANIC DATA  ·  1.77M CR"},
  };
  auto s = ed::NewState();
  feed(*s, {arrival()});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    feed(*s, step.lines);
    const DrawnPanel p = drawBio(*s);
    const std::vector<std::string> texts = textsOf(p.log);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "EXOBIOLOGY");
    // An empty note means nothing precedes the no-signals message, so it becomes the second text.
    if (*step.note == 0) {
      EXPECT_EQ(texts[1], "No biological signals found here") << "no note on the tab";
    } else {
      EXPECT_EQ(texts[1], step.note);
    }
    if (step.carrying == nullptr) {
      EXPECT_FALSE(findPrefix(p.log, "CARRYING "));
    } else {
      EXPECT_TRUE(findText(p.log, step.carrying));
    }
    const DrawnPanel strip = drawPanel(kPanelStrip, *s, panelOptions(kNow));
    EXPECT_TRUE(findText(strip.log, "UNSOLD 0"));
  }
}

}  // namespace
}  // namespace ostrevane::ui
