#include "ed/carrier.h"

#include "ed/event.h"
#include "ed/state.h"

// Not folded in yet: these events are decoded and counted by ApplyLine and change
// nothing else.

namespace ostrevane::ed {

void applyCarrier(State&, const ev&) {}

void carrierTick(State&, base::Time) {}

}  // namespace ostrevane::ed
