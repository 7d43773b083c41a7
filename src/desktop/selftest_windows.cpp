#include "desktop/selftest.h"
#include "vr/log.h"

namespace ostrevane::desktop {

// The self-test's steps arrive with the screen panel's capture; until then a run
// says so and fails, so that no one reads it as passed.
bool runSelfTest() {
  vr::vrLog("self-test: this build has no window capture to test; FAILED");
  return false;
}

}  // namespace ostrevane::desktop
