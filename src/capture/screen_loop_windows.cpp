/*
 * Builds the capture task's parts from the system: the capture engine, IsWindow and IsIconic on
 * the target's handle, the remembered-window search, the monitor list and runtime initialisation.
 */
#include <windows.h>

#include "capture/screen_loop.h"
#include "capture/window_list.h"

namespace ostrevane::capture {

screenParts systemScreenParts() {
  screenParts p;
  p.newEngine = [] { return newWGC(systemWGC()); };
  p.isWindow = [](std::uintptr_t w) { return IsWindow(reinterpret_cast<HWND>(w)) != FALSE; };
  p.isIconic = [](std::uintptr_t w) { return IsIconic(reinterpret_cast<HWND>(w)) != FALSE; };
  p.findRemembered = findRememberedWindow;
  p.monitors = screenMonitors;
  p.roInitialize = roInitializeMultithreaded;
  return p;
}

}  // namespace ostrevane::capture
