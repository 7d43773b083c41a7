#pragma once
// Whether SteamVR's server process, "vrserver.exe", runs. The panel loop takes the
// question as a function, so that tests can answer it.

#include <functional>
#include <string_view>

namespace ostrevane::vr {

using SteamVRProbe = std::function<bool()>;

// Whether an executable's file name is SteamVR's server, in any letter case.
bool isSteamVRServer(std::string_view exeName);

#ifdef _WIN32
// Walks a snapshot of the running processes; false when none can be had.
bool steamVRRunning();
#endif

}  // namespace ostrevane::vr
