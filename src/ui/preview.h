#pragma once
// A panel's picture shown small in the control window: scaled with an approximate bilinear
// filter on its premultiplied pixels and composited source-over.

#include "gfx/image.h"

namespace ostrevane::ui {

// The pixel rectangle [x0, x1) × [y0, y1) of dst that src is scaled into; the parts that lie
// outside dst are left out without changing the scale. Nothing when either picture or the
// rectangle is empty.
void compositeScaled(gfx::Image& dst, const gfx::Image& src, int x0, int y0, int x1, int y1);

}  // namespace ostrevane::ui
