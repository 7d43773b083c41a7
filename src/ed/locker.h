#pragma once
// The on-foot ship locker and backpack, from their journal lines and snapshots.

#include <string_view>

#include "ed/forward.h"

namespace ostrevane::ed {

// A "ShipLocker" journal line or "ShipLocker.json"; true when taken. Called under Mu.
bool ApplyShipLocker(State& s, std::string_view content);
// A "Backpack" journal line or "Backpack.json"; true when taken. Called under Mu.
bool ApplyBackpack(State& s, std::string_view content);

}  // namespace ostrevane::ed
