/*
 * Tests the Time type and its helpers. A Time holds Unix seconds plus a nanosecond part, and its
 * zero value is 0001-01-01 UTC. It converts to and from civil dates, RFC 3339 text and local time.
 * ParseRfc3339 returns a Time or an error message that quotes the input. ToCivil and FromCivil
 * must round-trip over several thousand years. Time differences saturate at the Duration limits,
 * and the local-time tests fix the process's time zone through a fixture.
 */
#include "base/time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace ostrevane::base {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// An offset is subtracted to reach UTC, so 2025-03-08T00:04:59+03:00 minus three hours is
// 2025-03-07T21:04:59Z, Unix 1741381499. Fractions may use '.' or ',', and digits past the ninth
// are dropped, not rounded. The hour may have one digit, and +24:00 is an accepted offset.
TEST(Time, ParseRfc3339) {
  struct Case {
    const char* name;
    const char* text;
    std::int64_t unix;
    std::int32_t nanos;
  };
  const Case cases[] = {
      {"journal form", "2025-03-07T21:04:59Z", 1741381499, 0},
      {"tenths", "2025-03-07T21:04:59.5Z", 1741381499, 500'000'000},
      {"nanoseconds", "2025-03-07T21:04:59.123456789Z", 1741381499, 123'456'789},
      {"digits past nine are dropped", "2025-03-07T21:04:59.1234567899Z", 1741381499, 123'456'789},
      {"comma fraction", "2025-03-07T21:04:59,25Z", 1741381499, 250'000'000},
      {"positive offset", "2025-03-07T22:04:59+01:00", 1741381499, 0},
      {"negative offset", "2025-03-07T15:34:59-05:30", 1741381499, 0},
      {"offset with fraction", "2025-03-07T22:04:59.001+01:00", 1741381499, 1'000'000},
      {"offset crossing midnight", "2025-03-08T00:04:59+03:00", 1741381499, 0},
      {"one-digit hour", "2025-03-07T9:04:59Z", 1741338299, 0},
      {"offset of 24 hours", "2025-03-08T21:04:59+24:00", 1741381499, 0},
      {"leap day", "2024-02-29T00:00:00Z", 1709164800, 0},
      {"before 1970", "1969-12-31T23:59:59Z", -1, 0},
      {"1600 leap day", "1600-02-29T00:00:00Z", -11670998400, 0},
      {"last second of 9999", "9999-12-31T23:59:59Z", 253402300799, 0},
      {"year zero", "0000-03-01T00:00:00Z", -62162035200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = ParseRfc3339(c.text);
    ASSERT_TRUE(t.has_value()) << t.error();
    EXPECT_EQ(t->Unix(), c.unix);
    EXPECT_EQ(t->Nanosecond(), c.nanos);
  }
  // The zero Time's own text parses back to a value that IsZero accepts.
  auto zero = ParseRfc3339("0001-01-01T00:00:00Z");
  ASSERT_TRUE(zero.has_value());
  EXPECT_TRUE(zero->IsZero());
}

// Every rejected input must appear in its error message. Rejections include lower-case T or Z, a
// missing zone, dates that do not exist, hour 24, second 60, an offset without a colon or with
// hour 25, and any text before or after.
TEST(Time, ParseRfc3339Rejects) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"date only", "2025-03-07"},
      {"lower-case t", "2025-03-07t21:04:59Z"},
      {"lower-case z", "2025-03-07T21:04:59z"},
      {"space for T", "2025-03-07 21:04:59Z"},
      {"missing zone", "2025-03-07T21:04:59"},
      {"one-digit month", "2025-3-07T21:04:59Z"},
      {"month 13", "2025-13-07T21:04:59Z"},
      {"day 32", "2025-01-32T21:04:59Z"},
      {"february 29 of a common year", "2023-02-29T00:00:00Z"},
      {"day zero", "2025-03-00T00:00:00Z"},
      {"hour 24", "2025-03-07T24:00:00Z"},
      {"minute 60", "2025-03-07T21:60:00Z"},
      {"leap second", "2025-03-07T23:59:60Z"},
      {"one-digit minute", "2025-03-07T21:4:59Z"},
      {"dot without digits", "2025-03-07T21:04:59.Z"},
      {"offset without colon", "2025-03-07T21:04:59+0100"},
      {"short offset", "2025-03-07T21:04:59+01"},
      {"offset hour 25", "2025-03-07T21:04:59+25:00"},
      {"trailing text", "2025-03-07T21:04:59Zx"},
      {"trailing after offset", "2025-03-07T21:04:59+01:00 "},
      {"leading space", " 2025-03-07T21:04:59Z"},
      {"signed year", "+025-03-07T21:04:59Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = ParseRfc3339(c.text);
    ASSERT_FALSE(t.has_value());
    EXPECT_NE(t.error().find(c.text), std::string::npos) << t.error();
  }
}

// FormatRfc3339 drops the fraction. FormatRfc3339Nano keeps it with trailing zeros removed, so
// 500'000'000 ns prints as .5. Years are padded to four digits, a negative year puts its minus
// sign before the padding, and years past 9999 print in full.
TEST(Time, FormatRfc3339) {
  struct Case {
    const char* name;
    Time t;
    const char* rfc3339;
    const char* nano;
  };
  const Case cases[] = {
      {"whole second", Time::FromUnix(1741381499), "2025-03-07T21:04:59Z", "2025-03-07T21:04:59Z"},
      {"half", Time::FromUnix(1741381499, 500'000'000), "2025-03-07T21:04:59Z", "2025-03-07T21:04:59.5Z"},
      {"nanosecond", Time::FromUnix(1741381499, 1), "2025-03-07T21:04:59Z", "2025-03-07T21:04:59.000000001Z"},
      {"before 1970", Time::FromUnix(-1, 250'000'000), "1969-12-31T23:59:59Z", "1969-12-31T23:59:59.25Z"},
      {"zero value", Time{}, "0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
      {"small year", FromCivil({.year = 33, .month = 4, .day = 3}), "0033-04-03T00:00:00Z",
       "0033-04-03T00:00:00Z"},
      {"negative year", FromCivil({.year = -1, .month = 12, .day = 31}), "-0001-12-31T00:00:00Z",
       "-0001-12-31T00:00:00Z"},
      {"five-digit year", FromCivil({.year = 12345, .month = 6, .day = 1, .hour = 7}), "12345-06-01T07:00:00Z",
       "12345-06-01T07:00:00Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatRfc3339(c.t), c.rfc3339);
    EXPECT_EQ(FormatRfc3339Nano(c.t), c.nano);
  }
}

TEST(Time, CivilRoundTripsOverManyCenturies) {
  // Every 997th day from about 2400 BC to 6400 AD: dates and times read back exactly
  // and consecutive days follow each other.
  std::optional<CivilTime> previous;
  // Each time falls at 12:34:56 plus 789 ns, so the time of day and the nanoseconds must survive
  // the round trip along with the date.
  for (std::int64_t day = -1'600'000; day <= 1'600'000; day += 997) {
    const Time t = Time::FromUnix(day * 86'400 + 12 * 3600 + 34 * 60 + 56, 789);
    const CivilTime c = ToCivil(t);
    ASSERT_EQ(FromCivil(c), t) << day;
    ASSERT_EQ(c.hour, 12);
    ASSERT_EQ(c.minute, 34);
    ASSERT_EQ(c.second, 56);
    ASSERT_EQ(c.nanosecond, 789);
    ASSERT_GE(c.month, 1);
    ASSERT_LE(c.month, 12);
    ASSERT_GE(c.day, 1);
    ASSERT_LE(c.day, 31);
    if (previous) {
      // Years may not go backwards between samples; the month and day range checks alone would not
      // catch a jump back.
      ASSERT_GE(c.year, previous->year);
    }
    previous = c;
  }
  const CivilTime epoch = ToCivil(Time::FromUnix(0));
  EXPECT_EQ(epoch.year, 1970);
  EXPECT_EQ(epoch.month, 1);
  EXPECT_EQ(epoch.day, 1);
  // Months past December carry into the year.
  EXPECT_EQ(FromCivil({.year = 2024, .month = 13, .day = 1}), FromCivil({.year = 2025, .month = 1, .day = 1}));
}

// The zero Time is Unix -62135596800, and FromUnix of that value equals it. Negative milliseconds
// floor: -1 ms is second -1 plus 999'000'000 ns. FromUnix carries a nanosecond part outside [0,
// 1e9) into the seconds, in both directions.
TEST(Time, ZeroValueAndUnixConversions) {
  const Time zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero.Unix(), -62135596800);
  EXPECT_FALSE(Time::FromUnix(0).IsZero());
  EXPECT_TRUE(zero.Before(Time::FromUnix(-60'000'000'000)));  // year 68
  EXPECT_TRUE(zero < Time::FromUnix(0));
  EXPECT_EQ(Time::FromUnix(-62135596800), zero);

  const Time beforeEpoch = Time::FromUnixMilli(-1);
  EXPECT_EQ(beforeEpoch.Unix(), -1);
  EXPECT_EQ(beforeEpoch.Nanosecond(), 999'000'000);
  EXPECT_EQ(beforeEpoch.UnixMilli(), -1);
  EXPECT_EQ(Time::FromUnixMilli(1741381499123).UnixMilli(), 1741381499123);
  EXPECT_EQ(Time::FromUnix(10, -1), Time::FromUnix(9, 999'999'999));
  EXPECT_EQ(Time::FromUnix(10, 2'500'000'000), Time::FromUnix(12, 500'000'000));
}

// Add carries the nanosecond part across seconds both ways: 0.9 s plus 200 ms gives the next
// second and 0.1 s, and 0.9 s minus 950 ms gives the previous second and 0.95 s.
TEST(Time, AddAndSub) {
  const Time t = Time::FromUnix(1741381499, 900'000'000);
  EXPECT_EQ(t.Add(milliseconds(200)), Time::FromUnix(1741381500, 100'000'000));
  EXPECT_EQ(t.Add(milliseconds(-1000)), Time::FromUnix(1741381498, 900'000'000));
  EXPECT_EQ(t.Add(milliseconds(-950)), Time::FromUnix(1741381498, 950'000'000));
  EXPECT_EQ(t.Add(hours(24) * 365 * 200).Sub(t), hours(24) * 365 * 200);
  EXPECT_EQ(t.Sub(t.Add(seconds(90))), seconds(-90));
  EXPECT_TRUE(t.After(t.Add(Duration(-1))));

  // Beyond Duration's +-292 years the difference saturates rather than wraps.
  const Time early = FromCivil({.year = 1000});
  const Time late = FromCivil({.year = 3000});
  EXPECT_EQ(late.Sub(early), Duration::max());
  EXPECT_EQ(early.Sub(late), Duration::min());
  EXPECT_EQ(Time{}.Sub(late), Duration::min());

  // Adding the largest durations again and again stays ordered.
  Time far = late;
  for (int i = 0; i < 10; ++i) far = far.Add(Duration::max());
  EXPECT_TRUE(far.After(late));
  // Duration::max is about 292 years, so ten additions give 2922 more years; none of the additions
  // is clamped.
  EXPECT_EQ(ToCivil(far).year, 3000 + 2922);
}

// FormatDateTime shifts by the offset before splitting into date and time, and drops the fraction:
// 21:04:59.999 at +5:30 becomes 02:34:59 the next day. A one-second negative offset at the start
// of a year gives the last second of the year before.
TEST(Time, FormatDateTimeWithOffsets) {
  const Time t = Time::FromUnix(1741381499, 999'000'000);
  struct Case {
    const char* name;
    Time t;
    seconds offset;
    const char* text;
  };
  const Case cases[] = {
      {"utc", t, seconds(0), "2025-03-07 21:04:59"},
      {"ahead", t, hours(1), "2025-03-07 22:04:59"},
      {"ahead past midnight", t, hours(5) + minutes(30), "2025-03-08 02:34:59"},
      {"behind", t, -hours(8), "2025-03-07 13:04:59"},
      {"new year behind", Time::FromUnix(1735689600), -seconds(1), "2024-12-31 23:59:59"},
      {"before 1970", FromCivil({.year = 1950, .month = 6, .day = 1, .hour = 12}), hours(2), "1950-06-01 14:00:00"},
      {"far future", FromCivil({.year = 20000, .month = 1, .day = 1}), -hours(1), "19999-12-31 23:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatDateTime(c.t, c.offset), c.text);
  }
}

// Runs with the process's zone set to a fixed rule, then restores it.
class FixedZone : public ::testing::Test {
 protected:
  // Keeps the caller's TZ, if set, so TearDown can restore it, or unset it when there was none.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    SetZone("XYZ-2");  // two hours ahead of UTC all year
  }
  void TearDown() override { SetZone(saved_ ? saved_->c_str() : nullptr); }

 private:
  // tzset makes the C library reread TZ after it changes; without it the fixed zone would not take
  // effect.
  static void SetZone(const char* tz) {
#ifdef _WIN32
    _putenv_s("TZ", tz ? tz : "");
    _tzset();
#else
    if (tz) {
      setenv("TZ", tz, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
#endif
  }
  std::optional<std::string> saved_;
};

// With the fixed +2 hour zone, the local text is UTC plus two hours even at the zero Time and in
// year 5000, so 5000-12-31 23:00 UTC becomes 5001-01-01 01:00.
TEST_F(FixedZone, LocalDateTime) {
  EXPECT_EQ(FormatLocalDateTime(Time::FromUnix(1741381499)), "2025-03-07 23:04:59");
  EXPECT_EQ(LocalUtcOffset(Time::FromUnix(1741381499)), std::chrono::hours(2));
  // Beyond the C library's range (the Windows CRT knows 1970 to 3000 only) the
  // nearest known offset stands in, which a fixed zone makes exact.
  EXPECT_EQ(FormatLocalDateTime(Time::FromUnix(-86'400 * 365)), "1969-01-01 02:00:00");
  EXPECT_EQ(FormatLocalDateTime(FromCivil({.year = 5000, .month = 12, .day = 31, .hour = 23})), "5001-01-01 01:00:00");
  EXPECT_EQ(LocalUtcOffset(Time{}), std::chrono::hours(2));
}

TEST(Time, LocalDateTimeIsWellFormedAcrossTheRange) {
  // Outside the C library's range (the Windows CRT stops at 1970 and 3000) the
  // nearest known offset stands in; the text stays a proper date and time.
  const Time times[] = {Time{}, FromCivil({.year = 1950, .month = 7, .day = 4}), Time::FromUnix(1741381499),
                        FromCivil({.year = 4000, .month = 2, .day = 29})};
  for (const Time& t : times) {
    SCOPED_TRACE(FormatRfc3339(t));
    const seconds offset = LocalUtcOffset(t);
    // The offset must lie within ±14 hours, and the local text must equal FormatDateTime at that
    // same offset.
    EXPECT_LE(std::abs(offset.count()), 14 * 3600);
    const std::string text = FormatLocalDateTime(t);
    EXPECT_EQ(text, FormatDateTime(t, offset));
    // These checks require the layout YYYY-MM-DD hh:mm:ss at 19 characters, so every year in the
    // list must print with four digits.
    ASSERT_EQ(text.size(), 19u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[13], ':');
  }
}

// Now must fall between 2024 and 2200 and agree with system_clock to within 5 seconds.
TEST(Time, NowIsTheWallClock) {
  const Time now = Now();
  EXPECT_TRUE(now.After(FromCivil({.year = 2024})));
  EXPECT_TRUE(now.Before(FromCivil({.year = 2200})));
  const auto system = std::chrono::duration_cast<milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  EXPECT_LE(std::abs(system.count() - now.UnixMilli()), 5000);
}

}  // namespace
}  // namespace ostrevane::base
