#pragma once
// The theme colours and the colour helpers every picture is drawn with.

#include <cstdint>

#include "gfx/geometry.h"

namespace ostrevane::gfx {

// lo when v is not a number, else v limited to lo..hi.
constexpr double clampf(double v, double lo, double hi) {
  if (v != v) return lo;
  return v < lo ? lo : (v > hi ? hi : v);
}

// The colour with its alpha multiplied by factor, clamped to 0..255 and truncated.
constexpr Color lerpA(Color c, double factor) {
  c.A = static_cast<std::uint8_t>(clampf(c.A * factor, 0, 255));
  return c;
}

inline constexpr Color ColorBackground{9, 7, 5, 255};    // windows and panels
inline constexpr Color ColorAccent{255, 113, 0, 255};    // tabs, chips, bars, frames, buttons
inline constexpr Color ColorText{255, 113, 0, 255};      // primary text
inline constexpr Color ColorBlue{92, 182, 255, 255};     // done, live, pinned, selected
inline constexpr Color ColorRed{255, 62, 44, 255};       // warnings
inline constexpr Color ColorCream{255, 232, 200, 255};   // highlights, typed search, messages
inline constexpr Color ColorInk{18, 8, 0, 255};          // text on filled accent shapes
inline constexpr Color ColorAccentSoft = lerpA(ColorAccent, 0.72);  // secondary text
inline constexpr Color ColorAccentDim = lerpA(ColorAccent, 0.46);   // hints, empty states
static_assert(ColorAccentSoft.A == 183 && ColorAccentDim.A == 117);

}  // namespace ostrevane::gfx
