#pragma once
// Polygon geometry in pixels: orientation, circles and thick polylines. Pixel rows grow
// downwards, so a positive signed area is a clockwise path on screen.

#include <span>
#include <vector>

#include "gfx/geometry.h"

namespace ostrevane::gfx {

enum class Orientation { Positive, Negative };

// Twice the signed area of the closed contour (the shoelace sum).
double signedArea(std::span<const P> pts);

// Reverses pts in place unless its signed area already has the wanted sign
// (Positive keeps a sum above 0, Negative keeps a sum of 0 or less).
void orient(Polygon& pts, Orientation wanted);

// An n-gon approximating the circle of radius r around (cx, cy), oriented positive.
Polygon circlePx(int n, double cx, double cy, double r);

// The pieces of a polyline d pixels wide with round joints and ends: one quadrilateral per
// segment (segments shorter than 1e-6 are skipped) and one 10-gon per point, all positive.
std::vector<Polygon> strokePx(std::span<const P> pts, double d);

}  // namespace ostrevane::gfx
