#pragma once
// The journal events that the game state handles and the step each one runs.
//
// The table in dispatch.cpp names, for each handled event, either a step on the decoded
// event (run by apply after the prologue) or a step on the raw line (run by ApplyLine
// instead of decoding). Each step lives in the file of its activity (travel.cpp,
// fuel.cpp, combat.cpp, ...); a new activity plugs in by filling its step there.

#include <span>
#include <string_view>

#include "ed/forward.h"

namespace ostrevane::ed {

using eventStep = void (*)(State& s, const ev& e);
using lineStep = bool (*)(State& s, std::string_view line);

struct eventHandler {
  std::string_view Name;  // the journal's event name; compared exactly
  eventStep Step;         // for a decoded event; nullptr for a raw-line event
  lineStep Line;          // for a raw-line event ("ShipLocker", "Backpack"); else nullptr
};

// Every handled event, in the documented order (80 of them).
std::span<const eventHandler> handledEvents();

// The handler of an event name; nullptr when the event is not handled (or name is empty).
const eventHandler* findHandler(std::string_view name);

// The dispatcher: the prologue that every event runs (time stamp, carrier tick, system
// position), then the event's own step. Caller holds Mu.
void apply(State& s, const ev& e);

}  // namespace ostrevane::ed
