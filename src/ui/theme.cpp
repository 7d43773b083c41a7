/*
 * Draws the tab and the chip straight onto the canvas with the HudM font at fixed sizes. In both
 * widgets, the measured label width decides the shape's size.
 */
#include "ui/theme.h"

#include <algorithm>

#include "gfx/fonts.h"

namespace ostrevane::ui {

double tab(gfx::Canvas& c, std::string_view label, std::string_view note, gfx::Color color, double x,
           double y, double w) {
  const gfx::Font* hud = c.F->HudM;
  const double m = c.Measure(hud, label, 13, 1.6);
  // With a label width m of 60, the top edge runs to x+80, and the right side slants out to x+87
  // at the bottom, 19 units down.
  const gfx::P shape[4] = {{x, y}, {x + 20 + m, y}, {x + 27 + m, y + 19}, {x, y + 19}};
  c.Poly(shape, color);
  c.Text(hud, label, gfx::ColorInk, gfx::Align::Left, 13, x + 9, y + 14, 1.6);
  double noteWidth = 0;
  if (!note.empty())
    noteWidth = 12 + c.Text(hud, note, gfx::lerpA(color, 0.8), gfx::Align::Right, 12, x + w, y + 14, 0.8);
  // Hatching needs more than 30 free units after the tab and the note, and is at most 60 wide.
  const double free = w - 34 - m - noteWidth;
  if (free > 30) gfx::hatch(c, {x + 34 + m, y + 5, std::min(60.0, free - 4), 9}, 5, 2, gfx::lerpA(color, 0.4));
  c.HLine(x, x + w, y + 21, gfx::lerpA(color, 0.55));
  // The returned top is fixed by kTabHeight, below the rule drawn at y+21.
  return y + kTabHeight;
}

double chip(gfx::Canvas& c, std::string_view label, gfx::Color color, ChipStyle style, double x,
            double y) {
  const gfx::Font* hud = c.F->HudM;
  const double m = c.Measure(hud, label, 10.5, 1);
  // The chip is the label width plus 5 units of padding on each side.
  const gfx::Rect r{x, y, m + 10, 16};
  if (style == ChipStyle::Filled) {
    c.Fill(r, color);
  } else {
    c.Outline(r, gfx::lerpA(color, 0.8));
  }
  c.Text(hud, label, style == ChipStyle::Filled ? gfx::ColorInk : color, gfx::Align::Left, 10.5, x + 5,
         y + 12, 1);
  return m + 10;
}

}  // namespace ostrevane::ui
