/*
 * Euclidean distance: the square root of the summed squared differences on the three axes.
 */
#include "ed/position.h"

#include <cmath>

namespace ostrevane::ed {

double Dist(const Vec3& a, const Vec3& b) {
  double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace ostrevane::ed
