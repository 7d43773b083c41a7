#pragma once
// The reads of the game state that the panel frame makes and that the game state does
// not offer yet. Each is one small function here, so that it can become
// a call into package ed without touching the drawing. The caller holds State's mutex.

#include "base/time.h"

namespace ostrevane::ed {
struct State;
}

namespace ostrevane::ui {

// Some held mission is shown at now: done, or without an expiry, or not yet expired.
bool vrAnyMission(const ed::State& s, base::Time now);

// There is a construction site under the market id of the site last touched.
bool vrHasActiveSite(const ed::State& s);

}  // namespace ostrevane::ui
