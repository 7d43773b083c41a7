#pragma once
// One paint of the control window: what the application shows, drawn into a
// picture of the client area, with the clickable rectangles kept for the clicks.

#include <optional>
#include <span>
#include <string>

#include "gfx/image.h"
#include "ui/control.h"
#include "vr/app.h"

namespace ostrevane::desktop {

// The client area of w × h pixels at dpi, drawn under the drawing lock (with the game
// state's mutex inside it while the planner shows); now is the joystick learning
// clock and launchers the screen picker's launcher names. The paint's rectangles
// replace the application's hits, and the planner keeps its clamped scrolls.
gfx::Image drawControl(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                       std::span<const std::string> launchers);

// The same paint into reuse.Picture, which holds the window's last picture: where only the
// preview changed, only its box is painted again, and given (ui::RepaintVRControl). A
// reuse that holds nothing gives a whole paint, as drawControl.
std::optional<ui::PreviewPlace> repaintControl(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                                               std::span<const std::string> launchers, ui::ControlReuse& reuse);

}  // namespace ostrevane::desktop
