#include "ed/fuel.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "base/unicase.h"
#include "ed/event.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace {

// A status snapshot older than this, against the last journal event, is not trusted.
constexpr base::Duration kStatusTrust = std::chrono::seconds(60);
constexpr std::size_t kJumpsKept = 12;

// The class of the star jumped to: the one announced for that system at the jump's
// start, else the route's, else what was known.
std::string arrivalStarClass(const State& s, const ev& e, const std::string& known) {
  if (base::EqualFold(s.nextStarSys, e.StarSystem) && !s.nextStar.empty()) return s.nextStar;
  auto hop = std::find_if(s.Route.begin(), s.Route.end(),
                          [&](const Hop& h) { return base::EqualFold(h.Name, e.StarSystem); });
  if (hop != s.Route.end() && !hop->StarClass.empty()) return hop->StarClass;
  return known;
}

}  // namespace

double Fuel(const State& s) {
  if (s.Status.HasFuel && s.Status.At.After(s.LastEvent.Add(-kStatusTrust))) return s.Status.Fuel;
  return s.FuelLevel;
}

double AvgFuelPerJump(const State& s) {
  if (s.FuelUsed.empty()) return 0;
  return std::accumulate(s.FuelUsed.begin(), s.FuelUsed.end(), 0.0) /
         static_cast<double>(s.FuelUsed.size());
}

void fuelOnLoadGame(State& s, const ev& e) {
  if (e.ShipID != s.shipID) {
    s.FuelUsed.clear();
    s.shipID = e.ShipID;
  }
  s.FuelLevel = e.FuelLevel;
}

void fuelOnLoadout(State& s, const ev& e) {
  // "FuelCapacity" is an object with the main and reserve tanks; anything else (as the
  // plain number of "LoadGame") leaves the capacity alone.
  if (e.FuelCap && *e.FuelCap > 0) s.FuelCap = *e.FuelCap;
}

void fuelOnFSDJump(State& s, const ev& e) {
  if (s.Sys) s.Sys->StarClass = arrivalStarClass(s, e, s.Sys->StarClass);
  // A taxi's tank, or the tank of the ship the commander crews in: their own ship, parked
  // elsewhere, keeps its fuel and its jump figures.
  if (e.Taxi || e.Multicrew) return;
  s.FuelLevel = e.FuelLevel;
  if (e.FuelUsed > 0) {
    s.FuelUsed.push_back(e.FuelUsed);
    if (s.FuelUsed.size() > kJumpsKept) s.FuelUsed.erase(s.FuelUsed.begin());
  }
}

void startJump(State& s, const ev& e) {
  if (e.JumpType != "Hyperspace") return;
  s.nextStar = e.StarClass;
  s.nextStarSys = e.StarSystem;
}

void fuelScoop(State& s, const ev& e) { s.FuelLevel = e.Total; }

// Without a known tank capacity there is nothing to fill up to or clamp at.
void refuelAll(State& s, const ev&) {
  if (s.FuelCap > 0) s.FuelLevel = s.FuelCap;
}

void refuelPartial(State& s, const ev& e) {
  s.FuelLevel += e.Amount;
  if (s.FuelCap > 0) s.FuelLevel = std::min(s.FuelCap, s.FuelLevel);
}

void shipyardSwap(State& s, const ev&) { s.FuelUsed.clear(); }

}  // namespace ostrevane::ed
