#include "ui/text_style.h"

#include "gfx/fonts.h"

namespace ostrevane::ui {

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
  return c.Ellipsize(fontOf(c, style.Face), text, style.Size, maxWidth);
}

double drawFitted(gfx::Canvas& c, const TextStyle& style, std::string_view text, double x,
                  double baseline, double maxWidth) {
  return drawText(c, style, fitText(c, style, text, maxWidth), x, baseline);
}

double drawBounded(gfx::Canvas& c, const TextStyle& style, std::string_view text, double x,
                   double baseline, double room, gfx::Align align) {
  std::string shown(text);
  // Fitting measures without tracking: fit again to a room made smaller by what the tracking
  // added, a few rounds at most (each keeps fewer characters, so it adds less).
  double fitRoom = room;
  for (int round = 0; round < 4; ++round) {
    const double over = measureText(c, style, shown) - room;
    if (over <= 0) break;
    if (round > 0) fitRoom -= over;
    shown = fitText(c, style, text, fitRoom);
  }
  return drawText(c, style, shown, x, baseline, align);
}

double RightCluster::Add(const TextStyle& style, std::string_view text, double baseline) {
  if (text.empty()) return 0;
  const double end = empty_ ? left_ : left_ - gap_;
  const double w = drawText(c_, style, text, end, baseline, gfx::Align::Right);
  left_ = end - w;
  empty_ = false;
  return w;
}

}  // namespace ostrevane::ui
