// The strip and the route panel after a ride in a ship that is not the commander's own: a
// taxi's jump or one as crew in another commander's ship.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ed/position.h"
#include "ed/rides.h"
#include "ed/route.h"
#include "ed/state.h"
#include "gfx/palette.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_format.h"
#include "ui/panel_specs.h"

namespace ostrevane::ui {
namespace {

const base::Time kNow = base::Time::FromUnix(1'750'000'000);
constexpr double kStripFuelX = 22 + 0.56 * 716;
constexpr double kStripGaugeW = 0.44 * 716;
constexpr gfx::Rect kRouteContent{24, 18, 712, 364};
constexpr double kRouteGaugeY = 18 + 44 + 26;

// The fill of the fuel gauge drawn at y: its width and colour.
const gfx::ShapeRun* gaugeAt(const gfx::DrawLog& log, double y) {
  for (const gfx::ShapeRun& r : log.Shapes) {
    if (r.Kind == gfx::ShapeKind::Fill && r.Area.Y == y) return &r;
  }
  return nullptr;
}

// The commander follows the ride to Ngunabozho, on their own route; the fuel and the jump
// counts stay their own ship's, whose tank of 32 t holds 29.793457 t after a last jump of
// 0.066543 t.
TEST(Rides, TheStripAndTheRouteShowTheCommandersOwnFuel) {
  struct Case {
    const char* name;
    std::string jump;
    const char* strip;  // the strip's fuel label
    const char* route;  // the route panel's fuel line
    double fraction;    // of both gauges
    gfx::Color gauge;
    const char* png;    // the pictures' names end so
  };
  const Case cases[] = {
      {"in a taxi", ed::taxiJump(), "FUEL · 447 JUMPS", "FUEL 29.8 / 32 T  ·  447 JUMPS", 29.793457 / 32,
       gfx::ColorAccent, "taxi"},
      {"as crew", ed::crewJump(), "FUEL · 447 JUMPS", "FUEL 29.8 / 32 T  ·  447 JUMPS", 29.793457 / 32,
       gfx::ColorAccent, "crew-jump"},
      {"in the commander's own ship", ed::ownJump(), "FUEL · 63 JUMPS", "FUEL 7.8 / 32 T  ·  63 JUMPS",
       7.818798 / 32, gfx::ColorRed, "own-jump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    feed(*s, ed::anacondaEvening());
    ASSERT_TRUE(ed::ApplyNavRoute(*s, ed::kRouteThroughNgunabozho));
    feed(*s, {c.jump});
    const VROptions o = panelOptions(kNow);

    const DrawnPanel strip = drawPanel(kPanelStrip, *s, o);
    writePng(strip.img, std::string("vr-strip-after-") + c.png);
    EXPECT_TRUE(findText(strip.log, "NGUNABOZHO"));
    EXPECT_TRUE(findText(strip.log, "NEXT M  ·  1 LEFT"));
    const gfx::TextRun* label = findPrefix(strip.log, "FUEL");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text, c.strip);
    EXPECT_EQ(label->X, kStripFuelX);
    const gfx::ShapeRun* gauge = gaugeAt(strip.log, 34);
    ASSERT_TRUE(gauge);
    EXPECT_DOUBLE_EQ(gauge->Area.W, c.fraction * kStripGaugeW);
    EXPECT_EQ(gauge->Ink, c.gauge);

    const DrawnPanel route = drawPanel(kPanelRoute, *s, o);
    writePng(route.img, std::string("vr-route-after-") + c.png);
    const double leg = ed::Dist({-97.875, -33.0625, 95.1875}, {-102.03125, 15, 35});
    EXPECT_TRUE(findText(route.log, "1 JUMPS · " + groupRounded(leg) + " LY")) << "the route goes on from Ngunabozho";
    EXPECT_TRUE(findText(route.log, "Tong"));
    const gfx::TextRun* fuel = findPrefix(route.log, "FUEL ");
    ASSERT_TRUE(fuel);
    EXPECT_EQ(fuel->Text, c.route);
    gauge = gaugeAt(route.log, kRouteGaugeY);
    ASSERT_TRUE(gauge);
    EXPECT_DOUBLE_EQ(gauge->Area.W, c.fraction * kRouteContent.W);
    EXPECT_EQ(gauge->Ink, c.gauge);
  }
}

}  // namespace
}  // namespace ostrevane::ui
