#pragma once
// A small timing harness that builds wherever the program builds (Google Benchmark has no
// Windows build here): a body is run in batches long enough to time, several rounds of
// them, and the median round gives the milliseconds per run.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrevane::bench {

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping the work that made p.
inline void keep(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

// A body runs n times and gives the seconds its timed part took (a body may leave set-up
// and clean-up of each run out of the time).
using Runs = std::function<double(std::int64_t n)>;

// Runs of a body that is timed whole.
template <typename Body>
Runs whole(Body body) {
  return [body](std::int64_t n) mutable {
    const Clock::time_point start = Clock::now();
    for (std::int64_t i = 0; i < n; ++i) body();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
}

struct Timing {
  std::string Name;
  double Ms = 0;               // median of the rounds, per run
  double MinMs = 0, MaxMs = 0; // the fastest and the slowest round, per run
  std::int64_t RunsPerRound = 0;
};

// Times runs: one run to warm up, then rounds of batches of a size that takes at least roundSeconds,
// `rounds` times.
Timing measure(const std::string& name, const Runs& runs, double roundSeconds, int rounds);

// One tab-separated line per timing: name, ms, min ms, max ms, runs per round.
std::string formatTiming(const Timing& t);

}  // namespace ostrevane::bench
