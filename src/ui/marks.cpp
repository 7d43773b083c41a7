/*
 * Draws the small shared marks; each of the three fills its background first and then draws its
 * foreground over it.
 */
#include "ui/marks.h"

#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {

void vrTrack(gfx::Canvas& c, gfx::Rect r, gfx::Color color, double trackFactor, double fraction) {
  // The whole track goes first in the faded colour, so the progress fill then covers only its left
  // part.
  c.Fill(r, gfx::lerpA(color, trackFactor));
  c.Fill({r.X, r.Y, r.W * gfx::clampf(fraction, 0, 1), r.H}, color);
}

double vrChip(gfx::Canvas& c, std::string_view label, gfx::Color fill, const ChipLook& look, double x,
              double top, double baseline, gfx::Align anchor) {
  const TextStyle style{Typeface::Hud, look.Size, gfx::ColorInk, look.Tracking};
  const double m = measureText(c, style, label);
  // With Align::Right the chip ends at x: a 50-unit label with a pad of 7 starts at x − 64.
  const double left = anchor == gfx::Align::Right ? x - 2 * look.Pad - m : x;
  c.Fill({left, top, m + 2 * look.Pad, look.Height}, fill);
  drawText(c, style, label, left + look.Pad, baseline);
  return m + 2 * look.Pad;
}

void vrNotice(gfx::Canvas& c, gfx::Rect box, gfx::Color color, double tint, double textSize, double baseline,
              std::string_view text) {
  c.Fill(box, gfx::lerpA(color, tint));
  c.Fill({box.X, box.Y, 4, box.H}, color);
  drawFitted(c, {Typeface::Hud, textSize, color, 1}, text, box.X + 14, baseline, box.W - 20);
}

}  // namespace ostrevane::ui
