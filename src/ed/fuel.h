#pragma once
// The ship's fuel: tank capacity, level, fuel used by the last jumps, and the star
// class announced for the next jump.

#include "ed/forward.h"

namespace ostrevane::ed {

// Tons in the main tank now: the status snapshot's figure unless the journal has moved
// on by more than a minute since it was written. Caller holds Mu.
double Fuel(const State& s);
// The mean of the fuel used by the last jumps; 0 when none is known. Caller holds Mu.
double AvgFuelPerJump(const State& s);

// Journal steps, run by the dispatcher under Mu.
void fuelOnLoadGame(State& s, const ev& e);    // ship change and "FuelLevel"
void fuelOnLoadout(State& s, const ev& e);     // the tank ("FuelCapacity")
void fuelOnFSDJump(State& s, const ev& e);     // arrival star class; level, fuel used (own ship only)
void startJump(State& s, const ev& e);         // "StartJump"
void fuelScoop(State& s, const ev& e);         // "FuelScoop"
void refuelAll(State& s, const ev& e);         // "RefuelAll"
void refuelPartial(State& s, const ev& e);     // "RefuelPartial"
void shipyardSwap(State& s, const ev& e);      // "ShipyardSwap"

}  // namespace ostrevane::ed
