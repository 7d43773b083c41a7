/*
 * Journal steps that record where the commander is: the current system, the docked state and
 * market, and the nearby body. Each step writes only its own fields of State.
 */
#include "ed/travel.h"

#include "ed/event.h"
#include "ed/state.h"

namespace ostrevane::ed {

void arrive(State& s, const ev& e) {
  // The same non-zero address keeps the system and the bodies known so far.
  if (s.Sys && e.SystemAddress != 0 && e.SystemAddress == s.Sys->Addr) return;
  // Any other arrival, one with address 0 included, starts a fresh system from the event alone.
  auto sys = std::make_unique<System>();
  sys->Name = e.StarSystem;
  sys->Addr = e.SystemAddress;
  sys->Pos = e.StarPos;
  sys->Population = e.Population;
  s.Sys = std::move(sys);
  s.Near.clear();
}

void locate(State& s, const ev& e) {
  s.Docked = e.Docked;
  s.Station = e.StationName;
  s.DockedMarket = e.Docked ? e.MarketID : 0;
}

// Station keeps its last name; only the docked state and the market are cleared.
void leaveStation(State& s, const ev&) {
  s.Docked = false;
  s.DockedMarket = 0;
}

void dock(State& s, const ev& e) {
  s.Docked = true;
  s.Station = e.StationName;
  s.DockedMarket = e.MarketID;
}

void nearBody(State& s, const ev& e) { s.Near = eventBody(e); }

void supercruiseExit(State& s, const ev& e) {
  std::string_view body = eventBody(e);
  // An exit without a body keeps the earlier Near.
  if (!body.empty()) s.Near = body;
}

void leaveBody(State& s, const ev&) { s.Near.clear(); }

}  // namespace ostrevane::ed
