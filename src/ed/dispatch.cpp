/*
 * Routes each parsed journal line to its steps. kHandled lists each handled event with either a
 * State step or a line step. A sorted copy is built at compile time to check that no name repeats,
 * and a hashed index serves the lookups. apply first records the line's time, advances the carrier
 * by it and stores the position of a named system, then runs the event's State step if it has one.
 */
#include "ed/dispatch.h"

#include <algorithm>
#include <array>

#include "ed/carrier.h"
#include "ed/colony.h"
#include "ed/combat.h"
#include "ed/commander.h"
#include "ed/commanders.h"
#include "ed/engineers.h"
#include "ed/event.h"
#include "ed/exobiology.h"
#include "ed/exploration.h"
#include "ed/fuel.h"
#include "ed/locker.h"
#include "ed/materials.h"
#include "ed/mining.h"
#include "ed/missions.h"
#include "ed/route.h"
#include "ed/state.h"
#include "ed/table_lookup.h"
#include "ed/trade.h"
#include "ed/travel.h"

namespace ostrevane::ed {

namespace {

// Events whose step spans several activities, in the order the steps run.
// A long session goes on in journals whose header has a "part" above 1.
void onFileheader(State& s, const ev& e) {
  // Only the first journal of a session, with no part or part 1, empties the kill count and log; a
  // continuation keeps them.
  if (!e.Part || *e.Part == 1) resetSession(s.Combat);
}

// A log-in on foot or in an SRV leaves the ship as the last one aboard left it: its type,
// id, fuel and jumps.
void onLoadGame(State& s, const ev& e) {
  // The commander is taken up first, so the rest of this line updates their part and not the part
  // before.
  takeUpCommander(s, e);
  loadGame(s, e);
  if (!aboardShip(e.Ship)) return;
  shipType(s, e);
  fuelOnLoadGame(s, e);
}

void onLoadout(State& s, const ev& e) {
  loadout(s, e);
  applyMining(s, e);
  shipType(s, e);
  fuelOnLoadout(s, e);
}

void onLocation(State& s, const ev& e) {
  // Location feeds the colony, arrival and position steps; the colony step acts only at a depot or
  // a colonisation ship.
  applyColony(s, e);
  arrive(s, e);
  locate(s, e);
}

void onFSDJump(State& s, const ev& e) {
  // A jump both arrives in a new system and leaves whatever station the commander was at.
  arrive(s, e);
  fuelOnFSDJump(s, e);
  leaveStation(s, e);
}

void onCarrierJump(State& s, const ev& e) {
  arrive(s, e);
  applyCarrier(s, e);
  leaveStation(s, e);
}

void onDocked(State& s, const ev& e) {
  dock(s, e);
  applyCarrier(s, e);
  applyColony(s, e);
}

// A kill for a bounty or a combat bond serves the massacre missions against the victim's
// faction alike: a war's massacre missions are filled in conflict zones, with bonds.
void onKill(State& s, const ev& e) {
  applyCombat(s, e);
  // The massacre count gets the raw VictimFaction, not the localised name that a bond may show in
  // the kill log.
  countMassacreKill(s, e.VictimFaction, e.Timestamp);
}

void onMissionCompleted(State& s, const ev& e) {
  applyMission(s, e);
  collectMissionReward(s, e);
}

// Events that change nothing beyond the prologue (and the rise of Version).
void onlyPrologue(State&, const ev&) {}

// Each entry carries exactly one of the two function pointers and nullptr for the other, which is
// how apply tells them apart.
constexpr eventHandler step(std::string_view name, eventStep fn) { return {name, fn, nullptr}; }
constexpr eventHandler line(std::string_view name, lineStep fn) { return {name, nullptr, fn}; }

constexpr std::array kHandled{
    step("Fileheader", onFileheader),
    step("Commander", takeUpCommander),
    step("ClearSavedGame", clearSavedGame),
    step("LoadGame", onLoadGame),
    step("Loadout", onLoadout),
    step("Location", onLocation),
    step("FSDJump", onFSDJump),
    step("CarrierJump", onCarrierJump),
    step("StartJump", startJump),
    step("Scan", scan),
    step("FSSDiscoveryScan", discoveryScan),
    step("FSSAllBodiesFound", allBodiesFound),
    step("SAAScanComplete", mappingDone),
    step("FSSBodySignals", bodySignals),
    step("SAASignalsFound", bodySignals),
    step("MultiSellExplorationData", sellExploration),
    step("SellExplorationData", sellExploration),
    step("SellOrganicData", sellOrganic),
    step("ScanOrganic", scanOrganic),
    step("Died", died),
    step("Docked", onDocked),
    step("Undocked", leaveStation),
    step("ApproachBody", nearBody),
    step("LeaveBody", leaveBody),
    step("SupercruiseExit", supercruiseExit),
    step("SupercruiseEntry", onlyPrologue),
    step("FuelScoop", fuelScoop),
    step("RefuelAll", refuelAll),
    step("RefuelPartial", refuelPartial),
    step("Rank", ranks),
    step("Progress", progress),
    step("Promotion", promotion),
    step("Shutdown", shutdown),
    step("NavRoute", onlyPrologue),
    step("NavRouteClear", clearRoute),
    step("Bounty", onKill),
    step("FactionKillBond", onKill),
    step("ShipyardSwap", shipyardSwap),
    step("Touchdown", nearBody),
    step("Liftoff", onlyPrologue),
    step("ReservoirReplenished", onlyPrologue),
    step("ShipTargeted", applyCombat),
    step("RedeemVoucher", applyCombat),
    step("PVPKill", applyCombat),
    step("Interdicted", applyCombat),
    step("MarketBuy", applyTrade),
    step("MarketSell", applyTrade),
    step("EjectCargo", applyTrade),
    step("MissionAccepted", applyMission),
    step("MissionRedirected", applyMission),
    step("MissionCompleted", onMissionCompleted),
    step("MissionAbandoned", applyMission),
    step("MissionFailed", applyMission),
    step("Missions", applyMission),
    step("CargoDepot", applyMission),
    step("CarrierStats", applyCarrier),
    step("CarrierJumpRequest", applyCarrier),
    step("CarrierJumpCancelled", applyCarrier),
    step("CarrierLocation", applyCarrier),
    step("CarrierDepositFuel", applyCarrier),
    step("CarrierBankTransfer", applyCarrier),
    step("CarrierBuy", applyCarrier),
    step("Materials", applyMaterials),
    step("MaterialCollected", applyMaterials),
    step("MaterialDiscarded", applyMaterials),
    step("MaterialTrade", applyMaterials),
    step("EngineerCraft", applyMaterials),
    step("Synthesis", applyMaterials),
    step("TechnologyBroker", applyMaterials),
    step("ColonisationConstructionDepot", applyColony),
    step("ColonisationContribution", applyColony),
    step("ColonisationSystemClaim", applyColony),
    step("ColonisationSystemClaimRelease", applyColony),
    step("ColonisationBeaconDeployed", applyColony),
    step("LaunchDrone", applyMining),
    step("ProspectedAsteroid", applyMining),
    step("MiningRefined", applyMining),
    step("AsteroidCracked", applyMining),
    step("EngineerProgress", applyEngineer),
    step("EngineerContribution", applyEngineer),
    line("ShipLocker", ApplyShipLocker),
    line("Backpack", ApplyBackpack),
};
// The count has to change with the table, so an entry added or dropped shows at compile time.
static_assert(kHandled.size() == 82, "the handled events");

// The same table sorted by name, for lookups.
constexpr auto kByName = [] {
  auto sorted = kHandled;
  // Sorting puts equal names side by side, which the adjacent_find check below relies on;
  // std::sort runs here at compile time.
  std::sort(sorted.begin(), sorted.end(),
            [](const eventHandler& a, const eventHandler& b) { return a.Name < b.Name; });
  return sorted;
}();
// A repeated name would leave one of its handlers unreachable, since a lookup returns a single
// entry.
static_assert(std::adjacent_find(kByName.begin(), kByName.end(),
                                 [](const eventHandler& a, const eventHandler& b) {
                                   return a.Name == b.Name;
                                 }) == kByName.end(),
              "each event is handled once");

// The handlers by the hash of their name: every journal line is looked up.
constexpr auto kHandlerIndex = hashedIndex<512>(kHandled, &eventHandler::Name);

}  // namespace

// The table is returned in its listed order, not sorted.
std::span<const eventHandler> handledEvents() { return kHandled; }

const eventHandler* findHandler(std::string_view name) {
  // The result is nullptr for an unhandled name; an event mapped to onlyPrologue is found and runs
  // a step that does nothing.
  return findHashed(kHandled, kHandlerIndex, &eventHandler::Name, name);
}

void apply(State& s, const ev& e) {
  // Every line, handled or not, updates LastEvent and the carrier clock before the lookup.
  s.LastEvent = e.Timestamp;
  carrierTick(s, e.Timestamp);
  // A position at the origin is not stored, so a line without coordinates cannot overwrite a known
  // one; otherwise the newest position wins.
  if (!e.StarSystem.empty() && !IsOrigin(e.StarPos)) s.sysPos.insert_or_assign(e.StarSystem, e.StarPos);

  const eventHandler* h = findHandler(e.Event);
  // Unknown events and entries with only a line step run nothing here.
  if (h != nullptr && h->Step != nullptr) h->Step(s, e);
}

}  // namespace ostrevane::ed
