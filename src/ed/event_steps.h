#pragma once
// A small table of the steps that one activity runs, by event name, for an activity
// that the dispatcher hands several events.

#include <span>
#include <string_view>

#include "ed/event.h"
#include "ed/forward.h"

namespace ostrevane::ed {

struct namedStep {
  std::string_view Name;  // the journal's event name; compared exactly
  void (*Step)(State& s, const ev& e);
};

// Runs the step named by the event; an event without one changes nothing.
inline void runStep(std::span<const namedStep> steps, State& s, const ev& e) {
  for (const namedStep& step : steps) {
    if (step.Name == e.Event) {
      step.Step(s, e);
      return;
    }
  }
}

}  // namespace ostrevane::ed
