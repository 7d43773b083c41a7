#pragma once
// Text as the panels write it: a style (face, size, colour and tracking as one value),
// texts shortened to a width, and clusters of texts set leftwards from a right edge.
// Units are panel units; y is always the baseline.

#include <string>
#include <string_view>

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/theme.h"

namespace ostrevane::ui {

// Which of the canvas's faces a style uses: HudM, CondS or CondB of Fonts.
enum class Typeface { Hud, CondSemiBold, CondBold };

struct TextStyle {
  Typeface Face = Typeface::Hud;
  double Size = 16;      // units
  gfx::Color Ink = gfx::ColorText;
  double Tracking = 0;   // units between characters; 0 keeps the face's kerning

  // The same style in another colour.
  constexpr TextStyle In(gfx::Color ink) const {
    TextStyle s = *this;
    s.Ink = ink;
    return s;
  }
  friend constexpr bool operator==(const TextStyle&, const TextStyle&) = default;
};

const gfx::Font* fontOf(const gfx::Canvas& c, Typeface face);

// The width of text in the style, tracking included.
double measureText(const gfx::Canvas& c, const TextStyle& style, std::string_view text);

// Draws text in the style with x its left end, centre or right end; returns its width.
double drawText(gfx::Canvas& c, const TextStyle& style, std::string_view text, double x,
                double baseline, gfx::Align align = gfx::Align::Left);

// text shortened with an ellipsis to maxWidth, measured as the style draws it (tracking
// included), so that drawn it is at most maxWidth wide.
std::string fitText(const gfx::Canvas& c, const TextStyle& style, std::string_view text,
                    double maxWidth);

// fitText drawn left-aligned at x; returns the width drawn. A canvas's log notes maxWidth as
// the text's room.
double drawFitted(gfx::Canvas& c, const TextStyle& style, std::string_view text, double x,
                  double baseline, double maxWidth);

// A figure that any sane value lets fit with room to spare, but that a corrupt journal can
// make absurdly long: fitText to room, with x its left end, centre or right end; returns
// the width drawn. A canvas's log notes the room.
double drawBounded(gfx::Canvas& c, const TextStyle& style, std::string_view text, double x,
                   double baseline, double room, gfx::Align align = gfx::Align::Left);

// Texts set leftwards from a right edge: the first ends at the edge, each next one ends
// `gap` units left of the one before. A row's figure, its tag, then its name in the room
// left over.
class RightCluster {
 public:
  RightCluster(gfx::Canvas& c, double right, double gap) : c_(c), left_(right), gap_(gap) {}

  // Draws text right-aligned at the cluster's next place and returns its width; an empty
  // text draws nothing and takes no room.
  double Add(const TextStyle& style, std::string_view text, double baseline);

  // Where the cluster begins on the left: the right edge while it is empty.
  double Left() const { return left_; }

  // The width left for a text starting at x that keeps `clear` units off the cluster.
  double Room(double x, double clear) const { return left_ - clear - x; }

 private:
  gfx::Canvas& c_;
  double left_;
  double gap_;
  bool empty_ = true;
};

}  // namespace ostrevane::ui
