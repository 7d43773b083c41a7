#pragma once
// The control window's keyboard shortcuts (while the blueprint planner is closed):
// choose and place the selected VR panel, switch panels and options, teach the
// joystick button, open the log, check for updates.

#include <filesystem>
#include <optional>

#include "ui/panel_specs.h"
#include "vr/app.h"

namespace ostrevane::desktop {

// Virtual-key codes the table acts on.
enum vkey : int {
  kVkTab = 9,
  kVkSpace = 32,
  kVkPageUp = 33,
  kVkPageDown = 34,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkDelete = 46,
  kVk0 = 48,
  kVk1 = 49,
  kVk9 = 57,
  kVkB = 66,
  kVkC = 67,
  kVkL = 76,
  kVkM = 77,
  kVkO = 79,
  kVkP = 80,
  kVkR = 82,
  kVkS = 83,
  kVkT = 84,
  kVkU = 85,
  kVkV = 86,
  kVkAdd = 107,
  kVkSubtract = 109,
  kVkOemPlus = 187,
  kVkOemMinus = 189,
};

// Digits 1 to 9 select the first nine rows, 0 the tenth: the colony panel's.
inline constexpr int kDigitZeroRow = ui::kPanelColony;

inline constexpr double kStep = 0.02;      // metres per key press
inline constexpr double kFineStep = 0.005;  // while Shift is held
inline constexpr double kWidthFactor = 1.05;
inline constexpr double kOpacitySteps[] = {0.6, 0.78, 0.9, 1.0};

inline constexpr const char* kLearnMessage = "Press the stick or throttle button you want to use (10 s)...";
inline constexpr const char* kClearedMessage = "HOTAS button cleared.";

// What a key leaves for the window thread to do once mu is released.
struct keyAfter {
  std::optional<std::filesystem::path> openLog;  // open this log with its program
  bool checkUpdates = false;                     // start a check the user asked for
};

// One key press, under mu for its whole run; now is the learning clock.
keyAfter key(vr::app& a, int vk, bool shift, vr::steadyTime now);

// The opacity after BgAlpha in the cycle 0.6, 0.78, 0.9, 1.0.
double nextOpacity(double bgAlpha);

}  // namespace ostrevane::desktop
