/*
 * Table-driven tests of the panel text formatters. plural and plusMore build count phrases,
 * percentText rounds a percentage to a given number of decimals, and groupRounded rounds to a
 * whole number with comma groups. Each case carries its expected string, and SCOPED_TRACE names
 * the case that fails.
 */
#include "ui/panel_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace ostrevane::ui {
namespace {

TEST(VRFormat, Plural) {
  struct Case {
    std::int64_t n;
    const char* noun;
    const char* want;
  };
  // The cases fix the plural rules. A count of exactly 1 keeps the noun bare, and the other counts
  // here, 0 and -1 among them, add S. A noun ending in Y takes IES, and 1000 prints without a
  // group separator.
  const Case cases[] = {
      {1, "SIGNAL", "1 SIGNAL"},       {3, "SIGNAL", "3 SIGNALS"},
      {2, "BODY", "2 BODIES"},         {1, "BODY", "1 BODY"},
      {0, "SAMPLE", "0 SAMPLES"},      {12, "PASSENGER", "12 PASSENGERS"},
      {-1, "SAMPLE", "-1 SAMPLES"},    {1'000, "SAMPLE", "1000 SAMPLES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(plural(c.n, c.noun), c.want);
  }
  EXPECT_EQ(plusMore(1), "+ 1 MORE");
  EXPECT_EQ(plusMore(14), "+ 14 MORE");
}

TEST(VRFormat, PercentText) {
  struct Case {
    const char* name;
    double v;
    int decimals;
    const char* want;
  };
  // The expected strings pin the rounding. 0.25 is exact in binary, so at one decimal it ties and
  // goes to the even 0.2. 99.95 is stored slightly above itself, so it rounds up to 100.0. -0.04
  // rounds to zero but keeps its minus sign.
  const Case cases[] = {
      {"a site's progress", 100 * 0.4712, 1, "47.1%"},
      {"progress plus gain", 41 + 0.3, 1, "41.3%"},
      {"no decimals", 37.4, 0, "37%"},
      {"an exact tie goes to even", 0.25, 1, "0.2%"},
      {"a near tie follows the binary value", 99.95, 1, "100.0%"},
      {"whole", 100, 0, "100%"},
      {"a small negative keeps its sign", -0.04, 1, "-0.0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(percentText(c.v, c.decimals), c.want);
  }
}

TEST(VRFormat, GroupRounded) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double v;
    const char* want;
  };
  // Unlike percentText, halves here round away from zero: 1234.5 gives 1,235 and -0.5 gives -1.
  // 0.49999999999999994, the largest double below one half, must still give 0. Values beyond the
  // signed 64-bit range are held to its ends, and NaN gives 0.
  const Case cases[] = {
      {"a half rounds up", 1234.5, "1,235"},
      {"below a half rounds down", 1234.49, "1,234"},
      {"negative halves away from zero", -0.5, "-1"},
      {"just below a half", 0.49999999999999994, "0"},
      {"millions", 12'345'678.2, "12,345,678"},
      {"beyond the 64-bit range", 1e300, "9,223,372,036,854,775,807"},
      {"far below it", -1e300, "-9,223,372,036,854,775,808"},
      {"not a number", nan, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(groupRounded(c.v), c.want);
  }
}

}  // namespace
}  // namespace ostrevane::ui
