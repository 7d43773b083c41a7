/*
 * Fills the screen panel's hooks on Windows with the capture module's system parts. These are the
 * two task loops, the launcher names in table order, launching by index, target changes checked
 * against the monitor list, and a stop. The stop clears the target and shows a stopped status.
 */
#include <windows.h>

#include "capture/launchers.h"
#include "capture/screen_loop.h"
#include "capture/screen_state.h"
#include "capture/window_list.h"
#include "desktop/screen_hooks.h"

namespace ostrevane::desktop {

screenHooks screenParts() {
  screenHooks hooks;
  hooks.screenLoop = [](vr::app& a, std::stop_token stop) {
    capture::runScreenLoop(a, capture::systemScreenParts(), stop);
  };
  hooks.screenListLoop = [](vr::app& a, std::stop_token stop) {
    capture::screenListLoop(a, capture::windowsList, stop);
  };
  for (const capture::launcher& l : capture::launchers) hooks.launchers.emplace_back(l.Name);
  hooks.launch = [](vr::app& a, int index) { capture::launch(a, index, capture::systemLaunch()); };
  hooks.setTarget = [](vr::app& a, vr::screenTarget target) {
    capture::setScreenTarget(a, target, capture::screenMonitors);
  };
  hooks.stop = [](vr::app& a) {
    capture::setScreenTarget(a, {});
    capture::setScreenStatus(a, "STOPPED: PICK A WINDOW TO SHOW", false);
  };
  return hooks;
}

}  // namespace ostrevane::desktop
