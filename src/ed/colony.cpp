/*
 * Tracks colonisation construction sites and system claims in State from journal events. Sites sit
 * in s.sites keyed by market ID and are created on first mention by site(). Station arrivals name
 * and place a depot, depot reports replace its list of needs, and contributions add to Provided
 * between reports and recompute Progress from what is left. Each of these marks the site as
 * active, which ActiveSite reads back. Claims are a list that claim events append to and release
 * events prune by address or name.
 */
#include "ed/colony.h"

#include <algorithm>
#include <string_view>

#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/event.h"
#include "ed/event_steps.h"
#include "ed/state.h"
#include "ed/trade.h"

namespace ostrevane::ed {

namespace {

// A case-sensitive substring test.
bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

void setName(Site& site, std::string_view stationName) {
  auto [kind, name] = splitSiteName(stationName);
  site.Kind = std::move(kind);
  site.Name = std::move(name);
}

// "Docked" or "Location" at a station.
void atStation(State& s, const ev& e) {
  // A station without a market ID cannot be keyed, so it is ignored.
  if (e.MarketID == 0) return;
  std::string_view name = e.StationNameLoc.empty() ? e.StationName : e.StationNameLoc;
  // The marker is tested on the raw StationName, not on the localised name chosen above.
  const bool ship = isColonisationShip(e.StationName);
  if (!ship && !isDepot(e.StationType, name)) return;
  Site& depot = site(s, e.MarketID);
  setName(depot, name);
  // A colonisation ship takes its kind from here and its system's name as its name.
  if (ship || (depot.Kind.empty() && holds(base::ToLower(name), "colonisation ship"))) {
    depot.Kind = "Colonisation ship";
    depot.Name = e.StarSystem;
  }
  depot.System = e.StarSystem;
  depot.SystemAddr = e.SystemAddress;
  depot.Touched = e.Timestamp;
  s.activeSite = e.MarketID;
}

void depotReport(State& s, const ev& e) {
  Site& depot = site(s, e.MarketID);
  // A report can arrive for a site never seen at a station; when it is unnamed and the commander
  // is docked at it, the name and system come from the current dock.
  if (depot.Name.empty() && s.DockedMarket == e.MarketID) {
    setName(depot, s.Station);
    if (s.Sys) {
      depot.System = s.Sys->Name;
      depot.SystemAddr = s.Sys->Addr;
    }
  }
  depot.Progress = e.ConstructionProgress;
  depot.Complete = e.ConstructionComplete;
  depot.Failed = e.ConstructionFailed;
  // Each report replaces the needs wholesale, which undoes any contributions counted since the
  // last report.
  depot.Needs.clear();
  for (const resourceNeed& r : e.ResourcesRequired) {
    ColonyNeed& n = depot.Needs.emplace_back();
    n.Key = CommodityKey(r.Name);
    n.Label = commodityLabel(r.NameLoc, n.Key);
    n.Required = r.RequiredAmount;
    n.Provided = r.ProvidedAmount;
    n.Payment = r.Payment;
  }
  depot.Snapshot = e.Timestamp;
  depot.Touched = e.Timestamp;
  depot.Known = true;
  s.activeSite = e.MarketID;
}

void contributed(State& s, const ev& e) {
  Site& depot = site(s, e.MarketID);
  int64_t given = 0;
  for (const contribution& c : e.Contributions) {
    std::string key = CommodityKey(c.Name);
    for (ColonyNeed& n : depot.Needs) {
      // The total is capped at Required, for example Required 100, Provided 90 and a contribution
      // of 20 give 100. Every need with the same key is updated.
      if (n.Key == key) n.Provided = std::min(base::SatAdd(n.Provided, c.Amount), n.Required);
    }
    // given counts all amounts, including commodities that are not among the needs.
    given = base::SatAdd(given, c.Amount);
  }
  depot.YouGave = base::SatAdd(depot.YouGave, given);
  int64_t total = 0;
  for (const ColonyNeed& n : depot.Needs) total = base::SatAdd(total, n.Required);
  // With no needs, Progress keeps its last reported value.
  if (total > 0) {
    // Example: needs of 200 and 100 with 50 and 0 left give remaining 50, so Progress = 250 / 300
    // ≈ 0.833.
    depot.Progress = static_cast<double>(base::SatSub(total, Remaining(depot))) / static_cast<double>(total);
  }
  depot.Touched = e.Timestamp;
  s.activeSite = e.MarketID;
}

void claimed(State& s, const ev& e) {
  // Repeated claims for the same system are appended again.
  s.claims.push_back(Claim{e.StarSystem, e.SystemAddress, e.Timestamp});
}

// A release names the system by address, by name or both; an absent address or name
// matches nothing, so a release given only by name keeps other claims without address.
void released(State& s, const ev& e) {
  std::erase_if(s.claims, [&](const Claim& c) {
    return (e.SystemAddress != 0 && c.Addr == e.SystemAddress) ||
           (!e.StarSystem.empty() && base::EqualFold(c.System, e.StarSystem));
  });
}

// Listed with an empty step: the event changes no state.
void beacon(State&, const ev&) {}

constexpr namedStep kSteps[] = {
    {"Docked", atStation},
    {"Location", atStation},
    {"ColonisationConstructionDepot", depotReport},
    {"ColonisationContribution", contributed},
    {"ColonisationSystemClaim", claimed},
    {"ColonisationSystemClaimRelease", released},
    {"ColonisationBeaconDeployed", beacon},
};

}  // namespace

// Never negative: Provided above Required gives 0.
int64_t Left(const ColonyNeed& n) { return std::max<int64_t>(0, base::SatSub(n.Required, n.Provided)); }

int64_t Remaining(const Site& site) {
  int64_t sum = 0;
  for (const ColonyNeed& n : site.Needs) sum = base::SatAdd(sum, Left(n));
  return sum;
}

const Site* ActiveSite(const State& s) {
  // 0 means no site is active.
  if (s.activeSite == 0) return nullptr;
  auto it = s.sites.find(s.activeSite);
  return it == s.sites.end() ? nullptr : it->second.get();
}

Site& site(State& s, int64_t marketID) {
  // operator[] inserts an empty pointer for a new key, and it is filled in below.
  std::unique_ptr<Site>& held = s.sites[marketID];
  if (!held) {
    held = std::make_unique<Site>();
    held->MarketID = marketID;
  }
  return *held;
}

bool isDepot(std::string_view stationType, std::string_view stationName) {
  // The type is matched as given, while the name is matched in lower case.
  if (holds(stationType, "ConstructionDepot")) return true;
  std::string lower = base::ToLower(stationName);
  return holds(lower, "construction site") || holds(lower, "colonisation ship");
}

bool isColonisationShip(std::string_view stationName) {
  return stationName.starts_with("$EXT_PANEL_ColonisationShip");
}

std::pair<std::string, std::string> splitSiteName(std::string_view name) {
  std::size_t colon = name.find(": ");
  // Splits only at the first ": ", for example "Kind: Name" gives {"Kind", "Name"}. A name without
  // ": ", or one starting with it, gives an empty kind and the whole name.
  if (colon == std::string_view::npos || colon == 0) return {std::string(), std::string(name)};
  return {std::string(name.substr(0, colon)), std::string(name.substr(colon + 2))};
}

void applyColony(State& s, const ev& e) {
  runStep(kSteps, s, e);
}

}  // namespace ostrevane::ed
