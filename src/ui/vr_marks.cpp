/*
 * Draws the small VR marks: a gauge track with its filled part, a padded chip whose width is
 * measured from its label, and a tinted notice box with a coloured stripe and fitted text.
 */
#include "ui/vr_marks.h"

#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {

void vrTrack(Canvas& c, Rect r, Color color, double trackFactor, double fraction) {
  c.Fill(r, lerpA(color, trackFactor));
  // The fraction is clamped, so a fill of 0.25 on a width of 200 covers 50 units and never passes
  // the track.
  c.Fill({r.X, r.Y, r.W * clampf(fraction, 0, 1), r.H}, color);
}

double vrChip(Canvas& c, std::string_view label, Color fill, const ChipLook& look, double x,
              double top, double baseline, Align anchor) {
  const TextStyle style{Typeface::Hud, look.Size, ColorInk, look.Tracking};
  const double m = measureText(c, style, label);
  // With a right anchor, x is the chip's right end, and the chip grows leftwards by its full
  // width.
  const double left = anchor == Align::Right ? x - 2 * look.Pad - m : x;
  c.Fill({left, top, m + 2 * look.Pad, look.Height}, fill);
  drawText(c, style, label, left + look.Pad, baseline);
  return m + 2 * look.Pad;
}

void vrNotice(Canvas& c, Rect box, Color color, double tint, double textSize, double baseline,
              std::string_view text) {
  c.Fill(box, lerpA(color, tint));
  c.Fill({box.X, box.Y, 4, box.H}, color);
  // The text starts 14 units in, past the 4-unit stripe, and is fitted to leave 6 units on the
  // right.
  drawFitted(c, {Typeface::Hud, textSize, color, 1}, text, box.X + 14, baseline, box.W - 20);
}

}  // namespace ostrevane::ui
