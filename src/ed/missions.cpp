#include "ed/missions.h"

#include "ed/event.h"
#include "ed/state.h"

// Not folded in yet: these events are decoded and counted by ApplyLine and change
// nothing else.

namespace ostrevane::ed {

void applyMission(State&, const ev&) {}

void countMassacreKill(State&, std::string_view) {}

}  // namespace ostrevane::ed
