/*
 * Checks the strip that vrStrip draws. A banner for a status alarm replaces everything else.
 * Otherwise the left column shows the system name, the star line and the money line, and the right
 * column shows the fuel label, the gauge and the next jump. busyState builds a full state,
 * drawStrip renders it at scale 1.4 and returns the draw log, and textAt finds a run by its anchor
 * point. Logged coordinates are unscaled: 760 by 112 becomes a 1064 by 157 image.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "test_support/draw_support.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "ui/panel_specs.h"
#include "ui/theme.h"
#include "ui/panels.h"
#include "ui/frame.h"
#include "ui/strip.h"

namespace ostrevane::ui {
namespace {

// The right column starts 0.56 of the 716-wide content past x 22; the gauge spans the remaining
// 0.44.
constexpr double kRightX = 22 + 0.56 * 716;

// A fixed Now keeps each drawing the same from run to run, which the PNGs and the pixel comparison
// rely on.
VROptions options(double scale = 1.4) {
  VROptions o;
  o.Scale = scale;
  o.BgAlpha = 0.9;
  o.Now = base::Time::FromUnix(1'750'000'000);
  return o;
}

// A commander in a K-star system with a 32-ton tank, 28 tons aboard and 8 tons a jump,
// and a plotted route of six systems starting here.
std::unique_ptr<ed::State> busyState() {
  auto s = ed::NewState();
  s->Sys = std::make_unique<ed::System>();
  s->Sys->Name = "Col 285 Sector AB-C d12-34";
  s->Sys->Addr = 100;
  s->Sys->StarClass = "K";
  s->FuelCap = 32;
  s->FuelLevel = 28;
  // 28 tons at 8 per jump gives the "3 JUMPS" that is checked later, since 3.5 is shown as 3.
  s->FuelUsed = {8};
  s->unsold["Col 285 Sector AB-C d12-34"].Bodies[1].Value = 1'250'000;
  for (int i = 0; i < 6; ++i) {
    ed::Hop hop;
    hop.Name = "Hop " + std::to_string(i);
    hop.Addr = 100 + i;
    // Route[1] is M class, so the next-jump line reads "NEXT M"; every other hop is G.
    hop.StarClass = i == 1 ? "M" : "G";
    s->Route.push_back(hop);
  }
  return s;
}

gfx::DrawLog drawStrip(const ed::State& s, std::string_view png = {}) {
  gfx::DrawLog log;
  gfx::Canvas c = vrStrip(s, testFonts(), options(), &log);
  // 760 × 1.4 = 1064 and 112 × 1.4 = 156.8, which rounds to 157.
  EXPECT_EQ(c.Img.Width, 1064);
  EXPECT_EQ(c.Img.Height, 157);
  // A PNG is written only when a name is given.
  if (!png.empty()) writePng(c.Img, png);
  return log;
}

// The text run drawn with its baseline at y and its start or end at x, if any.
std::optional<gfx::TextRun> textAt(const gfx::DrawLog& log, double x, double y) {
  for (const gfx::TextRun& t : log.Texts) {
    if (t.X == x && t.Y == y) return t;
  }
  return std::nullopt;
}

// Each case sets several status flag bits, and the banner named first in priority wins. It is the
// only text drawn, centred on the unscaled width of 760.
TEST(VRStrip, BannersReplaceEverything) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    const char* want;
  };
  const Case cases[] = {
      {"overheating beats all", (1u << 20) | (1u << 23) | (1u << 19), "OVERHEATING"},
      {"interdiction beats low fuel", (1u << 23) | (1u << 19), "INTERDICTION"},
      {"low fuel", 1u << 19, "LOW FUEL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = busyState();
    s->Status.Flags = c.flags;
    const gfx::DrawLog log = drawStrip(*s, c.flags == (1u << 19) ? "vr-strip-low-fuel" : "");
    ASSERT_EQ(log.Texts.size(), 1u);
    const gfx::TextRun& t = log.Texts[0];
    EXPECT_EQ(t.Text, c.want);
    EXPECT_EQ(t.Face, testFonts().CondB);
    EXPECT_EQ(t.Size, 56);
    EXPECT_EQ(t.Ink, (gfx::Color{255, 235, 230, 255}));
    EXPECT_EQ(t.Alignment, gfx::Align::Center);
    EXPECT_EQ(t.X, 380);
    EXPECT_EQ(t.Y, 76);
    EXPECT_EQ(t.Tracking, 2);
    const gfx::ShapeRun& wash = log.Shapes.back();
    EXPECT_EQ(wash.Kind, gfx::ShapeKind::Fill);
    EXPECT_EQ(wash.Area, (gfx::Rect{0, 0, 760, 112}));
    // lerpA with 0.35 scales the alpha: 0.35 × 255 = 89.25, kept as 89.
    EXPECT_EQ(wash.Ink.A, 89);
    EXPECT_EQ(wash.Ink, gfx::lerpA(gfx::ColorRed, 0.35));
  }
}

TEST(VRStrip, SystemStarMoneyFuelAndNextJump) {
  const gfx::Fonts& f = testFonts();
  auto s = busyState();
  const gfx::DrawLog log = drawStrip(*s, "vr-strip-busy");

  const auto name = textAt(log, 22, 46);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->Text, "COL 285 SECTOR AB-C D12-34");
  EXPECT_EQ(name->Face, f.CondB);
  EXPECT_EQ(name->Size, 34);
  EXPECT_EQ(name->Ink, gfx::ColorText);
  EXPECT_EQ(name->Alignment, gfx::Align::Left);
  EXPECT_EQ(name->Tracking, 0);

  const auto star = textAt(log, 22, 72);
  ASSERT_TRUE(star);
  EXPECT_EQ(star->Text, "K · SCOOPABLE");
  EXPECT_EQ(star->Face, f.HudM);
  EXPECT_EQ(star->Size, 16);
  EXPECT_EQ(star->Ink, gfx::ColorAccent);
  EXPECT_EQ(star->Tracking, 1.2);

  const auto money = textAt(log, 22, 96);
  ASSERT_TRUE(money);
  // 1,250,000 is shown in millions to two decimals.
  EXPECT_EQ(money->Text, "UNSOLD 1.25M");
  EXPECT_EQ(money->Face, f.HudM);
  EXPECT_EQ(money->Size, 16);
  EXPECT_EQ(money->Ink, gfx::ColorCream);
  EXPECT_EQ(money->Tracking, 1.2);

  const auto fuel = textAt(log, kRightX, 26);
  ASSERT_TRUE(fuel);
  EXPECT_EQ(fuel->Text, "FUEL · 3 JUMPS");
  EXPECT_EQ(fuel->Face, f.HudM);
  EXPECT_EQ(fuel->Size, 15);
  EXPECT_EQ(fuel->Ink, gfx::ColorAccentSoft);
  EXPECT_EQ(fuel->Tracking, 1.2);

  const auto next = textAt(log, kRightX, 72);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Text, "NEXT M  ·  5 LEFT");
  EXPECT_EQ(next->Face, f.HudM);
  EXPECT_EQ(next->Size, 16);
  EXPECT_EQ(next->Ink, gfx::ColorAccentSoft);
  EXPECT_EQ(next->Tracking, 1);

  // The gauge: filled to 28 / 32 in the accent.
  bool gauge = false;
  for (const gfx::ShapeRun& r : log.Shapes) {
    if (r.Kind != gfx::ShapeKind::Fill || r.Area.Y != 34) continue;
    gauge = true;
    // The gauge width is 28/32 = 0.875 of the 0.44 × 716 gauge.
    EXPECT_EQ(r.Area, (gfx::Rect{kRightX, 34, 0.875 * 0.44 * 716, 16}));
    EXPECT_EQ(r.Ink, gfx::ColorAccent);
  }
  EXPECT_TRUE(gauge);
}

// The line shows whichever is larger: the unsold total, or the unclaimed bounty plus bonds. Ties
// go to UNSOLD. For example, 5M unsold against 4M + 2M = 6M gives "UNCLAIMED 6.00M".
TEST(VRStrip, MoneyLine) {
  struct Case {
    const char* name;
    std::int64_t unsold, bounty, bonds;
    const char* want;
  };
  const Case cases[] = {
      {"unclaimed worth more", 5'000'000, 4'000'000, 2'000'000, "UNCLAIMED 6.00M"},
      {"equal amounts", 6'000'000, 3'000'000, 3'000'000, "UNSOLD 6.00M"},
      {"nothing aboard", 0, 0, 0, "UNSOLD 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = busyState();
    s->unsold.clear();
    if (c.unsold > 0) {
      // Spread over two systems and two bodies: the whole sum counts.
      s->unsold["A"].Bodies[1].Value = c.unsold / 2;
      // Subtracting the first half keeps odd totals whole.
      s->unsold["B"].Bodies[7].Value = c.unsold - c.unsold / 2;
    }
    s->Combat.UnclaimedBounty = c.bounty;
    s->Combat.UnclaimedBonds = c.bonds;
    const auto money = textAt(drawStrip(*s), 22, 96);
    ASSERT_TRUE(money);
    EXPECT_EQ(money->Text, c.want);
  }
}

// The jump count is level divided by the per-jump figure, shown whole: 7/2 = 3.5 gives 3, and
// 30/40 gives 0. With nothing used the label is bare "FUEL". The gauge is level over capacity, or
// 0 with no tank. It is red at 7/32 and with no tank, and in the accent colour at exactly a
// quarter.
TEST(VRStrip, FuelLabelAndGaugeColour) {
  struct Case {
    const char* name;
    double cap, level;
    std::vector<double> used;
    const char* wantLabel;
    double wantFraction;
    gfx::Color wantColour;
  };
  const Case cases[] = {
      {"no tank known", 0, 10, {}, "FUEL", 0, gfx::ColorRed},
      {"three and a half jumps", 32, 7, {2}, "FUEL · 3 JUMPS", 7.0 / 32, gfx::ColorRed},
      {"a quarter", 32, 8, {4, 4}, "FUEL · 2 JUMPS", 0.25, gfx::ColorAccent},
      {"under one jump", 32, 30, {40}, "FUEL · 0 JUMPS", 30.0 / 32, gfx::ColorAccent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = busyState();
    s->FuelCap = c.cap;
    s->FuelLevel = c.level;
    s->FuelUsed = c.used;
    const gfx::DrawLog log = drawStrip(*s);
    const auto label = textAt(log, kRightX, 26);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text, c.wantLabel);
    bool gauge = false;
    for (const gfx::ShapeRun& r : log.Shapes) {
      if (r.Kind != gfx::ShapeKind::Fill || r.Area.Y != 34) continue;
      gauge = true;
      EXPECT_DOUBLE_EQ(r.Area.W, c.wantFraction * 0.44 * 716);
      EXPECT_EQ(r.Ink, c.wantColour);
    }
    EXPECT_TRUE(gauge);
  }
}

TEST(VRStrip, NextJumpColour) {
  struct Case {
    const char* name;
    std::string nextClass;
    const char* want;
    gfx::Color wantColour;
  };
  // Dwarfs and neutron stars are red. The class check is case sensitive, so "m" is red even though
  // the text shows it in upper case. An empty class leaves a double space. Five of the six hops
  // lie past Route[0], which gives "5 LEFT".
  const Case cases[] = {
      {"red dwarf", "M", "NEXT M  ·  5 LEFT", gfx::ColorAccentSoft},
      {"white dwarf", "DA", "NEXT DA  ·  5 LEFT", gfx::ColorRed},
      {"neutron star", "N", "NEXT N  ·  5 LEFT", gfx::ColorRed},
      {"giant form", "K_OrangeGiant", "NEXT K_ORANGEGIANT  ·  5 LEFT", gfx::ColorAccentSoft},
      {"lower-case class as recorded", "m", "NEXT M  ·  5 LEFT", gfx::ColorRed},
      {"unknown class", "", "NEXT   ·  5 LEFT", gfx::ColorAccentSoft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = busyState();
    s->Route[1].StarClass = c.nextClass;
    const auto next = textAt(drawStrip(*s), kRightX, 72);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Text, c.want);
    EXPECT_EQ(next->Ink, c.wantColour);
  }

  auto s = busyState();
  s->Route.clear();
  // With no route, no next-jump line is drawn.
  EXPECT_FALSE(textAt(drawStrip(*s), kRightX, 72)) << "no route, no line";
}

TEST(VRStrip, UnknownSystemAndLongNames) {
  auto s = busyState();
  // Without a current system there is no star line, but the money, fuel and next-jump lines are
  // still drawn.
  s->Sys.reset();
  const gfx::DrawLog log = drawStrip(*s, "vr-strip-unknown-system");
  const auto name = textAt(log, 22, 46);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->Text, "UNKNOWN SYSTEM");
  EXPECT_FALSE(textAt(log, 22, 72)) << "no star line";
  EXPECT_TRUE(textAt(log, 22, 96)) << "money line";
  EXPECT_TRUE(textAt(log, kRightX, 26)) << "fuel line";
  const auto next = textAt(log, kRightX, 72);
  ASSERT_TRUE(next) << "before any arrival every hop but the first lies ahead";
  EXPECT_EQ(next->Text, "NEXT M  ·  5 LEFT");

  auto named = busyState();
  named->Sys->Name = "Synuefe Ooitz Abbreviated Extremely Long Sector Name QX-Z c14-3";
  named->Sys->StarClass = "";
  const gfx::DrawLog longLog = drawStrip(*named);
  const auto shortened = textAt(longLog, 22, 46);
  ASSERT_TRUE(shortened);
  EXPECT_TRUE(shortened->Text.ends_with("…")) << shortened->Text;
  // The shortened name ends in an ellipsis and fits within 0.55 of the content width.
  EXPECT_LE(shortened->Width, 0.55 * 716);
  EXPECT_FALSE(textAt(longLog, 22, 72)) << "no star class, no star line";
}

TEST(VRStrip, RenderedThroughThePanelEntry) {
  auto s = busyState();
  const std::optional<gfx::Image> img =
      RenderVRPanel(kPanelStrip, *s, kContextTrade, testFonts(), options());
  ASSERT_TRUE(img);
  const gfx::Image direct = RenderVRStrip(*s, testFonts(), options());
  EXPECT_EQ(img->Pix, direct.Pix) << "drawing is deterministic";
  // The system name's ink: orange text at baseline 46 near x 22.
  bool ink = false;
  // Pixels are in scaled units: the scan runs from x 22 to 60 at y 40, each multiplied by 1.4,
  // looking for red above 200.
  for (int x = int(22 * 1.4); x < int(60 * 1.4) && !ink; ++x)
    ink = pixelAt(*img, x, int(40 * 1.4)).R > 200;
  EXPECT_TRUE(ink);
}

}  // namespace
}  // namespace ostrevane::ui
