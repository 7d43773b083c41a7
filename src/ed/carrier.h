#pragma once
// The commander's fleet carrier.

#include <cstdint>
#include <string>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// Held by Carrier of State, absent until the first "CarrierStats".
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
  base::Time Updated;       // time of the last status report
};

// Journal steps, run by the dispatcher under Mu.
// "CarrierStats", "CarrierJumpRequest", "CarrierJumpCancelled", "CarrierLocation",
// "CarrierDepositFuel", "Docked", "CarrierJump".
void applyCarrier(State& s, const ev& e);
// Runs for every event, with its time stamp, before the event is applied.
void carrierTick(State& s, base::Time at);

}  // namespace ostrevane::ed
