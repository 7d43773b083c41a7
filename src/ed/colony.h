#pragma once
// Colonisation: the construction sites that the commander supplies.

#include <cstdint>
#include <string>
#include <vector>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// One commodity that a site needs.
struct ColonyNeed {
  std::string Key;       // commodity key
  std::string Label;     // shown name
  int64_t Required = 0;  // tons required in all
  int64_t Provided = 0;  // tons provided so far
  int64_t Payment = 0;   // as the journal gives it
};

// One construction site; sites of State, by market identifier.
struct Site {
  int64_t MarketID = 0;
  std::string Name;         // without its kind prefix
  std::string Kind;         // the kind prefix of the station name, or "Colonisation ship"
  std::string System;
  int64_t SystemAddr = 0;
  double Progress = 0;      // fraction 0..1
  bool Complete = false;
  bool Failed = false;
  std::vector<ColonyNeed> Needs;  // of the last depot report, in its order
  base::Time Snapshot;      // the last depot report
  base::Time Touched;       // the last event that concerned the site
  int64_t YouGave = 0;      // tons contributed by the commander
  bool Known = false;       // a depot report has been read
};

// A star system claimed for colonisation; claims of State.
struct Claim {
  std::string System;
  int64_t Addr = 0;
  base::Time At;
};

// Journal steps, run by the dispatcher under Mu.
// "Docked", "Location", "ColonisationConstructionDepot", "ColonisationContribution",
// "ColonisationSystemClaim", "ColonisationSystemClaimRelease", "ColonisationBeaconDeployed".
void applyColony(State& s, const ev& e);

}  // namespace ostrevane::ed
