/*
 * Checks how numbers are turned into text. Short abbreviates a double, Group puts commas between
 * the thousands of an int64, and Credits formats an amount with a " CR" suffix. RankName and
 * RankCount turn a rank index on a named ladder into its title. Each table test runs its cases
 * under SCOPED_TRACE, so a failure names the case.
 */
#include "ed/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ostrevane::ed {
namespace {

// Values below 10,000 in size are rounded half away from zero and grouped, so 9999.5 still prints
// 10,000. From 10,000 up, Short uses one decimal in K, then two in M and B, with exact ties going
// to the even digit. 999999 stays in K as 1000.0K rather than moving to M.
TEST(Numbers, ShortGroupAndCredits) {
  struct Case {
    const char* name;
    double x;
    const char* want;
  };
  const Case cases[] = {
      {"zero", 0, "0"},
      {"negative zero", -0.0, "0"},
      {"small negative rounds to zero", -0.4, "0"},
      {"half rounds away from zero", 2.5, "3"},
      {"largest double below a half", 0.49999999999999994, "0"},
      {"negative half rounds away from zero", -2.5, "-3"},
      {"below K threshold", 9999.4, "9,999"},
      {"rounds up to 10,000 but stays grouped", 9999.5, "10,000"},
      {"K", 12345, "12.3K"},
      {"K threshold", 10000, "10.0K"},
      {"negative K", -25000, "-25.0K"},
      {"just under M prints 1000 of the smaller unit", 999999, "1000.0K"},
      {"M", 1500000, "1.50M"},
      {"credits value", 4433370, "4.43M"},
      {"B", 2000000000, "2.00B"},
      {"negative B", -1234567890123, "-1234.57B"},
      // 0.125 is exact in binary, so the tie goes to the even digit; 10.25K likewise.
      {"exact tie to even in K", 10250, "10.2K"},
      {"exact tie to even in M", 1125000, "1.12M"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {"infinity", std::numeric_limits<double>::infinity(), "+InfB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Short(c.x), c.want);
  }
}

TEST(Numbers, GroupDigits) {
  struct Case {
    std::int64_t n;
    const char* want;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-1234, "-1,234"},
      {1234567, "1,234,567"},
      {-100000, "-100,000"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(Group(c.n), c.want);
  }
  // Credits follows the Short forms: 1234 stays grouped, while int64 min goes to B with two
  // decimals.
  EXPECT_EQ(Credits(1234), "1,234 CR");
  EXPECT_EQ(Credits(4433370), "4.43M CR");
  EXPECT_EQ(Credits(std::numeric_limits<std::int64_t>::min()), "-9223372036.85B CR");
}

// Ladder names are matched with case, so "combat" is unknown. An unknown ladder, or an index
// outside 0 to RankCount minus 1, gives the index in decimal, even for int64 min.
TEST(Numbers, RankNames) {
  struct Case {
    const char* ladder;
    std::int64_t index;
    const char* want;
  };
  const Case cases[] = {
      {"Combat", 0, "Harmless"},
      {"Combat", 8, "Elite"},
      {"Combat", 13, "Elite V"},
      {"Combat", 14, "14"},
      {"Combat", -1, "-1"},
      {"Trade", 6, "Entrepreneur"},
      {"Explore", 7, "Pioneer"},
      {"Exobiologist", 1, "Mostly Directionless"},
      {"Soldier", 3, "Soldier"},
      {"CQC", 3, "Semi Professional"},
      {"CQC", 8, "Elite"},
      {"CQC", 9, "9"},
      {"Empire", 3, "3"},
      {"Federation", 12, "12"},
      {"combat", 2, "2"},
      {"Combat", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ladder) + " " + std::to_string(c.index));
    EXPECT_EQ(RankName(c.ladder, c.index), c.want);
  }
  EXPECT_EQ(RankCount("Combat"), 14);
  EXPECT_EQ(RankName("Combat", RankCount("Combat") - 1), "Elite V");
  EXPECT_EQ(RankCount("CQC"), 9);
  EXPECT_EQ(RankCount("Empire"), 0);
}

}  // namespace
}  // namespace ostrevane::ed
