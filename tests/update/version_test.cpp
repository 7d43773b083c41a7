/*
 * Checks Newer(candidate, current) against a table of version pairs. A current version of "dev" or
 * "" is a development build and takes any numbered candidate. Otherwise the dotted parts are
 * compared from the left as signed 64-bit numbers, and the first part that differs decides. A
 * missing, empty or non-numeric part counts as 0, and a part beyond the 64-bit range reads as the
 * nearest limit.
 */
#include "update/version.h"

#include <gtest/gtest.h>

namespace ostrevane::update {
namespace {

TEST(Newer, ComparesPartByPart) {
  struct Case {
    const char* name;
    const char* candidate;
    const char* current;
    bool newer;
  };
  // Worked saturation case: comparing 1.99999999999999999999 with 1.9223372036854775806, the first
  // parts tie at 1. The second part saturates to 9223372036854775807, one above the current, so
  // the candidate is newer. Against ...807 it ties, so it is not newer.
  const Case cases[] = {
      {"a development build takes a release", "0.0.1", "dev", true},
      {"an empty current version is a development build", "0.7.1", "", true},
      {"dev is never newer than dev", "dev", "dev", false},
      {"an empty candidate is never newer than dev", "", "dev", false},
      {"dev is not newer than a release", "dev", "0.7.1", false},
      {"numbers, not text: 1.10 after 1.9", "1.10", "1.9", true},
      {"and 1.9 not after 1.10", "1.9", "1.10", false},
      {"a further part", "1.2.1", "1.2", true},
      {"a missing part counts as 0", "1.2", "1.2.0", false},
      {"nor the other way round", "1.2.0", "1.2", false},
      {"equal versions", "0.7.1", "0.7.1", false},
      {"an older release", "0.7.0", "0.7.1", false},
      {"the first differing part decides", "2.0", "1.99.99", true},
      {"a part that is no number counts as 0: 2.0-beta equals 2.0", "2.0-beta", "2.0", false},
      {"so 2.0-beta is older than 2.0.1", "2.0-beta", "2.0.1", false},
      {"and newer than 1.9", "2.0-beta", "1.9", true},
      {"a leading plus is a sign", "+2", "1", true},
      {"+1 equals 1", "+1", "1", false},
      {"a sign alone is no number", "+.1", "0.1", false},
      {"a negative part", "1.-1", "1.0", false},
      {"beyond the 64-bit range counts as the largest value", "1.99999999999999999999", "1.9223372036854775807",
       false},
      {"which is still more than one below it", "1.99999999999999999999", "1.9223372036854775806", true},
      {"and below the range as the smallest", "-99999999999999999999", "-9223372036854775808", false},
      {"the smallest value itself reads exactly", "-9223372036854775807", "-9223372036854775808", true},
      {"empty parts count as 0", "1..2", "1.0.1", true},
  };
  for (const Case& c : cases) {
    // Each failure is then labelled with the row's name.
    SCOPED_TRACE(c.name);
    // The two strings are printed as well, because several rows share a look-alike name.
    EXPECT_EQ(Newer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
  }
}

}  // namespace
}  // namespace ostrevane::update
