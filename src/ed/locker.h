#pragma once
// The on-foot ship locker and backpack, from their journal lines and snapshots.

#include <string_view>

#include "ed/forward.h"

namespace ostrevane::ed {

// A "ShipLocker" journal line or "ShipLocker.json": the locker counts are replaced
// whole and lockerKnown set. Refused (false, nothing changed) when the text does not
// decode or holds none of the four lists. Called under Mu.
bool ApplyShipLocker(State& s, std::string_view content);
// A "Backpack" journal line or "Backpack.json": the backpack counts are replaced
// whole. Refused like the locker: the game writes the journal event without its lists
// (they are in the snapshot), and such a line must not empty the backpack. Called under Mu.
bool ApplyBackpack(State& s, std::string_view content);

// Whether a ship locker snapshot has been taken. Caller holds Mu.
bool LockerKnown(const State& s);

}  // namespace ostrevane::ed
