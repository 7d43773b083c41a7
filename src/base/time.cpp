/*
 * Keeps an instant as whole seconds counted from 0001-01-01 plus a nanosecond part, and converts
 * it to and from Unix time, calendar fields and RFC 3339 text. FromUnix and Add floor-divide the
 * nanoseconds into [0, 1e9) and hold the seconds within ±kMaxSeconds, so Unix() can subtract the
 * epoch shift without overflow. Calendar work splits the seconds into whole days and a second of
 * the day, and turns days into year, month and day with the Hinnant day algorithms. Local time
 * comes from the C library's offset for the instant, applied through ToCivil.
 */
#include "base/time.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "base/format.h"

namespace ostrevane::base {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;
// Days and seconds from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 719'162;
// Added to Unix seconds to get Time's internal seconds; Unix() subtracts it again.
constexpr std::int64_t kUnixToInternal = kUnixEpochDays * kSecondsPerDay;
// The range of Time's seconds, kept clear of overflow when converted to Unix seconds and back.
constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() - kUnixToInternal;
// The bounds are symmetric and leave room for kUnixToInternal, so shifting between internal and
// Unix seconds stays within int64 in both directions.
constexpr std::int64_t kMinSeconds = -kMaxSeconds;

// Divides rounding toward negative infinity, where C++ truncates. FloorDiv(-1, 1000) has q = 0 and
// remainder -1 with differing signs, so it gives -1; FloorDiv(1999, 1000) gives 1. This lets
// negative nanoseconds and days before the epoch borrow from the unit above; b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Adds seconds and keeps the result inside [kMinSeconds, kMaxSeconds]. On int64 overflow, the sign
// of b tells which end was passed.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMaxSeconds : kMinSeconds;
  return std::clamp(sum, kMinSeconds, kMaxSeconds);
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Shifts the year so that it starts in March: January and February count with the year before,
  // which puts the leap day at the end of the year.
  y -= m <= 2;
  // 400 Gregorian years are 146,097 days. FloorDiv keeps negative years in the right era, so year
  // -1 is era -1 with yoe 399.
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // Gives the day of the March-based year: March yields (0+2)/5 = 0 and April (153+2)/5 = 31, and
  // d is added onto the days of the months before.
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  // Counts the days of the era's whole years: 365 each, plus one every 4 years, minus one every
  // 100. The 400-year rule is the era itself, since yoe < 400.
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The final subtraction makes day 0 the Unix epoch.
  return era * 146'097 + doe - 719'468;
}

struct Date {
  std::int64_t year;
  int month;
  int day;
};

// The inverse of DaysFromCivil.
Date CivilFromDays(std::int64_t z) {
  // Moves the origin back to the March-based calendar of DaysFromCivil, so the same 146,097-day
  // eras follow.
  z += 719'468;
  const std::int64_t era = FloorDiv(z, 146'097);
  const std::int64_t doe = z - era * 146'097;
  // Takes the leap days out to find the year of the era. The last term keeps the era's final day
  // (doe 146,096) in year 399: (146,096 - 100 + 4 - 1) / 365 = 399, where without it the result
  // would be 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Gives the month index from March (0) to February (11), inverting the 153/5 step.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next calendar year, which undoes the shift of
  // DaysFromCivil.
  return {era * 400 + yoe + (m <= 2), m, d};
}

bool IsLeap(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// month must be 1 to 12; ParseRfc3339 checks the month before calling it.
int DaysIn(int month, std::int64_t year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// v must be in 0..99.
void AppendTwoDigits(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10);
  out += static_cast<char>('0' + v % 10);
}

// Year with at least four digits, as Go writes it ("0033", "-0001", "12345").
void AppendYear(std::string& out, std::int64_t year) {
  if (year < 0) out += '-';
  std::string digits = FormatInt(year < 0 ? -year : year);
  if (digits.size() < 4) out.append(4 - digits.size(), '0');
  out += digits;
}

void AppendDateTime(std::string& out, const CivilTime& c, char separator) {
  AppendYear(out, c.year);
  out += '-';
  AppendTwoDigits(out, c.month);
  out += '-';
  AppendTwoDigits(out, c.day);
  out += separator;
  AppendTwoDigits(out, c.hour);
  out += ':';
  AppendTwoDigits(out, c.minute);
  out += ':';
  AppendTwoDigits(out, c.second);
}

bool IsDigit(std::string_view s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// Reads `count` digits at s[pos]; false when any is missing.
bool Digits(std::string_view s, std::size_t pos, std::size_t count, int& value) {
  // value holds the digits read so far even on failure; callers use it only when the result is
  // true.
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(s, pos + i)) return false;
    value = value * 10 + (s[pos + i] - '0');
  }
  return true;
}

}  // namespace

// Negative or oversized nanoseconds carry into the seconds: FromUnix(10, -1) has carry -1 and
// gives 9 s plus 999,999,999 ns.
Time Time::FromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  Time t;
  const std::int64_t carry = FloorDiv(nanoseconds, kNanosPerSecond);
  t.seconds_ = SaturatingAdd(SaturatingAdd(seconds, kUnixToInternal), carry);
  t.nanos_ = static_cast<std::int32_t>(nanoseconds - carry * kNanosPerSecond);
  return t;
}

// FloorDiv keeps the millisecond remainder non-negative: -1500 ms gives -2 s and 500 ms, that is
// 500,000,000 ns.
Time Time::FromUnixMilli(std::int64_t milliseconds) {
  const std::int64_t seconds = FloorDiv(milliseconds, 1000);
  return FromUnix(seconds, (milliseconds - seconds * 1000) * 1'000'000);
}

std::int64_t Time::Unix() const { return seconds_ - kUnixToInternal; }

// nanos_ is never negative, so the truncating division rounds the milliseconds down, as Unix()
// does with the seconds.
std::int64_t Time::UnixMilli() const { return Unix() * 1000 + nanos_ / 1'000'000; }

// ns % 1e9 keeps the sign of ns, so nanos lies in (-1e9, 2e9), and one carry step brings it back
// to [0, 1e9). Example: nanos_ of 900,000,000 plus 200 ms gives 1,100,000,000, so one more second
// and 100,000,000 ns.
Time Time::Add(Duration d) const {
  const std::int64_t ns = d.count();
  std::int64_t seconds = ns / kNanosPerSecond;
  std::int64_t nanos = nanos_ + ns % kNanosPerSecond;
  if (nanos >= kNanosPerSecond) {
    ++seconds;
    nanos -= kNanosPerSecond;
  } else if (nanos < 0) {
    --seconds;
    nanos += kNanosPerSecond;
  }
  Time t;
  t.seconds_ = SaturatingAdd(seconds_, seconds);
  t.nanos_ = static_cast<std::int32_t>(nanos);
  return t;
}

// Returns the difference in nanoseconds, computed in checked steps. Any overflow saturates to the
// minimum or maximum Duration, depending on which instant is earlier.
Duration Time::Sub(Time earlier) const {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t seconds = 0;
  std::int64_t ns = 0;
  if (__builtin_sub_overflow(seconds_, earlier.seconds_, &seconds) ||
      __builtin_mul_overflow(seconds, kNanosPerSecond, &ns) ||
      __builtin_add_overflow(ns, std::int64_t{nanos_} - earlier.nanos_, &ns)) {
    return Duration(*this < earlier ? kMin : kMax);
  }
  return Duration(ns);
}

// Takes the system clock's nanoseconds since the Unix epoch; FromUnix splits them into seconds and
// fraction, also before 1970, where the count is negative.
Time Now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return Time::FromUnix(0, ns);
}

CivilTime ToCivil(Time t, std::chrono::seconds utcOffset) {
  // Seconds since 0001-01-01 on the offset clock; the zero day is kept apart
  // from the seconds so that extreme values do not overflow.
  const std::int64_t internal = t.Unix() + kUnixToInternal;
  std::int64_t days = FloorDiv(internal, kSecondsPerDay);
  // The second of the day starts in [0, 86400), and adding the offset can push it outside; the
  // carry below folds that back into days. Example: 23:00 (82,800 s) with +7,200 s gives 90,000,
  // carry 1, so 01:00 of the next day.
  std::int64_t secondOfDay = internal - days * kSecondsPerDay + utcOffset.count();
  const std::int64_t dayCarry = FloorDiv(secondOfDay, kSecondsPerDay);
  days += dayCarry;
  secondOfDay -= dayCarry * kSecondsPerDay;
  // days counts from 0001-01-01; subtracting kUnixEpochDays turns it into the 1970-based count
  // that CivilFromDays expects.
  const Date date = CivilFromDays(days - kUnixEpochDays);
  CivilTime c;
  c.year = date.year;
  c.month = date.month;
  c.day = date.day;
  c.hour = static_cast<int>(secondOfDay / 3600);
  c.minute = static_cast<int>(secondOfDay / 60 % 60);
  c.second = static_cast<int>(secondOfDay % 60);
  c.nanosecond = t.Nanosecond();
  return c;
}

Time FromCivil(const CivilTime& c) {
  // Months outside 1..12 carry into the year, as Go's time.Date normalises them.
  const std::int64_t monthIndex = c.month - 1;
  const std::int64_t year = c.year + FloorDiv(monthIndex, 12);
  const int month = static_cast<int>(monthIndex - FloorDiv(monthIndex, 12) * 12) + 1;
  // Day, hour, minute and second are not checked either: values past their range simply add on, so
  // day 32 of a month lands in the next month.
  const std::int64_t days = DaysFromCivil(year, month, 1) + (c.day - 1);
  const std::int64_t seconds =
      days * kSecondsPerDay + std::int64_t{c.hour} * 3600 + std::int64_t{c.minute} * 60 + c.second;
  // FromUnix carries a nanosecond value outside [0, 1e9) into the seconds.
  return Time::FromUnix(seconds, c.nanosecond);
}

// Accepts a four-digit year without sign, a month of 01 to 12, a day valid for that month and
// year, 'T', a one- or two-digit hour up to 23, minute and second up to 59, an optional fraction,
// then 'Z' or ±hh:mm. Each failure returns a message naming the part that failed.
std::expected<Time, std::string> ParseRfc3339(std::string_view s) {
  auto fail = [&](std::string_view why) {
    return std::unexpected(Sprintf("time \"%s\" is not RFC 3339: %s", s, why));
  };
  CivilTime c;
  int year = 0;
  if (!Digits(s, 0, 4, year) || s.size() < 5 || s[4] != '-') return fail("bad year");
  c.year = year;
  if (!Digits(s, 5, 2, c.month) || s.size() < 8 || s[7] != '-') return fail("bad month");
  if (c.month < 1 || c.month > 12) return fail("month out of range");
  if (!Digits(s, 8, 2, c.day) || s.size() < 11 || s[10] != 'T') return fail("bad day");
  // Go reads the hour with one or two digits.
  std::size_t pos = 11;
  const std::size_t hourDigits = IsDigit(s, pos + 1) ? 2 : 1;
  if (!Digits(s, pos, hourDigits, c.hour) || s.size() <= pos + hourDigits || s[pos + hourDigits] != ':')
    return fail("bad hour");
  if (c.hour > 23) return fail("hour out of range");
  pos += hourDigits + 1;
  if (!Digits(s, pos, 2, c.minute) || s.size() <= pos + 2 || s[pos + 2] != ':') return fail("bad minute");
  if (c.minute > 59) return fail("minute out of range");
  pos += 3;
  if (!Digits(s, pos, 2, c.second)) return fail("bad second");
  if (c.second > 59) return fail("second out of range");
  pos += 2;
  // Fraction: '.' or ',' and any number of digits, of which the first nine count.
  if (pos + 1 < s.size() && (s[pos] == '.' || s[pos] == ',') && IsDigit(s, pos + 1)) {
    ++pos;
    // The first digit is worth 100,000,000 ns. After nine digits scale reaches 0, so further
    // digits add nothing. Example: ".5" gives 500,000,000.
    int scale = 100'000'000;
    for (; IsDigit(s, pos); ++pos) {
      c.nanosecond += (s[pos] - '0') * scale;
      scale /= 10;
    }
  }
  // The day is checked only here, once month and year are known, so a 29th of February passes only
  // in leap years.
  if (c.day < 1 || c.day > DaysIn(c.month, c.year)) return fail("day out of range");
  std::string_view zone = s.substr(pos);
  std::int64_t offset = 0;
  if (zone.empty()) return fail("missing time zone");
  if (zone[0] == 'Z') {
    zone.remove_prefix(1);
  } else {
    int hours = 0;
    int minutes = 0;
    if (zone.size() < 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
        !Digits(zone, 1, 2, hours) || !Digits(zone, 4, 2, minutes))
      return fail("bad time zone");
    // Go lets the offset reach 24 hours and 60 minutes.
    if (hours > 24 || minutes > 60) return fail("time zone offset out of range");
    offset = (std::int64_t{hours} * 60 + minutes) * 60;
    if (zone[0] == '-') offset = -offset;
    zone.remove_prefix(6);
  }
  if (!zone.empty()) return fail("extra text after the time zone");
  // The text gives local time at the offset, and subtracting the offset gives UTC. Example:
  // 12:00+02:00 has an offset of 7,200 s and becomes 10:00Z.
  return FromCivil(c).Add(std::chrono::seconds(-offset));
}

// Writes whole seconds only; the nanoseconds are dropped, not rounded.
std::string FormatRfc3339(Time t) {
  std::string out;
  AppendDateTime(out, ToCivil(t), 'T');
  out += 'Z';
  return out;
}

std::string FormatRfc3339Nano(Time t) {
  std::string out;
  AppendDateTime(out, ToCivil(t), 'T');
  // Writes the nine fraction digits, zero-padded, with trailing zeros removed: 120,000,000 ns
  // becomes .12 and 5 ns becomes .000000005. A zero fraction writes no dot.
  if (int ns = t.Nanosecond(); ns != 0) {
    char digits[10] = {};
    for (int i = 8; i >= 0; --i, ns /= 10) digits[i] = static_cast<char>('0' + ns % 10);
    std::string_view fraction(digits, 9);
    out += '.';
    out += fraction.substr(0, fraction.find_last_not_of('0') + 1);
  }
  out += 'Z';
  return out;
}

// Writes date and time with a blank instead of 'T' and no zone suffix.
std::string FormatDateTime(Time t, std::chrono::seconds utcOffset) {
  std::string out;
  AppendDateTime(out, ToCivil(t, utcOffset), ' ');
  return out;
}

std::chrono::seconds LocalUtcOffset(Time t) {
  // The C library only knows zones inside a limited range (the Windows CRT
  // from 1970 to 3000); outside it the nearest known offset stands in.
#ifdef _WIN32
  constexpr std::int64_t kFirst = 0;
  constexpr std::int64_t kLast = 32'503'679'999;  // 3000-12-31T23:59:59Z
#else
  constexpr std::int64_t kFirst = -(std::int64_t{1} << 52);
  constexpr std::int64_t kLast = std::int64_t{1} << 52;
#endif
  const std::int64_t unix = std::clamp(t.Unix(), kFirst, kLast);
  std::tm local{};
#ifdef _WIN32
  const __time64_t when = unix;
  // If the C library fails, the offset is taken as zero.
  if (_localtime64_s(&local, &when) != 0) return std::chrono::seconds{0};
#else
  const std::time_t when = static_cast<std::time_t>(unix);
  // If the C library fails, the offset is taken as zero.
  if (localtime_r(&when, &local) == nullptr) return std::chrono::seconds{0};
#endif
  // Reads the local broken-down time as if it were UTC, in seconds since the epoch; its distance
  // from unix is the zone's offset at that instant. Example: a local reading one hour ahead of
  // unix gives 3,600 s.
  const std::int64_t localSeconds =
      DaysFromCivil(std::int64_t{local.tm_year} + 1900, local.tm_mon + 1, local.tm_mday) * kSecondsPerDay +
      local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return std::chrono::seconds{localSeconds - unix};
}

// The offset is looked up for t itself, so each instant gets the daylight-saving state the C
// library reports for it.
std::string FormatLocalDateTime(Time t) { return FormatDateTime(t, LocalUtcOffset(t)); }

}  // namespace ostrevane::base
