/*
 * Sums the kernel and user times that GetThreadTimes reports for the calling thread; a failed call
 * gives zero.
 */
#include <windows.h>

#include <cstdint>

#include "base/thread_time.h"

namespace ostrevane::base {
namespace {

// Joins the two 32-bit halves of a FILETIME into one 64-bit count.
std::uint64_t ticks(const FILETIME& t) { return std::uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

}  // namespace

std::chrono::nanoseconds ThreadProcessorTime() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return {};
  return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);  // in 100 ns ticks
}

}  // namespace ostrevane::base
