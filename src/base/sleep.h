#pragma once
// Timed sleeps for the background tasks.
//
// These are the system's own plain sleeps. A task that wakes a few times a second
// for years must not pay for more than the wake-up itself: waiting on a condition
// variable or a thread's event costs a kernel object per wait on Windows (and a
// round trip to the server under Wine).

#include <chrono>
#include <stop_token>

namespace ostrevane::base {

// Sleeps for at least d (nothing for d <= 0).
void SleepFor(std::chrono::nanoseconds d);

// Sleeps until the steady clock reaches t.
void SleepUntil(std::chrono::steady_clock::time_point t);

// Sleeps for d, in slices of at most 1 s so that a stop request ends it within one
// slice; false once stop was requested.
bool SleepUnlessStopped(std::chrono::nanoseconds d, const std::stop_token& stop);

}  // namespace ostrevane::base
