#pragma once
// The commander and the ship: the game session, ship type and capacities, ranks and
// progress, and what a death costs.

#include <array>
#include <string_view>

#include "ed/forward.h"

namespace ostrevane::ed {

// The eight rank ladders, as the journal names them.
inline constexpr std::array<std::string_view, 8> kLadders = {
    "Combat", "Trade", "Explore", "Soldier", "Exobiologist", "Empire", "Federation", "CQC"};

// Whether the vehicle a "LoadGame" names is a ship: a log-in on foot names the suit, one
// in an SRV the buggy.
bool aboardShip(std::string_view vehicle);

// Journal steps, run by the dispatcher under Mu.
void loadGame(State& s, const ev& e);   // "LoadGame": game running
void loadout(State& s, const ev& e);    // "Loadout": jump range and cargo capacity
void shipType(State& s, const ev& e);   // "LoadGame", "Loadout": the ship type
void ranks(State& s, const ev& e);      // "Rank"
void progress(State& s, const ev& e);   // "Progress"
void promotion(State& s, const ev& e);  // "Promotion"
void died(State& s, const ev& e);       // "Died"
void shutdown(State& s, const ev& e);   // "Shutdown"

}  // namespace ostrevane::ed
