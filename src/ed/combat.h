#pragma once
// Combat: the ship targeted, the kill log, the credits earned by kills and not yet
// handed in, and the progress towards the next combat rank.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// One entry of the kill log.
struct Kill {
  base::Time At;
  std::string Ship;    // what was killed, as shown
  int64_t Rank = -1;   // victim's combat rank index 0..8, -1 unknown
  int64_t Reward = 0;  // credits
  std::string Kind;    // "BOUNTY", "BOND" or "PVP"
  double XP = -1;      // percent of combat rank progress earned, -1 unknown
};

// The session's combat counters; the value field Combat of State.
struct Combat {
  int64_t Kills = 0;
  int64_t UnclaimedBounty = 0;  // credits
  int64_t UnclaimedBonds = 0;   // credits
  std::vector<Kill> Log;        // oldest first, at most 200
};

// The ship currently locked; held by Target of State, absent while nothing is locked.
struct Target {
  base::Time At;       // the last targeting event
  std::string Ship;    // shown ship name
  std::string Pilot;   // the pilot's shown name
  int64_t Rank = -1;   // combat rank index 0..8, -1 unknown
  int64_t ScanStage = 0;
  double Shield = 0;   // percent
  double Hull = 0;     // percent
  std::string Legal;
  int64_t Bounty = 0;  // credits
  std::string Faction;
};

// The rank last seen for a ship type; targets of State, keyed by the lower-cased
// internal ship name.
struct targetSeen {
  int64_t rank = -1;  // -1 when the rank name was not recognised
  base::Time at;
  std::string name;   // shown ship name
};

// One combat progress checkpoint; combatPts of State, oldest first, at most 400.
struct combatPoint {
  base::Time at;
  int64_t rank = 0;   // combat rank index held when the checkpoint came
  int64_t prog = 0;   // combat progress percent reported
  double cumW = 0;    // the running kill weight at that moment
};

// How far the commander is from the next combat rank, estimated from the kill weight
// earned between the last two progress checkpoints of the current rank. The estimate never
// reaches the next rank: Gain takes Progress to 99.9 at most, and KillsToGo is 1 at least.
struct CombatEstimate {
  int64_t Rank = 0;        // combat rank index; 0 when none is known
  int64_t Progress = 0;    // percent towards the next rank, as last reported
  double Gain = -1;        // percent earned since the last checkpoint; -1 unknown
  double Rate = 0;         // percent per unit of kill weight; 0 unknown
  int64_t KillsToGo = -1;  // full-weight kills still needed; -1 unknown
  int64_t Span = 0;        // percent between the two checkpoints used; 0 unknown
};

// The estimate now. Caller holds Mu.
CombatEstimate EstimateCombat(const State& s);
// Experience weight of a kill: 1 for a victim above the commander's rank (counted at
// most as 8), 0.5 level, 0.2 one below, 0.05 two below, else 0; 0 for an unknown rank.
double KillWeight(int64_t own, int64_t victim);
// Index 0..8 of a combat rank name (any case), "Harmless" .. "Elite"; -1 for any other.
int64_t CombatRankIndex(std::string_view name);
// The shown name of an internal ship name ("federation_dropship_mkii" -> "Federal
// Assault Ship"), or of a soldier on foot by kind ("assaultsuitai_class3" -> "Commando");
// unknown names get blanks for "_" and a capital; "" gives "Unknown".
std::string prettyShip(std::string_view internal);

// Journal steps, run by the dispatcher under Mu.
// "Bounty", "FactionKillBond", "PVPKill", "ShipTargeted", "RedeemVoucher", "Interdicted".
void applyCombat(State& s, const ev& e);
// A "Progress" event that carries a combat progress percent.
void combatCheckpoint(State& s, base::Time at, int64_t progress);
// The start of a game session: the kill count and log are emptied, the unclaimed
// credits carry over.
void resetSession(Combat& c);

}  // namespace ostrevane::ed
