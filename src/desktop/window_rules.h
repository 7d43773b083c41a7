#pragma once
// The control window's small decisions, kept apart from the system calls: where
// the window opens, the smallest size it can take, what a wheel turn and a
// mouse position are worth, and the typed characters joined into code points.

#include <cstdint>
#include <functional>
#include <optional>

#include "vr/config.h"

namespace ostrevane::desktop {

// A rectangle in the window manager's coordinates (right and bottom exclusive).
struct winRect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  bool operator==(const winRect&) const = default;
};

inline constexpr winRect kDefaultWindow{120, 120, 120 + 1240, 120 + 820};

// The saved restored rectangle when it is larger than 300 × 200 and lies on a
// monitor (onMonitor), else none: the window then opens at kDefaultWindow.
std::optional<winRect> savedPlacement(const vr::Config& cfg, const std::function<bool(const winRect&)>& onMonitor);
// Stores the restored rectangle as the window's placement.
void storePlacement(vr::Config& cfg, const winRect& normal);

// The smallest client-window size at this DPI, in pixels: 1000 × 700 units.
struct minSize {
  std::int64_t w = 0;
  std::int64_t h = 0;
};
minSize minTrackSize(double dpi);
// The smallest size on a monitor whose work area (the screen less the taskbar) is work:
// never larger than the work area, where the control panel draws itself smaller.
minSize minTrackSize(double dpi, const winRect& work);

// The rectangle the window takes in the work area: grown to least, shrunk to the work
// area, and moved in where it sticks out. One that already fits is kept exactly.
winRect fitToWorkArea(const winRect& r, minSize least, const winRect& work);

// Wheel notches from the wheel message's wParam: positive scrolls down; a turn of
// less than one notch is none.
int wheelNotches(std::uint64_t wParam);

// A point of a mouse message's lParam (signed 16-bit halves) in panel units.
struct unitPoint {
  double x = 0;
  double y = 0;
};
unitPoint pointOf(std::int64_t lParam, double dpi);

// Joins the UTF-16 units of typed characters into code points; a lone surrogate
// becomes U+FFFD.
class utf16Joiner {
 public:
  // The code points this unit completes (none, one, or two when a pending high
  // surrogate is given up).
  int feed(std::uint16_t unit, char32_t out[2]);

 private:
  std::optional<std::uint16_t> high_;
};

}  // namespace ostrevane::desktop
