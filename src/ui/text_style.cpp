/*
 * Turns a TextStyle into the font, size, ink and tracking arguments of the canvas's Measure, Text
 * and Ellipsize calls, so a panel only passes the style. Fitted and bounded drawing first shortens
 * the text, then draws it, then writes the room into the canvas's log. RightCluster keeps a moving
 * left edge, so that each text it adds ends gap units left of the one before.
 */
#include "ui/text_style.h"

#include "gfx/draw_log.h"
#include "gfx/fonts.h"

namespace ostrevane::ui {

// Hud, and any value not listed in the switch, fall through to HudM.
const gfx::Font* fontOf(const gfx::Canvas& c, Typeface face) {
  switch (face) {
    case Typeface::CondSemiBold: return c.F->CondS;
    case Typeface::CondBold: return c.F->CondB;
    case Typeface::Hud: break;
  }
  return c.F->HudM;
}

double measureText(const gfx::Canvas& c, const TextStyle& style, std::string_view text) {
  return c.Measure(fontOf(c, style.Face), text, style.Size, style.Tracking);
}

double drawText(gfx::Canvas& c, const TextStyle& style, std::string_view text, double x,
                double baseline, gfx::Align align) {
  return c.Text(fontOf(c, style.Face), text, style.Ink, align, style.Size, x, baseline,
                style.Tracking);
}

std::string fitText(const gfx::Canvas& c, const TextStyle& style, std::string_view text,
                    double maxWidth) {
  return c.Ellipsize(fontOf(c, style.Face), text, style.Size, maxWidth, style.Tracking);
}

double drawFitted(gfx::Canvas& c, const TextStyle& style, std::string_view text, double x,
                  double baseline, double maxWidth) {
  return drawBounded(c, style, text, x, baseline, maxWidth, gfx::Align::Left);
}

double drawBounded(gfx::Canvas& c, const TextStyle& style, std::string_view text, double x,
                   double baseline, double room, gfx::Align align) {
  const double w = drawText(c, style, fitText(c, style, text, room), x, baseline, align);
  // This relies on the drawText just before having appended its entry to the log, so back() is
  // this text's record.
  if (c.Log) c.Log->Texts.back().Room = room;
  return w;
}

double RightCluster::Add(const TextStyle& style, std::string_view text, double baseline) {
  if (text.empty()) return 0;
  // The first text ends at the right edge. For example, with right 700, gap 10 and a first width
  // of 80, left_ becomes 620, and the next text ends at 610.
  const double end = empty_ ? left_ : left_ - gap_;
  const double w = drawText(c_, style, text, end, baseline, gfx::Align::Right);
  left_ = end - w;
  empty_ = false;
  return w;
}

}  // namespace ostrevane::ui
