#pragma once
// Engineering materials: counts by material key.

#include "ed/forward.h"

namespace ostrevane::ed {

// Journal steps, run by the dispatcher under Mu.
// "Materials", "MaterialCollected", "MaterialDiscarded", "MaterialTrade",
// "EngineerCraft", "Synthesis", "TechnologyBroker".
void applyMaterials(State& s, const ev& e);

}  // namespace ostrevane::ed
