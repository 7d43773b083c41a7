#pragma once
// What a Spansh lookup answers: the system's summary, or why there is none.

#include <chrono>
#include <optional>
#include <string>

#include "spansh/system.h"

namespace ostrevane::spansh {

struct Result {
  System Sys;
  std::optional<std::string> Err;                    // "can't reach Spansh", "Spansh returned 503 Slow Down", ...
  std::chrono::steady_clock::time_point Fetched{};  // when the answer was stored
};

}  // namespace ostrevane::spansh
