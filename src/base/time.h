#pragma once
// A UTC time point with nanoseconds, RFC 3339 text and the log's local-time
// text. Behaves as Go's time.Time does in UTC: the zero value is
// 0001-01-01T00:00:00Z, reports IsZero and sorts before every later time.

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace ostrevane::base {

using Duration = std::chrono::nanoseconds;  // +-292 years, like Go's time.Duration

class Time {
 public:
  constexpr Time() = default;  // the zero time

  // Seconds (and nanoseconds, any sign, normalised) since 1970-01-01T00:00:00Z.
  static Time FromUnix(std::int64_t seconds, std::int64_t nanoseconds = 0);
  static Time FromUnixMilli(std::int64_t milliseconds);

  bool IsZero() const { return seconds_ == 0 && nanos_ == 0; }
  std::int64_t Unix() const;       // whole seconds since 1970, rounded down
  std::int64_t UnixMilli() const;  // milliseconds since 1970, rounded down
  std::int32_t Nanosecond() const { return nanos_; }  // 0..999,999,999 within the second

  Time Add(Duration d) const;  // saturates at the ends of the range
  Duration Sub(Time earlier) const;  // *this - earlier, saturated to Duration's range
  bool Before(Time u) const { return *this < u; }
  bool After(Time u) const { return *this > u; }

  friend constexpr auto operator<=>(const Time&, const Time&) = default;
  friend constexpr bool operator==(const Time&, const Time&) = default;

 private:
  std::int64_t seconds_ = 0;  // since 0001-01-01T00:00:00Z, as Go counts
  std::int32_t nanos_ = 0;
};

// The wall clock.
Time Now();

// A calendar reading (proleptic Gregorian, astronomical years: 0 is 1 BC).
struct CivilTime {
  std::int64_t year = 1;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int nanosecond = 0;
};

// t read on a clock utcOffset ahead of UTC.
CivilTime ToCivil(Time t, std::chrono::seconds utcOffset = std::chrono::seconds{0});
// The UTC instant of c; fields outside their ranges carry over as in Go's time.Date.
Time FromCivil(const CivilTime& c);

// Parses RFC 3339 as Go's time.Parse(time.RFC3339, s) accepts it:
// "2025-03-07T21:04:59Z", "2025-03-07T21:04:59.123+01:00".
[[nodiscard]] std::expected<Time, std::string> ParseRfc3339(std::string_view s);

std::string FormatRfc3339(Time t);      // "2025-03-07T21:04:59Z" (Go's RFC3339 in UTC)
std::string FormatRfc3339Nano(Time t);  // "2025-03-07T21:04:59.5Z", trailing zeros dropped

// "2025-03-07 21:04:59" on a clock utcOffset ahead of UTC.
std::string FormatDateTime(Time t, std::chrono::seconds utcOffset);
// How far the machine's local zone is ahead of UTC at t.
std::chrono::seconds LocalUtcOffset(Time t);
// "2025-03-07 21:04:59" in the machine's local zone, as the log writes it.
std::string FormatLocalDateTime(Time t);

}  // namespace ostrevane::base
