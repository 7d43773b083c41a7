#include "timing.h"

#include <algorithm>
#include <cstdio>

namespace ostrevane::bench {

Timing measure(const std::string& name, const Runs& runs, double roundSeconds, int rounds) {
  Timing t{.Name = name};
  runs(1);  // caches filled, pages touched
  double first = runs(1);
  // Grow the batch until it lasts a tenth of a round, then size the rounds from that.
  std::int64_t n = 1;
  while (first < roundSeconds / 10 && n < (std::int64_t{1} << 30)) {
    n *= 4;
    first = runs(n);
  }
  n = std::max<std::int64_t>(1, std::int64_t(double(n) * roundSeconds / std::max(first, 1e-9)));
  std::vector<double> ms;
  for (int r = 0; r < std::max(1, rounds); ++r) ms.push_back(1000 * runs(n) / double(n));
  std::sort(ms.begin(), ms.end());
  t.Ms = ms[ms.size() / 2];
  t.MinMs = ms.front();
  t.MaxMs = ms.back();
  t.RunsPerRound = n;
  return t;
}

std::string formatTiming(const Timing& t) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s\t%.6f\t%.6f\t%.6f\t%lld", t.Name.c_str(), t.Ms, t.MinMs,
                t.MaxMs, static_cast<long long>(t.RunsPerRound));
  return buf;
}

}  // namespace ostrevane::bench
