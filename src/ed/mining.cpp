#include "ed/mining.h"

#include "ed/event.h"
#include "ed/state.h"

// Not folded in yet: these events are decoded and counted by ApplyLine and change
// nothing else.

namespace ostrevane::ed {

void applyMining(State&, const ev&) {}

}  // namespace ostrevane::ed
