#include "base/sleep.h"

#include <algorithm>

namespace ostrevane::base {

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::nanoseconds kStopSlice = 1s;

}  // namespace

void SleepUntil(std::chrono::steady_clock::time_point t) {
  // The system may wake a little early; sleep again for what is left.
  for (auto left = t - std::chrono::steady_clock::now(); left > 0ns; left = t - std::chrono::steady_clock::now()) {
    SleepFor(left);
  }
}

bool SleepUnlessStopped(std::chrono::nanoseconds d, const std::stop_token& stop) {
  const auto until = std::chrono::steady_clock::now() + d;
  while (!stop.stop_requested()) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= 0ns) return true;
    SleepFor(std::min(left, kStopSlice));
  }
  return false;
}

}  // namespace ostrevane::base
