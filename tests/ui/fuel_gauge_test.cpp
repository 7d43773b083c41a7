#include "ui/fuel_gauge.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "test_support/draw_support.h"
#include "ed/state.h"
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
    EXPECT_DOUBLE_EQ(g.Fraction, c.wantFraction);
    EXPECT_EQ(g.Ink, c.wantInk);
    EXPECT_EQ(g.Jumps, c.wantJumps);
  }
}

}  // namespace
}  // namespace ostrevane::ui
