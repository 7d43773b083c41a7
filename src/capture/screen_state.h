#pragma once
// The screen panel's target and status line, and the only ways other parts change
// them. The status line changes only here, and a change raises scrRev and repaints
// the control window.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vr/app.h"

namespace ostrevane::capture {

// One display monitor.
struct screenMonitor {
  std::uintptr_t hmon = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
};
using monitorsFn = std::function<std::vector<screenMonitor>()>;

// Makes t the current target and remembers it in the settings (saved at once); the
// zero target stops the screen panel and forgets the remembered one. A monitor
// target is remembered by its 1-based place in monitors() (empty: none known).
// Call it from a task, never from the window thread: it saves under mu.
void setScreenTarget(vr::app& a, const vr::screenTarget& t, const monitorsFn& monitors = {});

// Sets the status line; a change of text or flag raises scrRev and repaints.
void setScreenStatus(vr::app& a, const std::string& text, bool good);

// A launcher's failure ("VLC ISN'T INSTALLED"): set like setScreenStatus (not good)
// and kept over the capture task's waiting texts until the target changes, capture
// stops being wanted or another status is set.
void holdScreenStatus(vr::app& a, const std::string& text);

// The capture task's status while no target is picked: set unless a launcher's
// failure is held.
void offerScreenStatus(vr::app& a, const std::string& text, bool good);

// Lets go of a held launcher failure (capture is no longer wanted).
void releaseHeldStatus(vr::app& a);

}  // namespace ostrevane::capture
