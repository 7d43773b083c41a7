#pragma once
// Engineer progress as the journal reports it.

#include <cstdint>
#include <string>

#include "ed/forward.h"

namespace ostrevane::ed {

// The commander's progress with one engineer; engineers of State, by name.
struct EngineerStatus {
  std::string Progress;  // the journal's progress word, such as "Unlocked"
  int64_t Rank = 0;      // 0 when none is known
};

// Journal steps, run by the dispatcher under Mu: "EngineerProgress", "EngineerContribution".
void applyEngineer(State& s, const ev& e);

}  // namespace ostrevane::ed
