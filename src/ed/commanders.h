#pragma once
// The commanders of one journal folder. Several commanders can play from one Windows
// user (a second account for a carrier, a friend's), and the game writes all their
// journals into the same folder. Each journal names its commander on its "Commander"
// and "LoadGame" lines; the State holds the part of the commander named last and keeps
// the others' parts aside (state.h).

#include <string_view>

#include "ed/forward.h"

namespace ostrevane::ed {

struct commanderID;

// The commander that a line names: the "FID" and name of a "Commander", "LoadGame" or
// "ClearSavedGame" line; empty for any other event.
commanderID namedCommander(const ev& e);

// Whether a line of the event can make the commander it names the one playing ("Commander",
// "LoadGame").
bool namesCommander(std::string_view event);

// Whether the line ends the part of the commander playing: it names another commander,
// who takes over from them, or it clears their saved game. Caller holds Mu.
bool endsCurrentPart(const State& s, const ev& e);

// Makes the named commander the current one. The first commander named takes the part
// that the lines before it filled; another commander than the current one sets the
// current part aside whole and takes up their own, empty when not seen before. A
// commander is known by their "FID", or by name where a line has none (journals from
// before the id), and keeps the id and the newest name a line gives. Caller holds Mu.
void switchCommander(State& s, const commanderID& named);

// Journal step of "Commander", and the first of "LoadGame": the named commander takes
// up their part. (The journal's header, which ends the game session, came while the
// commander before still played: a part is set aside with its session ended.) Caller
// holds Mu.
void takeUpCommander(State& s, const ev& e);

// Journal step of "ClearSavedGame": the commander it names ("FID", else "Name") starts the
// game over under the same id, so their own part is emptied as for a commander never seen,
// whether they play now or were set aside (the part that lines before any name filled counts
// as theirs). The shared fields and the other commanders' parts stay. Caller holds Mu.
void clearSavedGame(State& s, const ev& e);

}  // namespace ostrevane::ed
