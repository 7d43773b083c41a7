#pragma once
// Small marks the VR panels share besides vrBar: thin progress tracks, filled chips and
// tinted notice boxes. Units are panel units.

#include <string_view>

#include "gfx/canvas.h"
#include "gfx/geometry.h"

namespace ostrevane::ui {

// A thin progress track: r in the colour at trackFactor, then its left part, r.W × the
// fraction (clamped to 0..1), in the full colour.
void vrTrack(gfx::Canvas& c, gfx::Rect r, gfx::Color color, double trackFactor, double fraction);

// A filled chip's look; its label is in the HUD face and ColorInk.
struct ChipLook {
  double Size = 14;     // the label's size
  double Tracking = 1;
  double Pad = 7;       // room left and right of the label
  double Height = 22;
};

// A chip filled with fill whose left end is x (its right end with Align::Right), its top at
// top and its label's baseline at baseline; returns its width, the label's plus twice the pad.
double vrChip(gfx::Canvas& c, std::string_view label, gfx::Color fill, const ChipLook& look, double x,
              double top, double baseline, gfx::Align anchor = gfx::Align::Left);

// A box tinted with the colour at tint, with a solid edge 4 units wide on its left, and one
// line of text in the colour (HUD face, tracking 1) 14 units in, shortened to the box's
// width less 20.
void vrNotice(gfx::Canvas& c, gfx::Rect box, gfx::Color color, double tint, double textSize, double baseline,
              std::string_view text);

}  // namespace ostrevane::ui
