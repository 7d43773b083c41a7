#pragma once
// Colours, points and rectangles of the drawing code.

#include <cstdint>
#include <vector>

namespace ostrevane::gfx {

// A straight (not premultiplied) 8-bit colour; every primitive applies A as opacity.
struct Color {
  std::uint8_t R = 0, G = 0, B = 0, A = 0;
  friend constexpr bool operator==(Color, Color) = default;
};

// A point: panel units on a canvas, pixels inside the fill.
struct P {
  double X = 0, Y = 0;
  friend constexpr bool operator==(P, P) = default;
};

// A closed contour; the last point joins the first.
using Polygon = std::vector<P>;

// A rectangle in panel units, half-open when hit-tested.
struct Rect {
  double X = 0, Y = 0, W = 0, H = 0;

  constexpr bool Empty() const { return W <= 0 || H <= 0; }
  constexpr bool Contains(double x, double y) const {
    return X <= x && x < X + W && Y <= y && y < Y + H;
  }
  friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace ostrevane::gfx
