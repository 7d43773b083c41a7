/*
 * Formats the current local time as year-month-day and 24-hour clock text, using each platform's
 * reentrant localtime variant.
 */
#include "vr/log_time.h"

#include <cstdio>
#include <ctime>

namespace ostrevane::vr {

std::string localTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &now);
#else
  localtime_r(&now, &tm);
#endif
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace ostrevane::vr
