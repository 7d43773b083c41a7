/*
 * Tests the fuel gauge's numbers and how the strip and route panels draw the tank. The gauge's
 * fraction is level over capacity, or 0 when the capacity is 0. Its ink turns red below a quarter
 * of the tank or when the capacity is unknown. Jumps are the level divided by the mean of the
 * recorded fuel used per jump, rounded down, and absent when no jump is recorded. A second test
 * checks that logging in on foot or in the SRV leaves the ship's tank drawn as before.
 */
#include "ui/fuel_gauge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ed/log_ins.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ed/state.h"
#include "ui/panel_specs.h"
#include "ui/theme.h"

namespace ostrevane::ui {
namespace {

TEST(VRFuel, GaugeFractionColourAndJumps) {
  struct Case {
    const char* name;
    double cap, level;
    std::vector<double> used;
    double wantFraction;
    gfx::Color wantInk;
    std::optional<std::int64_t> wantJumps;
  };
  // Worked cases: 28 / 8 = 3.5 gives 3 jumps; 16 / mean(2, 6) = 4 jumps; 30 / 40 gives 0; 10 / 2 =
  // 5 even with the capacity unknown; and 1e300 / 1e-10 is held at INT64_MAX.
  const Case cases[] = {
      {"tank size unknown", 0, 10, {2}, 0, gfx::ColorRed, 5},
      {"exactly a quarter", 32, 8, {}, 0.25, gfx::ColorAccent, std::nullopt},
      {"just under a quarter", 32, 7.99, {}, 7.99 / 32, gfx::ColorRed, std::nullopt},
      {"three and a half jumps", 32, 28, {8}, 28.0 / 32, gfx::ColorAccent, 3},
      {"the mean of the last jumps", 32, 16, {2, 6}, 0.5, gfx::ColorAccent, 4},
      {"less than one jump", 32, 30, {40}, 30.0 / 32, gfx::ColorAccent, 0},
      {"a corrupt fuel figure is held at the integer range", 0, 1e300, {1e-10}, 0, gfx::ColorRed, INT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    s->FuelCap = c.cap;
    s->FuelLevel = c.level;
    s->FuelUsed = c.used;
    const FuelGauge g = fuelGauge(*s);
    EXPECT_EQ(g.Fuel, c.level);
    // The fraction is compared to within a few ULPs, since 7.99 / 32 is not exact.
    EXPECT_DOUBLE_EQ(g.Fraction, c.wantFraction);
    EXPECT_EQ(g.Ink, c.wantInk);
    EXPECT_EQ(g.Jumps, c.wantJumps);
  }
}

// What the strip and the route panel show of the tank after log-ins on foot or in the SRV:
// the Anaconda's fuel, as before them.
TEST(VRFuel, LogInOffTheShipShowsTheShipsTank) {
  struct Drawn {
    std::vector<std::string> strip, route;
    std::vector<gfx::ShapeRun> stripShapes;
  };
  const base::Time now = base::Time::FromUnix(1'689'890'000);
  const auto draw = [&](ed::State& s) {
    const DrawnPanel strip = drawPanel(kPanelStrip, s, panelOptions(now));
    const DrawnPanel route = drawPanel(kPanelRoute, s, panelOptions(now));
    return Drawn{textsOf(strip.log), textsOf(route.log), strip.log.Shapes};
  };
  auto s = ed::NewState();
  feed(*s, ed::anacondaEvening());
  const Drawn before = draw(*s);
  // The evening must show the tank as "FUEL 29.8 / 32 T" before any log-in, or the comparisons
  // below would prove nothing.
  ASSERT_TRUE(std::any_of(before.route.begin(), before.route.end(),
                          [](const std::string& t) { return t.starts_with("FUEL 29.8 / 32 T"); }));

  const std::vector<std::vector<std::string>> logIns = {
      {ed::logInOnFoot()}, {ed::logInOnFoot(), ed::boardingLoadout()}, {ed::logInInSRV()}};
  for (const std::vector<std::string>& lines : logIns) {
    // The trace names the log-in case by the first 120 characters of its first line.
    SCOPED_TRACE(lines.front().substr(0, 120));
    auto after = ed::NewState();
    feed(*after, ed::anacondaEvening());
    feed(*after, lines);
    const Drawn got = draw(*after);
    EXPECT_EQ(got.strip, before.strip);
    EXPECT_EQ(got.route, before.route);
    // Shapes are compared by area and ink one by one, so the gauge bar must keep both its size and
    // its colour.
    ASSERT_EQ(got.stripShapes.size(), before.stripShapes.size());
    for (std::size_t i = 0; i < got.stripShapes.size(); ++i) {
      EXPECT_EQ(got.stripShapes[i].Area, before.stripShapes[i].Area) << "shape " << i;
      EXPECT_EQ(got.stripShapes[i].Ink, before.stripShapes[i].Ink) << "shape " << i;
    }
  }
}

}  // namespace
}  // namespace ostrevane::ui
