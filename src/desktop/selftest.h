#pragma once
// "--selftest": checks window capture and the hand-off to SteamVR and reports in the log.

namespace ostrevane::desktop {

// Whether every step passed.
bool runSelfTest();

}  // namespace ostrevane::desktop
