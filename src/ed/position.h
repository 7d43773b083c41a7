#pragma once
// Galactic positions: x, y, z in light years.

#include <array>

namespace ostrevane::ed {

using Vec3 = std::array<double, 3>;

// Straight-line distance between two positions (light years for galactic ones).
double Dist(const Vec3& a, const Vec3& b);

// (0, 0, 0), which the game's events use for "no position".
inline bool IsOrigin(const Vec3& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

}  // namespace ostrevane::ed
