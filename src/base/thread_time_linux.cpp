/*
 * Reads the calling thread's CPU-time clock; if clock_gettime fails, the result is zero.
 */
#include <ctime>

#include "base/thread_time.h"

namespace ostrevane::base {

std::chrono::nanoseconds ThreadProcessorTime() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return {};
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace ostrevane::base
