/*
 * Sleeps with nanosleep and resumes with the remaining time whenever a signal interrupts it
 * (EINTR), so the full duration is slept.
 */
#include <cerrno>
#include <ctime>

#include "base/sleep.h"

namespace ostrevane::base {

void SleepFor(std::chrono::nanoseconds d) {
  if (d <= std::chrono::nanoseconds::zero()) return;
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(d);
  timespec want{static_cast<time_t>(secs.count()), static_cast<long>((d - secs).count())};
  timespec left{};
  while (nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

}  // namespace ostrevane::base
