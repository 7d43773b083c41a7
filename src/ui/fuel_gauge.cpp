/*
 * Derives the fuel gauge's fraction, colour and whole jumps left from the state's main tank.
 */
#include "ui/fuel_gauge.h"

#include "base/format.h"
#include "ed/fuel.h"
#include "ed/state.h"
#include "ui/theme.h"

namespace ostrevane::ui {

FuelGauge fuelGauge(const ed::State& s) {
  FuelGauge g;
  g.Fuel = ed::Fuel(s);
  g.Fraction = s.FuelCap > 0 ? g.Fuel / s.FuelCap : 0;
  g.Ink = g.Fraction < 0.25 ? gfx::ColorRed : gfx::ColorAccent;
  const double perJump = ed::AvgFuelPerJump(s);
  // Truncated, so 5 t at 2 t a jump gives 2.
  if (perJump > 0) g.Jumps = base::TruncateToInt64(g.Fuel / perJump);
  return g;
}

}  // namespace ostrevane::ui
