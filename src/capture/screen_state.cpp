/*
 * Keeps the screen panel's target and status line in the app's shared state, changing them under
 * its mutex. A status is plain, held or offered. An offered one is dropped while a held one
 * stands, and the other kinds replace it and set or clear the held flag. scrRev and the repaint
 * come after the lock, and only when the text or the flag changed.
 */
#include "capture/screen_state.h"

#include <mutex>

namespace ostrevane::capture {
namespace {

enum class statusKind { plain, held, offered };

void storeStatus(vr::app& a, const std::string& text, bool good, statusKind kind) {
  bool changed = false;
  {
    std::lock_guard lock(a.mu);
    if (kind == statusKind::offered && a.scr.held) return;
    changed = text != a.scr.status || good != a.scr.good;
    a.scr.status = text;
    a.scr.good = good;
    a.scr.held = kind == statusKind::held;
  }
  if (!changed) return;
  ++a.scrRev;
  if (a.repaint) a.repaint();
}

// The 1-based place of the monitor in the list, the last that matches; 0 for none.
std::int64_t monitorPlace(std::uintptr_t hmon, const monitorsFn& monitors) {
  if (!monitors) return 0;
  std::int64_t place = 0;
  std::int64_t i = 0;
  for (const screenMonitor& m : monitors()) {
    ++i;
    // There is no break, so a handle listed twice gives its last place.
    if (m.hmon == hmon) place = i;
  }
  return place;
}

}  // namespace

void setScreenTarget(vr::app& a, const vr::screenTarget& t, const monitorsFn& monitors) {
  {
    std::lock_guard lock(a.mu);
    a.scr.target = t;
    a.scr.held = false;
    a.cfg.ScreenExe = t.exe;
    a.cfg.ScreenTitle = t.label;
    a.cfg.ScreenMon = 0;
    // Only a monitor target remembers a monitor place; a window target leaves it 0.
    if (t.hwnd == 0 && t.hmon != 0) a.cfg.ScreenMon = monitorPlace(t.hmon, monitors);
    a.cfg.save();
  }
  a.scrFrame = false;
  ++a.scrRev;
  a.log(t.zero() ? std::string("screen: stopped") : "screen: now showing " + t.label);
}

void setScreenStatus(vr::app& a, const std::string& text, bool good) { storeStatus(a, text, good, statusKind::plain); }

void holdScreenStatus(vr::app& a, const std::string& text) { storeStatus(a, text, false, statusKind::held); }

void offerScreenStatus(vr::app& a, const std::string& text, bool good) {
  storeStatus(a, text, good, statusKind::offered);
}

void releaseHeldStatus(vr::app& a) {
  std::lock_guard lock(a.mu);
  a.scr.held = false;
}

}  // namespace ostrevane::capture
