#pragma once
// One paint of the control window: what the application shows, drawn into a
// picture of the client area, with the clickable rectangles kept for the clicks.

#include "gfx/image.h"
#include "vr/app.h"

namespace ostrevane::desktop {

// The client area of w × h pixels at dpi, drawn under the drawing lock; now is the
// joystick learning clock.
gfx::Image drawControl(vr::app& a, int w, int h, double dpi, vr::steadyTime now);

}  // namespace ostrevane::desktop
