/*
 * Applies one key press to the shared app state, holding its mutex throughout. Keys either change
 * runtime state (selection, pause, force, learning, manual), or change the selected panel's
 * placement or a config option. Placement keys edit a copy of the panel's stored position, or a
 * default one. Only placement and option keys write that copy back, save the config and bump rev.
 * Work that must run outside the lock comes back in keyAfter.
 */
#include "desktop/keys.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "desktop/joystick.h"
#include "ui/panel_specs.h"
#include "vr/log.h"

namespace ostrevane::desktop {
namespace {

// Placement bounds in metres: X and Y stay within ±1.5, and Z stays between -3 and -0.25. Width
// runs from 0.12 to 1.5, or to 3 for the screen panel. A reset puts other panels at Z -0.6.
constexpr double kPlaceLimit = 1.5;
constexpr double kNearest = -0.25;
constexpr double kFarthest = -3;
constexpr double kMinWidth = 0.12;
constexpr double kMaxWidth = 1.5;
constexpr double kMaxScreenWidth = 3;
constexpr double kResetZ = -0.6;
constexpr double kOpacityTolerance = 0.01;

double clampTo(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// Takes the last step not above bgAlpha plus the tolerance and gives the step after it, wrapping
// round. 0.775 counts as 0.78 and gives 0.9, 1.0 gives 0.6, and any value under 0.77 gives 0.78.
double nextOpacity(double bgAlpha) {
  std::size_t current = 0;
  for (std::size_t i = 0; i < std::size(kOpacitySteps); ++i) {
    if (kOpacitySteps[i] - kOpacityTolerance <= bgAlpha) current = i;
  }
  return kOpacitySteps[(current + 1) % std::size(kOpacitySteps)];
}

keyAfter key(vr::app& a, int vk, bool shift, vr::steadyTime now) {
  std::lock_guard lock(a.mu);
  keyAfter after;
  // An out-of-range selection is clamped for this press only; a.selected itself is not changed.
  const int row = std::clamp(a.selected, 0, ui::kPanelCount - 1);
  const std::string panelKey(ui::PanelSpecs[row].Key);
  const bool screen = row == ui::kPanelScreen;
  auto found = a.cfg.Panels.find(panelKey);
  vr::PanelPos p = found != a.cfg.Panels.end() ? found->second : vr::PanelPos{};
  const double step = shift ? kFineStep : kStep;
  const double maxWidth = screen ? kMaxScreenWidth : kMaxWidth;
  bool saves = true;

  switch (vk) {
    case kVkTab:
      a.selected = (a.selected + 1) % ui::kPanelCount;
      saves = false;
      break;
    case kVk0:
      a.selected = kDigitZeroRow;
      saves = false;
      break;
    case kVkSpace:
      a.pause = !a.pause;
      saves = false;
      break;
    case kVkP:
      a.force = !a.force;
      saves = false;
      break;
    case kVkLeft:
      p.X = clampTo(p.X - step, -kPlaceLimit, kPlaceLimit);
      break;
    case kVkRight:
      p.X = clampTo(p.X + step, -kPlaceLimit, kPlaceLimit);
      break;
    case kVkUp:
      p.Y = clampTo(p.Y + step, -kPlaceLimit, kPlaceLimit);
      break;
    case kVkDown:
      p.Y = clampTo(p.Y - step, -kPlaceLimit, kPlaceLimit);
      break;
    case kVkPageUp:
      p.Z = clampTo(p.Z + step, kFarthest, kNearest);
      break;
    case kVkPageDown:
      p.Z = clampTo(p.Z - step, kFarthest, kNearest);
      break;
    case kVkAdd:
    case kVkOemPlus:
      // Five percent per press, then clamped: 0.12 becomes 0.126, while 1.48 would become 1.554
      // and is capped at 1.5.
      p.Width = std::min(std::max(p.Width * kWidthFactor, kMinWidth), maxWidth);
      break;
    case kVkSubtract:
    case kVkOemMinus:
      p.Width = std::min(std::max(p.Width / kWidthFactor, kMinWidth), maxWidth);
      break;
    case kVkV:
      p.On = !p.On;
      break;
    case kVkR: {
      const vr::PanelPos& home = vr::defaultPanel(panelKey);
      // X and Y return to 0 and the panel is switched on; only the screen panel keeps its default
      // depth.
      p = {0, 0, screen ? home.Z : kResetZ, home.Width, true};
      break;
    }
    case kVkO:
      a.cfg.BgAlpha = nextOpacity(a.cfg.BgAlpha);
      break;
    case kVkM:
      a.cfg.HideInMaps = !a.cfg.HideInMaps;
      break;
    case kVkS:
      a.cfg.SpanshOff = !a.cfg.SpanshOff;
      break;
    case kVkT:
      a.cfg.TradeOff = !a.cfg.TradeOff;
      break;
    case kVkDelete:
      a.cfg.JoyButton = -1;
      a.cfg.JoyName.clear();
      a.joyMsg = kClearedMessage;
      break;
    case kVkB:
      a.learning = now + kLearnWindow;
      a.joyMsg = kLearnMessage;
      saves = false;
      break;
    case kVkC:
      a.manual = vr::nextManualContext(a.manual);
      saves = false;
      break;
    case kVkL:
      // The shell runs after mu is released: one that pumps messages would
      // otherwise wait on a paint that waits on mu.
      after.openLog = vr::logPath();
      saves = false;
      break;
    case kVkU:
      after.checkUpdates = true;
      saves = false;
      break;
    default:
      // The digit '5' (53) selects row 4; any other unlisted key does nothing.
      if (vk >= kVk1 && vk <= kVk9) a.selected = vk - kVk1;
      saves = false;
      break;
  }

  if (saves) {
    // Option keys write back an unchanged p as well; ++rev marks that the config changed.
    a.cfg.Panels[panelKey] = p;
    a.cfg.save();
    ++a.rev;
  }
  return after;
}

}  // namespace ostrevane::desktop
