#include "ui/theme.h"

#include <algorithm>

#include "ui/fonts.h"

namespace ostrevane::ui {

double tab(Canvas& c, std::string_view label, std::string_view note, Color color, double x,
           double y, double w) {
  const Font* hud = c.F->HudM;
  const double m = c.Measure(hud, label, 13, 1.6);
  const P shape[4] = {{x, y}, {x + 20 + m, y}, {x + 27 + m, y + 19}, {x, y + 19}};
  c.Poly(shape, color);
  c.Text(hud, label, ColorInk, Align::Left, 13, x + 9, y + 14, 1.6);
  double noteWidth = 0;
  if (!note.empty())
    noteWidth = 12 + c.Text(hud, note, lerpA(color, 0.8), Align::Right, 12, x + w, y + 14, 0.8);
  const double free = w - 34 - m - noteWidth;
  if (free > 30) hatch(c, {x + 34 + m, y + 5, std::min(60.0, free - 4), 9}, 5, 2, lerpA(color, 0.4));
  c.HLine(x, x + w, y + 21, lerpA(color, 0.55));
  return y + 29;
}

double chip(Canvas& c, std::string_view label, Color color, ChipStyle style, double x,
            double y) {
  const Font* hud = c.F->HudM;
  const double m = c.Measure(hud, label, 10.5, 1);
  const Rect r{x, y, m + 10, 16};
  if (style == ChipStyle::Filled) {
    c.Fill(r, color);
  } else {
    c.Outline(r, lerpA(color, 0.8));
  }
  c.Text(hud, label, style == ChipStyle::Filled ? ColorInk : color, Align::Left, 10.5, x + 5,
         y + 12, 1);
  return m + 10;
}

}  // namespace ostrevane::ui
