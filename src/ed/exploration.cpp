#include "ed/exploration.h"

#include "ed/event.h"
#include "ed/state.h"

// Not folded in yet: these events are decoded and counted by ApplyLine and change
// nothing else.

namespace ostrevane::ed {

void scan(State&, const ev&) {}

void discoveryScan(State&, const ev&) {}

void allBodiesFound(State&, const ev&) {}

void mappingDone(State&, const ev&) {}

void bodySignals(State&, const ev&) {}

void sellExploration(State&, const ev&) {}

}  // namespace ostrevane::ed
