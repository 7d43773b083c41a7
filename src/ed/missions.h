#pragma once
// Missions: the accepted missions and the massacre stacks built from them.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// One accepted mission; missions of State, by mission id.
struct Mission {
  int64_t ID = 0;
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

// Journal steps, run by the dispatcher under Mu.
// "MissionAccepted", "MissionRedirected", "MissionCompleted", "MissionAbandoned",
// "MissionFailed", "Missions", "CargoDepot".
void applyMission(State& s, const ev& e);
// Credits one kill against faction (after every "Bounty").
void countMassacreKill(State& s, std::string_view faction);

}  // namespace ostrevane::ed
