#pragma once
// Where the commander is: arrivals in a star system, docking, and the body that the
// ship is near.

#include "ed/forward.h"

namespace ostrevane::ed {

// Journal steps, run by the dispatcher under Mu.
void arrive(State& s, const ev& e);          // "Location", "FSDJump", "CarrierJump": the system
void locate(State& s, const ev& e);          // "Location": docked state and station
void leaveStation(State& s, const ev& e);    // "FSDJump", "CarrierJump", "Undocked"
void dock(State& s, const ev& e);            // "Docked": docked state and station
void nearBody(State& s, const ev& e);        // "ApproachBody", "Touchdown"
void supercruiseExit(State& s, const ev& e); // "SupercruiseExit"
void leaveBody(State& s, const ev& e);       // "LeaveBody"

}  // namespace ostrevane::ed
