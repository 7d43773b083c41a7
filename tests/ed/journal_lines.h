#pragma once
// Journal lines for the game-state tests: a clock in seconds after a fixed start and
// the event's own members.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/time.h"
#include "ed/state.h"

namespace ostrevane::ed::testing {

// 2024-05-01T10:00:00Z, the start of every test clock.
inline base::Time clockStart() { return base::Time::FromUnix(1714557600); }
inline base::Time clockAt(int64_t seconds) { return clockStart().Add(std::chrono::seconds(seconds)); }

// One journal line of event at time t, with members (", "-separated JSON members, or
// empty) after the event name.
inline std::string journalLineAt(base::Time t, std::string_view event, std::string_view members = {}) {
  std::string line = "{ \"timestamp\":\"" + base::FormatRfc3339(t) + "\", \"event\":\"" +
                     std::string(event) + "\"";
  if (!members.empty()) line += ", " + std::string(members);
  return line + " }";
}

// The same at the given second of the test clock.
inline std::string journalLine(int64_t seconds, std::string_view event, std::string_view members = {}) {
  return journalLineAt(clockAt(seconds), event, members);
}

// Applies the line and fails the test when it is not taken.
inline void feed(State& s, int64_t seconds, std::string_view event, std::string_view members = {}) {
  std::string line = journalLine(seconds, event, members);
  ASSERT_TRUE(ApplyLine(s, line)) << line;
}

}  // namespace ostrevane::ed::testing
