#pragma once
// The fuel gauge as the status strip and the route panel show it.

#include <cstdint>
#include <optional>

#include "ed/forward.h"
#include "gfx/geometry.h"

namespace ostrevane::ui {

struct FuelGauge {
  double Fuel = 0;      // tons in the main tank now
  double Fraction = 0;  // of the tank; 0 while the tank's size is unknown
  gfx::Color Ink;       // red below a quarter of the tank, else the accent
  std::optional<std::int64_t> Jumps;  // whole jumps it lasts, once a jump's fuel is known
};

// Caller holds State's mutex.
FuelGauge fuelGauge(const ed::State& s);

}  // namespace ostrevane::ui
