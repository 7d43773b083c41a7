/*
 * Draws the route panel from journal events and a fake Spansh lookup, then checks each drawn text
 * run's text, font, ink and position. States come either from sample journal lines or from
 * plotted(), which feeds a Loadout, an FSDJump carrying the fuel figures and a NavRoute of evenly
 * spaced hops. drawRoute() renders the state into the content rectangle kContent at the fixed time
 * kNow. FakeSpansh records the system addresses asked, so tests can tie lookups to the rows drawn.
 * spanshTag is also checked on its own, from a result pointer and a pending flag.
 */
#include "ui/route.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "ed/position.h"
#include "ed/route.h"
#include "ed/sample_lines.h"
#include "gfx/palette.h"
#include "panel_support.h"
#include "spansh/result.h"
#include "test_support/draw_support.h"
#include "ui/frame.h"
#include "ui/panel_format.h"
#include "ui/panel_specs.h"
#include "ui/text_style.h"
#include "ui/styles.h"

namespace ostrevane::ui {
namespace {

using ed::sampleLine;

// A fixed clock, so nothing drawn depends on the wall time.
const base::Time kNow = base::Time::FromUnix(1'715'273'500);
// X 24 plus W 712 puts the right edge at 736; right-anchored runs below are checked against
// kContent.X + kContent.W.
constexpr gfx::Rect kContent{24, 18, 712, 364};
// Content top 18 plus 44. The fuel line's baseline is kT + 16, and the row area begins at kT + 56.
constexpr double kT = 18 + 44;

// Joins the sample's lines back into one document, because ApplyNavRoute takes the whole NavRoute
// JSON rather than single journal lines.
std::string readSample(const char* file) {
  std::string text;
  for (const std::string& line : ed::sampleLines(file)) text += line + "\n";
  return text;
}

// A route from "Start" through hops of the given star classes, 10 LY apart along x, with the
// commander arrived at Start having used `used` tons on the jump and holding `fuel` tons of 32.
std::unique_ptr<ed::State> plotted(const std::vector<std::string>& classes, double fuel,
                                   double used) {
  // std::to_string writes six decimals, for example 4 becomes "4.000000", which the JSON below
  // still reads as a number.
  auto s = ed::NewState();
  feed(*s, {sampleLine("Loadout.jsonl", 1),
            R"({ "timestamp":"2024-05-09T16:50:00Z", "event":"FSDJump", "StarSystem":"Start", "SystemAddress":1000, "StarPos":[0.5,0,0], "JumpDist":10, "FuelUsed":)" +
                std::to_string(used) + R"(, "FuelLevel":)" + std::to_string(fuel) + " }"});
  // The route opens with Start itself at address 1000, so Route[0] is the current system and Hop 1
  // is Route[1].
  std::string route = R"({ "timestamp":"2024-05-09T16:50:30Z", "event":"NavRoute", "Route":[ { "StarSystem":"Start", "SystemAddress":1000, "StarPos":[0.5,0,0], "StarClass":"K" })";
  for (std::size_t i = 0; i < classes.size(); ++i) {
    // Hop i+1 gets address 1001+i and x = 10.5 + 10i. Hop 1 sits at x 10.5, 10 LY from Start at
    // 0.5, so twenty hops total 200 LY.
    route += R"(, { "StarSystem":"Hop )" + std::to_string(i + 1) + R"(", "SystemAddress":)" +
             std::to_string(1001 + i) + R"(, "StarPos":[)" + std::to_string(10.5 + 10.0 * double(i)) +
             R"(,0,0], "StarClass":")" + classes[i] + R"(" })";
  }
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and need a
  // void return type.
  EXPECT_TRUE(ed::ApplyNavRoute(*s, route + " ] }"));
  return s;
}

// The one-argument overload draws with the default panel options at kNow.
DrawnPanel drawRoute(ed::State& s, const VROptions& o) { return drawPanel(kPanelRoute, s, o); }
DrawnPanel drawRoute(ed::State& s) { return drawRoute(s, panelOptions(kNow)); }

// Builds an answer for a known system with the given body count, bodies found, WW count and bio
// count. The second field is false here, as in every answer the tests build.
LookupAnswer<spansh::Result> known(int bodyCount, int bodies, int ww, int bio) {
  auto r = std::make_shared<spansh::Result>();
  r->Sys.Known = true;
  r->Sys.BodyCount = bodyCount;
  r->Sys.Bodies = bodies;
  r->Sys.WW = ww;
  r->Sys.Bio = bio;
  return {r, false};
}

// Only Morommo's address gets an answer, so Deciat's lookup stays in flight and its row shows
// "...".
TEST(Route, RealRouteFromShinrartaDezhra) {
  auto s = ed::NewState();
  feed(*s, {sampleLine("LoadGame.jsonl", 2), sampleLine("Loadout.jsonl", 2),
            sampleLine("Location.jsonl", 5)});
  ASSERT_TRUE(ed::ApplyNavRoute(*s, readSample("NavRoute.json")));
  FakeSpansh spansh;
  spansh.Answers[2871319930265] = known(12, 12, 1, 2);
  VROptions o = panelOptions(kNow);
  o.Spansh = spansh.Lookup();
  const DrawnPanel p = drawRoute(*s, o);

  // The expected total is the two legs recomputed from the stars' positions, then rounded the way
  // the header rounds it.
  const double toMorommo = ed::Dist({55.71875, 17.59375, 27.15625}, {97.125, 10.90625, -25.96875});
  const double toDeciat = ed::Dist({97.125, 10.90625, -25.96875}, {122.625, -0.8125, -47.28125});
  EXPECT_TRUE(findText(p.log, "2 JUMPS · " + groupRounded(toMorommo + toDeciat) + " LY"));
  // Addresses are asked in row order: both drawn rows ask, including Deciat, which never gets an
  // answer.
  EXPECT_EQ(spansh.Asked, (std::vector<std::int64_t>{2871319930265, 6681123623626}));
  const gfx::TextRun* fuel = findPrefix(p.log, "FUEL ");
  ASSERT_TRUE(fuel);
  EXPECT_TRUE(drawnAs(*fuel, "FUEL 13.2 / 64 T", testFonts().HudM, 17, gfx::ColorAccentSoft, 1.2,
                      kContent.X, kT + 16))
      << "no jump fuel on record: no jump count";
  // The first row's baseline is the row area top plus 29; each later row sits 40 lower, so Deciat
  // is at b + 40.
  const double b = kT + 56 + 29;
  const gfx::TextRun* first = findText(p.log, "Morommo");
  ASSERT_TRUE(first);
  EXPECT_TRUE(drawnAs(*first, "Morommo", testFonts().CondB, 26, gfx::ColorCream, 0, kContent.X, b));
  const gfx::TextRun* tag = findText(p.log, "CHARTED · 1 WW · BIO 2");
  ASSERT_TRUE(tag);
  // The tag starts 14 after the name's measured width and sits 3 above the name's baseline.
  EXPECT_TRUE(drawnAs(*tag, "CHARTED · 1 WW · BIO 2", testFonts().HudM, 15, gfx::ColorAccentSoft,
                      1, kContent.X + first->Width + 14, b - 3));
  const gfx::TextRun* m = findText(p.log, "M");
  ASSERT_TRUE(m);
  // The star class column is right-aligned 110 short of the content's right edge; StarTexts checks
  // the same x.
  EXPECT_TRUE(drawnAs(*m, "M", testFonts().HudM, 18, gfx::ColorAccent, 1,
                      kContent.X + kContent.W - 110, b - 2, gfx::Align::Right));
  const gfx::TextRun* leg = findText(p.log, base::FormatFixed(toMorommo, 1) + " LY");
  ASSERT_TRUE(leg);
  EXPECT_EQ(leg->Face, testFonts().CondS);
  // The leg distance is anchored at the content's right edge.
  EXPECT_EQ(leg->X, kContent.X + kContent.W);
  const gfx::TextRun* second = findText(p.log, "Deciat");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Ink, gfx::ColorText);
  EXPECT_EQ(second->Y, b + 40);
  EXPECT_TRUE(findText(p.log, "...")) << "Deciat's answer is still being fetched";
  // Compares a hash of the whole image, so any visible change to this panel fails here even when
  // every text check passes.
  checkPicture(p.img, "vr-route-shinrarta", "ca285e9897cb91e5");
}

// Without a Loadout the tank figures read zero. No run may end in " LY", so neither the header nor
// any leg distance is drawn.
TEST(Route, NoRoutePlotted) {
  auto s = ed::NewState();
  feed(*s, {sampleLine("Location.jsonl", 5), sampleLine("NavRouteClear.jsonl", 1)});
  const DrawnPanel p = drawRoute(*s);
  EXPECT_TRUE(findText(p.log, "No route plotted"));
  EXPECT_TRUE(findText(p.log, "FUEL 0.0 / 0 T"));
  for (const gfx::TextRun& t : p.log.Texts) EXPECT_FALSE(t.Text.ends_with(" LY")) << t.Text;
}

// Jumps in reach are fuel divided by tons used per jump. For 10/4 = 2.5, two jumps reach no G,
// which sits at hop 3. For 12/4 = 3 the G is reached. For 16/4 = 4, five hops with no scoopable
// star still warn. For 20/4 = 5 the whole route is covered. With 0 used there is no jump figure at
// all.
TEST(Route, ScoopWarnings) {
  struct Case {
    const char* name;
    std::vector<std::string> classes;
    double fuel, used;
    const char* want;  // null: no warning
  };
  const std::vector<std::string> dwarfsThenG = {"DA", "N", "G", "M"};
  const std::vector<std::string> noScoop = {"DA", "N", "TTS", "H", "DB"};
  const Case cases[] = {
      {"fuel for two, scoop third", dwarfsThenG, 10, 4, "NEXT SCOOPABLE STAR IS 3 JUMPS OUT"},
      {"fuel for three", dwarfsThenG, 12, 4, nullptr},
      {"fuel for four, no scoop in five", noScoop, 16, 4, "NO SCOOPABLE STARS ON ROUTE"},
      {"fuel for five", noScoop, 20, 4, nullptr},
      {"no jump fuel on record", noScoop, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = plotted(c.classes, c.fuel, c.used);
    const DrawnPanel p = drawRoute(*s);
    const gfx::TextRun* warning = findPrefix(p.log, c.want ? c.want : "N");
    // The warning's baseline is a + 23 and it pushes the rows down by 42, so Hop 1 moves from a +
    // 29 to a + 71.
    const double a = kT + 56;
    if (!c.want) {
      // With no warning, no run may sit on the warning's baseline.
      for (const gfx::TextRun& t : p.log.Texts) EXPECT_NE(t.Y, a + 23) << t.Text;
      const gfx::TextRun* hop = findText(p.log, "Hop 1");
      ASSERT_TRUE(hop);
      EXPECT_EQ(hop->Y, a + 29);
      continue;
    }
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->Text, c.want);
    // The warning is indented 12 from the content's left edge and drawn in its own literal colour.
    EXPECT_TRUE(drawnAs(*warning, c.want, testFonts().HudM, 18, {255, 225, 220, 255}, 1.2,
                        kContent.X + 12, a + 23));
    const gfx::TextRun* hop = findText(p.log, "Hop 1");
    ASSERT_TRUE(hop);
    EXPECT_EQ(hop->Y, a + 42 + 29);
  }
}

// Each single-hop route has fuel for five jumps, so no warning shifts the row. A class without a
// label of its own is drawn as recorded in the plain accent colour, and an empty class is drawn as
// "?".
TEST(Route, StarTexts) {
  struct Case {
    std::string cls;
    const char* want;
    gfx::Color ink;
  };
  const Case cases[] = {
      {"N", "NEUTRON", gfx::ColorBlue},
      {"DA", "DWARF", gfx::ColorBlue},
      {"TTS", "TTS NO SCOOP", gfx::ColorRed},
      {"", "?", gfx::ColorAccentDim},
      {"K_OrangeGiant", "K_OrangeGiant", gfx::ColorAccent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    auto s = plotted({c.cls}, 20, 4);
    const DrawnPanel p = drawRoute(*s);
    const gfx::TextRun* star = findText(p.log, c.want);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->Ink, c.ink);
    EXPECT_EQ(star->X, kContent.X + kContent.W - 110);
  }
}

// All hops are K class, so no scoop warning is drawn. Six 40-high rows fit, the other fourteen are
// counted, and the count's baseline lies 18 below the sixth row's end.
TEST(Route, RowsStopWithACountOfTheRest) {
  auto s = plotted(std::vector<std::string>(20, "K"), 32, 2);
  FakeSpansh spansh;
  VROptions o = panelOptions(kNow);
  o.Spansh = spansh.Lookup();
  const DrawnPanel p = drawRoute(*s, o);
  EXPECT_TRUE(findText(p.log, "20 JUMPS · 200 LY"));
  EXPECT_TRUE(findText(p.log, "Hop 6"));
  EXPECT_FALSE(findText(p.log, "Hop 7"));
  const gfx::TextRun* more = findText(p.log, "+ 14 MORE");
  ASSERT_TRUE(more);
  EXPECT_TRUE(drawnAs(*more, "+ 14 MORE", testFonts().HudM, 16, gfx::ColorAccentDim, 1.2,
                      kContent.X, kT + 56 + 6 * 40 + 18));
  // Lookups follow drawing: rows left out are never asked about.
  EXPECT_EQ(spansh.Asked.size(), 6u) << "only the rows drawn ask";
  // Every hop is exactly 10 LY from the one before.
  EXPECT_TRUE(findText(p.log, "10.0 LY"));

  // With room for every row, still only the first eight ask.
  LoggedCanvas tall(760, 1100);
  FakeSpansh many;
  o.Spansh = many.Lookup();
  vrRoute(tall.c, *s, {24, 18, 712, 1060}, o);
  EXPECT_TRUE(findText(tall.log, "Hop 20"));
  EXPECT_EQ(many.Asked, (std::vector<std::int64_t>{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}));
}

// When the system is known and bodies equals the body count, the tag reads CHARTED with WW and
// BIO. A shortfall reads "found/count KNOWN". ELW, AW and TF counts are appended. A zero count
// with bodies reads "N KNOWN", and zero of both reads VISITED.
TEST(Route, SpanshTags) {
  struct Case {
    const char* name;
    std::optional<LookupAnswer<spansh::Result>> answer;
    bool pending;
    const char* want;
    gfx::Color ink;
  };
  auto failed = std::make_shared<spansh::Result>();
  failed->Err = "can't reach Spansh";
  auto unknown = std::make_shared<spansh::Result>();
  auto rich = known(30, 10, 0, 0);
  // A copy, so rich keeps zero valuable bodies while richSys gains them.
  auto richSys = std::make_shared<spansh::Result>(*rich.result);
  richSys->Sys.ELW = 1;
  richSys->Sys.AW = 2;
  richSys->Sys.Terraform = 3;
  auto listed = known(0, 4, 0, 0);
  const Case cases[] = {
      {"being fetched", std::nullopt, true, "CHECKING", gfx::ColorAccentDim},
      {"nothing asked", std::nullopt, false, "", {}},
      {"failed", LookupAnswer<spansh::Result>{failed, false}, false, "", {}},
      {"unknown", LookupAnswer<spansh::Result>{unknown, false}, false, "NOT ON RECORD",
       gfx::ColorCream},
      {"charted", known(12, 12, 1, 2), false, "CHARTED · 1 WW · BIO 2", gfx::ColorAccentSoft},
      {"partly known", known(12, 5, 0, 0), false, "5/12 KNOWN", gfx::ColorAccentSoft},
      {"valuable bodies", LookupAnswer<spansh::Result>{richSys, false}, false,
       "10/30 KNOWN · 1 ELW · 2 AW · 3 TF", gfx::ColorAccentSoft},
      {"bodies without a count", listed, false, "4 KNOWN", gfx::ColorAccentSoft},
      {"no bodies", known(0, 0, 0, 0), false, "VISITED", gfx::ColorAccentSoft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpanshTag tag = spanshTag(c.answer ? c.answer->result.get() : nullptr, c.pending);
    EXPECT_EQ(tag.Text, c.want);
    // Ink is checked only when text is drawn; the empty cases leave the expected ink at its
    // default value.
    if (!tag.Text.empty()) {
      EXPECT_EQ(tag.Ink, c.ink);
    }
  }
}

// While an answer is awaited the row keeps room for the "..." drawn, not for the word
// "CHECKING"; a failed lookup gives the whole width to the name.
TEST(Route, TagRoomWhileAnAnswerIsAwaited) {
  // An 80-character name cannot fit, so fitText must shorten it to the room the row leaves.
  const std::string name(80, 'W');
  auto s = plotted({"K"}, 20, 4);
  // Route[1] is Hop 1, since Route[0] is Start.
  s->Route[1].Name = name;
  struct Case {
    const char* name;
    bool pending, failed;
    std::string tag;  // drawn
  };
  const Case cases[] = {
      {"pending", true, false, "..."},
      {"failed", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSpansh spansh;
    if (c.failed) {
      auto r = std::make_shared<spansh::Result>();
      r->Err = "Spansh returned 503 Slow Down";
      // Only the failed case has an answer; in the pending case Answers stays empty, so the lookup
      // is still awaited.
      spansh.Answers[1001] = {r, false};
    }
    VROptions o = panelOptions(kNow);
    o.Spansh = spansh.Lookup();
    const DrawnPanel p = drawRoute(*s, o);
    LoggedCanvas probe(760, 100);
    // The room is the measured tag width plus 16, or zero when no tag is drawn. The name gets the
    // content width minus 260 minus that room.
    const double room =
        c.tag.empty() ? 0 : measureText(probe.c, kVRTag, c.tag) + 16;
    const gfx::TextRun* drawnName = findPrefix(p.log, "WWW");
    ASSERT_TRUE(drawnName);
    EXPECT_EQ(drawnName->Text, fitText(probe.c, kVRRowName, name, kContent.W - 260 - room));
    if (c.tag.empty()) {
      EXPECT_FALSE(findText(p.log, "..."));
      continue;
    }
    const gfx::TextRun* dots = findText(p.log, "...");
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->Ink, gfx::ColorAccentDim);
    // The dots follow the shortened name with the same 14 gap a tag uses.
    EXPECT_EQ(dots->X, kContent.X + drawnName->Width + 14);
  }
}

// Corrupt fuel figures and positions: the jump count holds at the 64-bit range instead of
// converting out of it, and nothing is drawn outside the content.
TEST(Route, CorruptFiguresStayInside) {
  // These corrupt figures must not break the drawing. A level of 1e308 over 1e-300 used overflows
  // the jump ratio, and the coordinates of 1e300 overflow the leg distance. A NaN position must
  // come out as "NaN LY".
  auto s = plotted({"K", "M", "DA"}, 20, 4);
  s->FuelLevel = 1e308;
  s->FuelCap = 1e308;
  s->FuelUsed = {1e-300};
  s->Route[2].Pos = {1e300, -1e300, 0};
  s->Route[3].Pos = {std::nan(""), 0, 0};
  const DrawnPanel p = drawRoute(*s);
  EXPECT_TRUE(drawnInside(p.log, kContent));
  const gfx::TextRun* fuel = findPrefix(p.log, "FUEL ");
  ASSERT_TRUE(fuel);
  EXPECT_LE(fuel->Width, kContent.W);
  EXPECT_TRUE(findText(p.log, "NaN LY"));
}

}  // namespace
}  // namespace ostrevane::ui
