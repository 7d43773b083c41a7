#pragma once
// The commander's fleet carrier.

#include <cstdint>
#include <string>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// Held by Carrier of State, absent until the first "CarrierStats" of the commander's own,
// or its "CarrierBuy".
struct Carrier {
  int64_t ID = 0;           // the carrier's identifier (its market identifier)
  std::string Callsign;
  std::string Name;
  int64_t Tritium = 0;      // tons in the carrier's tank
  int64_t Balance = 0;      // credits
  int64_t Available = 0;    // credits free to spend
  int64_t FreeSpace = 0;    // tons
  std::string Docking;      // docking access as the journal gives it
  std::string System;       // where the carrier is
  int64_t SystemAddr = 0;   // 0 when only known by name
  std::string JumpTo;       // destination of a booked jump; empty when none
  base::Time Departure;     // departure of the booked jump
  base::Time Arrival;       // when the carrier last arrived
  base::Time Updated;       // time of the last status report; zero before the first
};

// How long a carrier jump takes from its departure time.
inline constexpr base::Duration kCarrierJumpLength = std::chrono::seconds(300);

// A booked jump is under way: from its booking until kCarrierJumpLength after Departure.
bool Jumping(const Carrier& c, base::Time now);

// Light years from the current system to the carrier; -1 when either position is not
// known (no carrier, no current system, no remembered position of the carrier's system,
// or a current position of exactly (0, 0, 0)). Caller holds Mu.
double CarrierDistance(const State& s);

// Journal steps, run by the dispatcher under Mu.
// "CarrierStats", "CarrierJumpRequest", "CarrierJumpCancelled", "CarrierLocation",
// "CarrierDepositFuel", "CarrierBankTransfer", "Docked", "CarrierJump", and "CarrierBuy",
// which makes a new record of the bought carrier. An event that names a carrier changes
// only the carrier held; a "CarrierJump" only when its MarketID is the held carrier's
// (riding another commander's carrier leaves the own one where it is). A line about the
// squadron's carrier ("CarrierType" other than "FleetCarrier") changes nothing.
void applyCarrier(State& s, const ev& e);
// Runs for every event, with its time stamp, before the event is applied: completes a
// booked jump once at is at least kCarrierJumpLength past its departure.
void carrierTick(State& s, base::Time at);

}  // namespace ostrevane::ed
