#pragma once
// Colonisation: the construction sites that the commander supplies.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

// Tons still missing: Required - Provided, never below 0.
int64_t Left(const ColonyNeed& n);
// The sum of Left over the site's needs.
int64_t Remaining(const Site& site);

// The site dealt with last (activeSite); nullptr when none. Caller holds Mu.
const Site* ActiveSite(const State& s);
// The site of a market id, made (with only MarketID set) when absent. Caller holds Mu.
Site& site(State& s, int64_t marketID);

// A station is a construction site: its type contains "ConstructionDepot", or its name
// (any case) holds "construction site" or "colonisation ship".
bool isDepot(std::string_view stationType, std::string_view stationName);
// A station is a colonisation ship by the game's own name for it ("StationName", the same in
// every language), which starts with "$EXT_PANEL_ColonisationShip".
bool isColonisationShip(std::string_view stationName);
// "Kind: Name" split at the first ": " that has text before it, as (kind, name); else
// ("", the whole text).
std::pair<std::string, std::string> splitSiteName(std::string_view name);

// Journal steps, run by the dispatcher under Mu.
// "Docked", "Location" (at a depot or a colonisation ship, named after its system),
// "ColonisationConstructionDepot", "ColonisationContribution",
// "ColonisationSystemClaim", "ColonisationSystemClaimRelease", "ColonisationBeaconDeployed". Contributions raise a
// need's Provided at most to its Required.
void applyColony(State& s, const ev& e);

}  // namespace ostrevane::ed
