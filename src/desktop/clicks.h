#pragma once
// Left clicks in the control window, tested against the rectangles of the last
// paint in a fixed order: the update badge, the planner button, then either the
// planner's own areas or the panel list and the screen panel's window picker.

#include <cstddef>
#include <expected>
#include <functional>
#include <span>
#include <string>

#include "ed/pins.h"
#include "vr/app.h"

namespace ostrevane::desktop {

// What a click hands on; each of the task starters returns at once.
struct clickPorts {
  std::function<void()> install;                            // InstallAvailable (under mu)
  std::function<void(int index)> launch;                    // starts a launcher's task
  std::function<void(const vr::screenTarget& target)> pick;  // starts a change of capture target
  std::function<void()> stop;                               // starts the STOP task
  std::function<std::expected<void, std::string>(std::span<const ed::Pin>, ed::EmptyPins)> savePins;
  std::function<void(std::string_view)> log;
  std::size_t launchers = 0;  // rows of the launcher table
};

// One click at (x, y) in panel units, under mu for its whole run.
void click(vr::app& a, double x, double y, const clickPorts& ports);

}  // namespace ostrevane::desktop
