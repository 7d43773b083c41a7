#pragma once
// Missions: the accepted missions and the massacre stacks built from them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// One accepted mission; missions of State, by mission id.
struct Mission {
  uint64_t ID = 0;
  std::string Kind;        // kind label ("KILL", "ON FOOT", ...)
  std::string Title;       // the localised name without its markup tags
  std::string Giver;       // the giving faction
  std::string Target;      // the target faction (for a Thargoid massacre, the target type)
  std::string TargetType;
  std::string System;      // destination system
  std::string Station;     // destination station, else settlement
  std::string Commodity;   // commodity key
  int64_t Count = 0;       // passengers when 1 or more, else the commodity count
  int64_t Need = 0;        // kills required
  int64_t Kills = 0;       // kills credited so far
  int64_t Reward = 0;      // credits
  int64_t Donation = 0;    // credits
  base::Time Accepted;
  base::Time Expiry;       // zero when absent
  bool Wing = false;
  bool Massacre = false;   // a massacre mission with kills to make
  bool Thargoid = false;   // a massacre mission against Thargoids
  bool Done = false;       // the objective is met; waits to be handed in
  std::string ReturnTo;    // station to hand in at, from a redirection
  std::string ReturnSys;   // system to hand in at, from a redirection
  int64_t Assisted = 0;    // kills counted by the game but not credited here
  int64_t Delivered = 0;   // items delivered (cargo depot reports)
  int64_t Total = 0;       // items to deliver in all (cargo depot reports)
};

// One giving faction's share of a stack; it orders the stack's rows.
struct GiverRow {
  std::string Faction;
  int64_t Missions = 0;
  int64_t Kills = 0;   // credited, summed over its missions
  int64_t Need = 0;    // asked, summed over its missions
  int64_t Done = 0;    // its missions done
  int64_t Reward = 0;  // credits
};

// The massacre missions against one target.
struct Stack {
  std::string Target;
  std::string TargetType;  // of one of its missions
  std::string System;      // the destination of one of its missions
  bool Thargoid = false;
  int64_t Missions = 0;
  int64_t Done = 0;        // missions already done
  int64_t Need = 0;        // the largest kill count asked by one giver
  int64_t Remaining = 0;   // the largest number of kills still owed to one giver
  int64_t Reward = 0;      // credits, all its missions
  base::Time Soonest;      // earliest expiry among the missions not done; zero when none
  std::vector<GiverRow> Givers;  // most kills owed first, then by faction name
};

// One mission of a stack as the panel lists it.
struct MassacreRow {
  const Mission* M = nullptr;
  int64_t Queued = 0;  // unfinished missions of its giver before it; 0 for the next one served
};

// How far one mission has come: Done of Of in Unit ("KILLS", "T DELIVERED",
// "T IN HOLD"); Ok false when nothing is measured.
struct MissionTally {
  int64_t Done = 0;
  int64_t Of = 0;
  std::string_view Unit;
  bool Ok = false;
};

// Reads, all with Mu held; now is the caller's clock. A mission that is not done and
// whose expiry has passed is left out of all of them.
//
// The missions to show: done ones first, then by expiry (none last), then by id.
std::vector<const Mission*> Missions(const State& s, base::Time now);
MissionTally MissionProgress(const State& s, const Mission& m);
// Tons in the hold carried for the mission.
int64_t MissionCargo(const State& s, const Mission& m);
// One stack per target spelling, largest reward first (equal rewards by target).
std::vector<Stack> Stacks(const State& s, base::Time now);
// The stack of the massacre missions whose target is spelt exactly so; none without any.
std::optional<Stack> stackFor(const State& s, std::string_view target, base::Time now);
// The stack's missions in the order kills serve them: by the giver's place in
// Givers, then accepted first, then by id.
std::vector<MassacreRow> StackRows(const State& s, base::Time now, const Stack& stack);

// Kind label of a mission name ("KILL", "ON FOOT", ... "MISSION").
std::string_view missionKind(std::string_view name, int64_t passengers);
// Whether a mission name is of a massacre mission.
bool isMassacre(std::string_view name);
// Text without its markup tags ("<b>Kill</b> pirates" -> "Kill pirates"), trimmed.
std::string stripTags(std::string_view text);

// Journal steps, run by the dispatcher under Mu.
// "MissionAccepted", "MissionRedirected", "MissionCompleted", "MissionAbandoned",
// "MissionFailed", "Missions", "CargoDepot".
void applyMission(State& s, const ev& e);
// Credits one kill against faction (after every "Bounty" and "FactionKillBond") to the next
// mission of each giver, as of the event's time.
void countMassacreKill(State& s, std::string_view faction, base::Time at);

}  // namespace ostrevane::ed
