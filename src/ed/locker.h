#pragma once
// The on-foot ship locker and backpack, from their journal lines and snapshots.

#include <string>
#include <string_view>

#include "ed/forward.h"

namespace ostrevane::ed {

// A "ShipLocker" journal line or "ShipLocker.json": the locker counts are replaced
// whole and lockerKnown set. Items held for a mission are left out of the counts, as
// they are of the cargo: the commander cannot spend them. Refused (false, nothing changed) when the text does not
// decode or holds none of the four lists. Called under Mu.
bool ApplyShipLocker(State& s, std::string_view content);
// A "Backpack" journal line or "Backpack.json": the backpack counts are replaced
// whole, without the items held for a mission. Refused like the locker: the game writes the journal event without its lists
// (they are in the snapshot), and such a line must not empty the backpack. Called under Mu.
bool ApplyBackpack(State& s, std::string_view content);

// Whether a ship locker snapshot has been taken. Caller holds Mu.
bool LockerKnown(const State& s);

// The locker and backpack lines of one batch of journal lines (the lines of one tick,
// or every journal of the start-up replay). Each such line replaces its counts whole,
// and no other line reads or changes them (only the panels read them, after the batch),
// so only the last line taken of each kind is read in full, when the batch ends; the
// others are only checked, and each taken one raises Version and sets lockerKnown at
// once, as ApplyShipLocker and ApplyBackpack do.
struct lockerBatch {
  std::string_view locker, backpack;  // the last taken line of each
  // The game writes the same locker again and again (at every embark and disembark): the
  // last lines checked, each without its time stamp, and whether it was taken.
  struct checked {
    std::string_view rest;
    bool taken = false;
  };
  static constexpr std::size_t kRecent = 4;
  checked recent[kRecent];
  std::size_t next = 0;  // the entry to replace next
  // Copies of the lines above once their text is gone (see keepLockers).
  std::string kept[2 + kRecent];
};

// For a line of the event name: a "ShipLocker" or "Backpack" line is checked and, when
// taken, held in the batch; true for those two events (whether taken or not), false for
// any other. Caller holds Mu.
bool holdLockerLine(State& s, lockerBatch& batch, std::string_view name, std::string_view line);
// Copies what the batch borrows from the text of its lines, for a batch that goes on
// past that text (the replay reads every journal into one reused buffer).
void keepLockers(lockerBatch& batch);
// Reads the held lines into the counts and empties the batch. Caller holds Mu.
void settleLockers(State& s, lockerBatch& batch);

}  // namespace ostrevane::ed
