#pragma once
// The processor time of the calling thread, to tell a task's own work from the time it
// waited for a core.

#include <chrono>

namespace ostrevane::base {

// The user and kernel time the calling thread has used since it started.
std::chrono::nanoseconds ThreadProcessorTime();

}  // namespace ostrevane::base
