#pragma once
// Where the screen panel plugs into the application: its two tasks, its
// launchers and its changes of capture target. The screen panel fills these
// (screenParts); empty members are left out, and a missing task does not start.

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "vr/app.h"

namespace ostrevane::desktop {

struct screenHooks {
  std::function<void(vr::app&, std::stop_token)> screenLoop;      // the capture task
  std::function<void(vr::app&, std::stop_token)> screenListLoop;  // the window-list task
  std::vector<std::string> launchers;                             // launcher names, in table order
  std::function<void(vr::app&, int index)> launch;                // runs on a task of its own
  std::function<void(vr::app&, vr::screenTarget target)> setTarget;  // runs on a task of its own
  std::function<void(vr::app&)> stop;                             // STOP: runs on a task of its own
};

// The screen panel's parts for this build.
screenHooks screenParts();

}  // namespace ostrevane::desktop
