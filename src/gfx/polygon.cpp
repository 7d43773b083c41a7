/*
 * Builds pixel polygons with positive orientation. signedArea's shoelace sum decides whether
 * orient reverses a contour. circlePx and strokePx both pass their output through orient.
 */
#include "gfx/polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ostrevane::gfx {

double signedArea(std::span<const P> pts) {
  double sum = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const P& a = pts[i];
    // The modulo wraps the last point to the first, closing the contour; an empty span sums to 0.
    const P& b = pts[(i + 1) % pts.size()];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum;
}

void orient(Polygon& pts, Orientation wanted) {
  double area = signedArea(pts);
  // A zero-area contour counts as Negative, so it is reversed when Positive is wanted.
  bool keep = wanted == Orientation::Positive ? area > 0 : area <= 0;
  if (!keep) std::reverse(pts.begin(), pts.end());
}

Polygon circlePx(int n, double cx, double cy, double r) {
  Polygon pts;
  pts.reserve(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) {
    double a = i * 2 * std::numbers::pi / n;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  orient(pts, Orientation::Positive);
  return pts;
}

std::vector<Polygon> strokePx(std::span<const P> pts, double d) {
  std::vector<Polygon> out;
  out.reserve(pts.size() * 2);
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    P a = pts[i], b = pts[i + 1];
    double dist = std::hypot(b.X - a.X, b.Y - a.Y);
    // The negated test also skips segments whose length is NaN.
    if (!(dist >= 1e-6)) continue;
    // Normal at half width: (0,0)→(4,0) with d 2 gives nx 0, ny 1, a quad from y −1 to 1.
    double nx = -(b.Y - a.Y) / dist * d / 2;
    double ny = (b.X - a.X) / dist * d / 2;
    Polygon quad{{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny},
                 {a.X - nx, a.Y - ny}};
    orient(quad, Orientation::Positive);
    out.push_back(std::move(quad));
  }
  // A circle at every point rounds joints and both ends.
  for (const P& p : pts) out.push_back(circlePx(10, p.X, p.Y, d / 2));
  return out;
}

}  // namespace ostrevane::gfx
