/*
 * Draws the window icon and the update glyph on a Canvas. RenderIcon lays out a 32-unit design
 * scaled to n pixels: a tile, a frame, four arc bands and an arrow. arcBand turns two arcPts runs
 * into one closed ring polygon. drawUpdateIcon strokes three polylines in a colour and width
 * chosen by state.
 */
#include "gfx/icon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/palette.h"

namespace ostrevane::gfx {

std::vector<P> arcPts(double cx, double cy, double r, double a0, double a1) {
  // A quarter band's outer arc spans pi/2 − 0.44 ≈ 1.13 rad at r 12.4, giving 1.13·12.4·0.5 ≈
  // 7.01, so 7 segments.
  const double segments = std::max(4.0, std::fabs(a1 - a0) * r * 0.5);
  // Catches NaN or infinite angles and radius through segments, and a bad centre through the sum.
  if (!std::isfinite(segments) || !std::isfinite(cx + cy + a0)) return {};
  const int n = int(std::min(segments, 4096.0));
  std::vector<P> pts;
  pts.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double theta = a0 + i * (a1 - a0) / n;
    pts.push_back({cx + r * std::cos(theta), cy + r * std::sin(theta)});
  }
  return pts;
}

void arcBand(Canvas& c, double cx, double cy, double r1, double r2, double a0, double a1,
             Color color) {
  // The negated test also rejects NaN angles.
  if (!(a1 - a0 >= 0.001)) return;
  std::vector<P> band = arcPts(cx, cy, r2, a0, a1);
  // The inner arc runs from a1 back to a0, so appending it closes the band as a single contour.
  const std::vector<P> inner = arcPts(cx, cy, r1, a1, a0);
  band.insert(band.end(), inner.begin(), inner.end());
  c.Poly(band, color);
}

Image RenderIcon(int n, const Fonts* fonts) {
  if (n < 1) return {};
  Canvas c = NewCanvas(fonts, 32, 32, n / 32.0);
  const Rect tile{0.5, 0.5, 31, 31};
  c.RoundRect(tile, 6, ColorBackground);
  c.RoundRing(tile, 6, std::max(1.0, n / 32.0), lerpA(ColorAccent, 0.6));
  constexpr double pi = std::numbers::pi;
  for (int i = 0; i < 4; ++i) {
    // Each band starts 0.22 rad past its quarter, leaving 0.44 rad gaps on the axes.
    const double a0 = i * pi / 2 - pi / 2 + 0.22;
    arcBand(c, 16, 16, 10.2, 12.4, a0, a0 + pi / 2 - 0.44, ColorAccent);
  }
  const P arrow[4] = {{16, 8.5}, {21.8, 21.5}, {16, 18.4}, {10.2, 21.5}};
  c.Poly(arrow, ColorAccent);
  return std::move(c.Img);
}

Rect drawUpdateIcon(Canvas& c, int state, double x, double y) {
  Color color = ColorBlue;
  double width = 2;
  if (state == 0) {
    color = lerpA(ColorAccentDim, 0.8);
    width = 1.6;
  } else if (state == 1) {
    c.Fill({x - 3, y - 3, 24, 24}, lerpA(ColorBlue, 0.14));
  }
  const P tray[4] = {{x + 2, y + 10}, {x + 2, y + 16}, {x + 16, y + 16}, {x + 16, y + 10}};
  const P shaft[2] = {{x + 9, y + 1.5}, {x + 9, y + 12}};
  const P head[3] = {{x + 5, y + 8}, {x + 9, y + 12}, {x + 13, y + 8}};
  c.Stroke(tray, width, color);
  c.Stroke(shaft, width, color);
  c.Stroke(head, width, color);
  return {x - 5, y - 5, 28, 28};
}

}  // namespace ostrevane::gfx
