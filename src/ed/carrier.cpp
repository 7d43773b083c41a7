/*
 * Keeps State's Carrier record in step with carrier journal events and moves booked jumps forward
 * by time. applyCarrier drops lines about a squadron carrier, then runStep dispatches by event
 * name into kSteps. Only stats and bought create a record; the other steps change it only when
 * their ID matches the held carrier's. carrierTick, run before each event, moves the carrier to
 * its destination once the jump length has passed since departure, whether or not a "CarrierJump"
 * line arrives.
 */
#include "ed/carrier.h"

#include <cstdint>
#include <string_view>

#include "base/saturate.h"
#include "ed/event.h"
#include "ed/event_steps.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace {

// Whether the event is about the commander's own carrier: a line that names the kind of
// carrier may be about the squadron's instead.
bool ownCarrier(const ev& e) { return !e.CarrierType || *e.CarrierType == "FleetCarrier"; }

// The carrier held when it is the one named; else nullptr.
Carrier* named(State& s, int64_t id) {
  return s.Carrier && s.Carrier->ID == id ? s.Carrier.get() : nullptr;
}

void stats(State& s, const ev& e) {
  // A report for a different ID replaces the whole record, dropping the old carrier's system and
  // booked jump.
  if (!s.Carrier || s.Carrier->ID != e.CarrierID) {
    s.Carrier = std::make_unique<Carrier>();
    s.Carrier->ID = e.CarrierID;
  }
  Carrier& c = *s.Carrier;
  c.Callsign = e.Callsign;
  c.Name = e.Name;
  c.Tritium = base::TruncateToInt64(e.FuelLevel);
  c.Balance = e.Finance.CarrierBalance;
  c.Available = e.Finance.AvailableBalance;
  c.FreeSpace = e.SpaceUsage.FreeSpace;
  c.Docking = e.DockingAccess;
  c.Updated = e.Timestamp;
}

// A new carrier: its record is made before its first status report, so that the
// location reported with the purchase is taken.
void bought(State& s, const ev& e) {
  // A purchase replaces whatever carrier was held, with no ID check.
  s.Carrier = std::make_unique<Carrier>();
  Carrier& c = *s.Carrier;
  c.ID = e.CarrierID;
  c.Callsign = e.Callsign;
  c.System = e.Location;
  c.SystemAddr = e.SystemAddress;
}

void bankTransfer(State& s, const ev& e) {
  if (Carrier* c = named(s, e.CarrierID)) c->Balance = e.CarrierBalance;
}

void jumpRequest(State& s, const ev& e) {
  if (Carrier* c = named(s, e.CarrierID)) {
    c->JumpTo = e.SystemName;
    c->Departure = e.DepartureTime;
  }
}

void jumpCancelled(State& s, const ev& e) {
  if (Carrier* c = named(s, e.CarrierID)) {
    c->JumpTo.clear();
    // The zero time marks no departure.
    c->Departure = base::Time();
  }
}

void depositFuel(State& s, const ev& e) {
  if (Carrier* c = named(s, e.CarrierID)) c->Tritium = base::TruncateToInt64(e.Total);
}

void location(State& s, const ev& e) {
  if (Carrier* c = named(s, e.CarrierID)) {
    c->System = e.StarSystem;
    c->SystemAddr = e.SystemAddress;
    // Departure is left as it was; an empty JumpTo is what ends the jump.
    c->JumpTo.clear();
  }
}

void jumped(State& s, const ev& e) {
  // This event is matched by MarketID, not CarrierID.
  if (Carrier* c = named(s, e.MarketID)) {
    c->System = e.StarSystem;
    c->SystemAddr = e.SystemAddress;
    c->JumpTo.clear();
    c->Arrival = e.Timestamp;
  }
}

void docked(State& s, const ev& e) {
  Carrier* c = named(s, e.MarketID);
  // Docking at the own carrier places it in the current system; with no current system known,
  // nothing changes.
  if (c == nullptr || !s.Sys) return;
  c->System = s.Sys->Name;
  c->SystemAddr = s.Sys->Addr;
}

constexpr namedStep kSteps[] = {
    {"CarrierStats", stats},         {"CarrierJumpRequest", jumpRequest},
    {"CarrierJumpCancelled", jumpCancelled}, {"CarrierDepositFuel", depositFuel},
    {"CarrierLocation", location},   {"CarrierJump", jumped},
    {"Docked", docked},              {"CarrierBuy", bought},
    {"CarrierBankTransfer", bankTransfer},
};

}  // namespace

bool Jumping(const Carrier& c, base::Time now) {
  // Example: departure at t gives true at t + 299 s and false at t + 300 s.
  return !c.JumpTo.empty() && now < c.Departure.Add(kCarrierJumpLength);
}

double CarrierDistance(const State& s) {
  if (!s.Carrier || !s.Sys) return -1;
  auto pos = s.sysPos.find(s.Carrier->System);
  // A current position of exactly the origin is treated as unknown, and -1 is the answer for any
  // unknown.
  if (pos == s.sysPos.end() || IsOrigin(s.Sys->Pos)) return -1;
  return Dist(s.Sys->Pos, pos->second);
}

void applyCarrier(State& s, const ev& e) {
  if (!ownCarrier(e)) return;
  runStep(kSteps, s, e);
}

void carrierTick(State& s, base::Time at) {
  if (!s.Carrier || s.Carrier->JumpTo.empty()) return;
  Carrier& c = *s.Carrier;
  base::Time done = c.Departure.Add(kCarrierJumpLength);
  // A jump completes at exactly departure plus the jump length.
  if (at < done) return;
  c.System = c.JumpTo;
  // 0 means the new system is known only by name until a later location event.
  c.SystemAddr = 0;
  // Arrival is the computed end of the jump, not the time of the event that triggered this.
  c.Arrival = done;
  c.JumpTo.clear();
}

}  // namespace ostrevane::ed
