#pragma once
// The few reads of the game state that the panel frame and the strip make and that the
// game state does not offer yet. Each is one small function here, so that it can become
// a call into package ed without touching the drawing. The caller holds State's mutex.

#include <cstdint>
#include <string_view>

#include "base/time.h"

namespace ostrevane::ed {
struct State;
}

namespace ostrevane::ui {

// The credit value of the unsold exploration data of every system.
std::int64_t vrUnsold(const ed::State& s);

// A star of this class can be scooped: O, B, A, F, G, K or M alone, or one of their giant
// forms (a class with "_").
bool vrScoopable(std::string_view starClass);

// There is a body whose biology the biology panel would show: the current system has a
// body with a reported genus.
bool vrHasBioBody(const ed::State& s);

// Some held mission is shown at now: done, or without an expiry, or not yet expired.
bool vrAnyMission(const ed::State& s, base::Time now);

// There is a construction site under the market id of the site last touched.
bool vrHasActiveSite(const ed::State& s);

}  // namespace ostrevane::ui
