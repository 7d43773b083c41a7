#pragma once
// The window icon and the control window's update glyph, drawn from the shape primitives.

#include <vector>

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "gfx/image.h"

namespace ostrevane::gfx {

// The window icon at n × n pixels (a 32-unit design at scale n/32): a dark rounded tile
// with a soft frame, four quarter arcs and an arrowhead pointing up. It draws no text.
Image RenderIcon(int n, const Fonts* fonts);

// The update glyph (an arrow into a tray) with its top-left corner at (x, y): state 0
// nothing to report, 1 an update is available (blue, on a faint backdrop), 2 an update is
// downloading or ready (blue). Returns its clickable rectangle, the same in every state.
Rect drawUpdateIcon(Canvas& c, int state, double x, double y);

// A filled ring segment around (cx, cy) between radii r1 and r2, from angle a0 to a1
// (radians); nothing when a1 − a0 < 0.001.
void arcBand(Canvas& c, double cx, double cy, double r1, double r2, double a0, double a1,
             Color color);

// The n + 1 points of an arc, n = max(4, |a1 − a0|·r/2) segments (r in units).
std::vector<P> arcPts(double cx, double cy, double r, double a0, double a1);

}  // namespace ostrevane::gfx
