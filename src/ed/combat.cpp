#include "ed/combat.h"

#include "ed/event.h"
#include "ed/state.h"

// Not folded in yet: these events are decoded and counted by ApplyLine and change
// nothing else.

namespace ostrevane::ed {

void applyCombat(State&, const ev&) {}

void combatCheckpoint(State&, base::Time, int64_t) {}

void resetSession(Combat&) {}

}  // namespace ostrevane::ed
