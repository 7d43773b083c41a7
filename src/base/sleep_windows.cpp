#include <windows.h>

#include <algorithm>

#include "base/sleep.h"

namespace ostrevane::base {

void SleepFor(std::chrono::nanoseconds d) {
  if (d <= std::chrono::nanoseconds::zero()) return;
  // Whole milliseconds, rounded up so that the sleep is never shorter than asked.
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  Sleep(static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1)));
}

}  // namespace ostrevane::base
