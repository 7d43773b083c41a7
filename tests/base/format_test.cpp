/*
 * Tests the formatting library by building each output once and comparing it with a fixed expected
 * text. Sprintf takes printf-like verbs plus %v, %t, %b and %c in the style of Go's fmt package.
 * Mismatched, missing or extra arguments print Go's %!verb(type=value), MISSING, EXTRA and NOVERB
 * texts. The helpers are checked at their edges: the int64 limits, ties, negative zero, NaN and
 * infinities.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace ostrevane::base {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The one int64 whose magnitude does not fit in int64.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Each case's got is computed while the array is built, and the name labels a failure through
// SCOPED_TRACE.
struct Case {
  const char* name;
  std::string got;
  std::string want;
};

// Taking the array by reference deduces N, so every row is checked without a separate count.
template <std::size_t N>
void CheckAll(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(Format, Integers) {
  // A minus flag beats zero padding, and zero padding goes after the sign, so %05d of -42 gives
  // -0042. A precision turns the padding into spaces, so %06.3d of 7 gives three spaces and 007.
  // %.0d of 0 prints nothing, %+v drops the plus, and %c of -1 gives U+FFFD.
  const Case cases[] = {
      {"plain", Sprintf("%d", 42), "42"},
      {"v", Sprintf("%v", -7), "-7"},
      {"int64 min", Sprintf("%d", kInt64Min), "-9223372036854775808"},
      {"uint64 max", Sprintf("%d", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {"hex", Sprintf("%x", 255), "ff"},
      {"upper hex", Sprintf("%X", 48879), "BEEF"},
      {"negative hex", Sprintf("%x", -255), "-ff"},
      {"int64 min hex", Sprintf("%x", kInt64Min), "-8000000000000000"},
      {"zero-padded hex", Sprintf("%08x", 255u), "000000ff"},
      {"0x prefix", Sprintf("%#x", 255), "0xff"},
      {"plus", Sprintf("%+d", 5), "+5"},
      {"space", Sprintf("% d", 5), " 5"},
      {"width", Sprintf("%5d", -42), "  -42"},
      {"left", Sprintf("%-5d|", -42), "-42  |"},
      {"zero pad keeps sign first", Sprintf("%05d", -42), "-0042"},
      {"zero pad with plus", Sprintf("%+05d", 42), "+0042"},
      {"minus beats zero", Sprintf("%-05d|", 42), "42   |"},
      {"precision", Sprintf("%.3d", 7), "007"},
      {"precision disables zero pad", Sprintf("%06.3d", 7), "   007"},
      {"zero precision of zero", Sprintf("[%.0d]", 0), "[]"},
      {"plus is dropped by v", Sprintf("%+v", 5), "5"},
      {"uint8", Sprintf("%d", std::uint8_t{200}), "200"},
      {"int16", Sprintf("%d", std::int16_t{-32768}), "-32768"},
      {"binary", Sprintf("%b", 5), "101"},
      {"rune", Sprintf("%c", 0x1F680), "\U0001F680"},
      {"char", Sprintf("%c%c", 'o', 'k'), "ok"},
      {"rune width", Sprintf("%3c|", 0xE9), "  \u00E9|"},
      {"bad rune", Sprintf("%c", -1), "\uFFFD"},
  };
  CheckAll(cases);
  // Negating int64's minimum would overflow, so FormatInt must print it without doing so.
  EXPECT_EQ(FormatInt(kInt64Min), "-9223372036854775808");
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

TEST(Format, StringsAndBools) {
  // Width and precision count code points, not bytes, so a five-byte text of three code points
  // still pads with two spaces under %5s. %x prints a string's bytes in hex.
  const Case cases[] = {
      {"s", Sprintf("%s jumped", "Cmdr"), "Cmdr jumped"},
      {"std::string", Sprintf("%v", std::string("Sol")), "Sol"},
      {"string_view", Sprintf("%s", std::string_view("Sol")), "Sol"},
      {"left width", Sprintf("%-10s|", "Sol"), "Sol       |"},
      {"width counts code points", Sprintf("%5s|", "\u00E9t\u00E9"), "  \u00E9t\u00E9|"},
      {"precision counts code points", Sprintf("%.2s", "h\u00E9llo"), "h\u00E9"},
      {"hex of bytes", Sprintf("%x", "hi"), "6869"},
      {"null pointer is empty", Sprintf("[%s]", static_cast<const char*>(nullptr)), "[]"},
      {"bool v", Sprintf("%v", true), "true"},
      {"bool t", Sprintf("%t", false), "false"},
      {"bool width", Sprintf("%6t", true), "  true"},
      {"percent", Sprintf("100%%"), "100%"},
      {"utf-8 literal text", Sprintf("\u00E9 %d \u00E9", 1), "\u00E9 1 \u00E9"},
  };
  CheckAll(cases);
}

TEST(Format, Floats) {
  // %v prints the shortest digits that read back the same value, so 0.1 + 0.2 gives
  // 0.30000000000000004. It switches to exponent form at 1e6 and below 1e-4. Under %f, 0.125, 2.5,
  // 3.5 and 0.375 are exact in binary and round to even, while 1.005 is stored just below its half
  // and 0.05 just above. NaN and Inf pad with spaces despite the zero flag.
  const Case cases[] = {
      {"v whole", Sprintf("%v", 1.0), "1"},
      {"v tenth", Sprintf("%v", 0.1), "0.1"},
      {"v sum", Sprintf("%v", 0.1 + 0.2), "0.30000000000000004"},
      {"v 1e5", Sprintf("%v", 100000.0), "100000"},
      {"v 1e6 takes exponent", Sprintf("%v", 1e6), "1e+06"},
      {"v 1234567", Sprintf("%v", 1234567.0), "1.234567e+06"},
      {"v 1e-4", Sprintf("%v", 0.0001), "0.0001"},
      {"v 1e-5 takes exponent", Sprintf("%v", 0.00001), "1e-05"},
      {"v 1e21", Sprintf("%v", 1e21), "1e+21"},
      {"v max", Sprintf("%v", 1.7976931348623157e308), "1.7976931348623157e+308"},
      {"v denormal", Sprintf("%v", 5e-324), "5e-324"},
      {"v negative zero", Sprintf("%v", -0.0), "-0"},
      {"v float32", Sprintf("%v", 0.1f), "0.1"},
      {"v precision", Sprintf("%.3v", 3.14159), "3.14"},
      {"v nan", Sprintf("%v", kNaN), "NaN"},
      {"v inf", Sprintf("%v", kInf), "+Inf"},
      {"v -inf", Sprintf("%v", -kInf), "-Inf"},
      {"f default", Sprintf("%f", 1.5), "1.500000"},
      {"f width", Sprintf("%5.1f", 3.14159), "  3.1"},
      {"f tie to even down", Sprintf("%.2f", 0.125), "0.12"},
      {"f tie to even 2.5", Sprintf("%.0f", 2.5), "2"},
      {"f tie to even 3.5", Sprintf("%.0f", 3.5), "4"},
      {"f tie to even 0.375", Sprintf("%.2f", 0.375), "0.38"},
      {"f just above half", Sprintf("%.1f", 0.05), "0.1"},
      {"f just below half", Sprintf("%.2f", 1.005), "1.00"},
      {"f negative rounds to -0", Sprintf("%.1f", -0.04), "-0.0"},
      {"f plus", Sprintf("%+.1f", 2.0), "+2.0"},
      {"f space", Sprintf("% .1f", 2.0), " 2.0"},
      {"f zero pad after sign", Sprintf("%08.3f", -3.14159), "-003.142"},
      {"f left", Sprintf("%-7.2f|", 1.0), "1.00   |"},
      {"f big", Sprintf("%.0f", 1e22), "10000000000000000000000"},
      {"f nan padded with spaces", Sprintf("%06.2f", kNaN), "   NaN"},
      {"f inf keeps plus", Sprintf("%06.2f", kInf), "  +Inf"},
      {"f nan with plus", Sprintf("%+f", kNaN), "+NaN"},
      {"e", Sprintf("%e", 123456.789), "1.234568e+05"},
      {"e precision", Sprintf("%.2e", 0.0), "0.00e+00"},
      {"E", Sprintf("%E", 1e-10), "1.000000E-10"},
      {"e three-digit exponent", Sprintf("%.1e", 1e300), "1.0e+300"},
      {"g", Sprintf("%g", 0.00001234), "1.234e-05"},
  };
  CheckAll(cases);
}

TEST(Format, MismatchesPrintGoErrorTexts) {
  // A mismatch prints the verb, the argument's type and its value. Leftover arguments follow the
  // output, and a trailing % prints NOVERB even after flags.
  const Case cases[] = {
      {"string for d", Sprintf("%d", "x"), "%!d(string=x)"},
      {"int for s", Sprintf("%s", 5), "%!s(int=5)"},
      {"int64 for s", Sprintf("%s", std::int64_t{5}), "%!s(int64=5)"},
      {"uint8 for s", Sprintf("%s", std::uint8_t{5}), "%!s(uint8=5)"},
      {"float for d", Sprintf("%d", 1.5), "%!d(float64=1.5)"},
      {"bool for d", Sprintf("%d", true), "%!d(bool=true)"},
      {"unknown verb", Sprintf("%z", 3), "%!z(int=3)"},
      {"missing", Sprintf("%d"), "%!d(MISSING)"},
      {"missing second", Sprintf("%d %s", 1), "1 %!s(MISSING)"},
      {"extra", Sprintf("%d", 1, 2), "1%!(EXTRA int=2)"},
      {"extras", Sprintf("x", "a", 2.5), "x%!(EXTRA string=a, float64=2.5)"},
      {"no verb", Sprintf("50%"), "50%!(NOVERB)"},
      {"no verb after flags", Sprintf("%-5"), "%!(NOVERB)"},
  };
  CheckAll(cases);
}

TEST(Format, Helpers) {
  // A negative decimal count still rounds to a whole number, so 2.6 gives 3.
  const Case cases[] = {
      {"fixed tie to even", FormatFixed(0.125, 2), "0.12"},
      {"fixed 2.5", FormatFixed(2.5, 0), "2"},
      {"fixed pads", FormatFixed(1.0, 3), "1.000"},
      {"fixed negative zero", FormatFixed(-0.0, 1), "-0.0"},
      {"fixed nan", FormatFixed(kNaN, 1), "NaN"},
      {"fixed inf", FormatFixed(-kInf, 1), "-Inf"},
      {"fixed negative decimals", FormatFixed(2.6, -1), "3"},
      {"shortest", FormatFloatShortest(0.1), "0.1"},
      {"shortest big", FormatFloatShortest(123456789.0), "1.23456789e+08"},
      {"shortest small", FormatFloatShortest(1.5e-7), "1.5e-07"},
      {"shortest zero", FormatFloatShortest(0.0), "0"},
      {"shortest inf", FormatFloatShortest(kInf), "+Inf"},
  };
  CheckAll(cases);

  struct RoundCase {
    double in;
    double want;
  };
  // 0.49999999999999994 is the largest double below 0.5, and adding 0.5 to it rounds to 1.0, so
  // this row catches rounding done by adding a half and flooring.
  const RoundCase rounds[] = {{2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {1.4999999999999998, 1},
                              {0.49999999999999994, 0}, {-1.5, -2}, {7, 7}};
  for (const RoundCase& r : rounds) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(RoundHalfAwayFromZero(r.in), r.want);
  }
  // -0.2 rounds to zero but keeps its sign, which EXPECT_EQ cannot see because -0.0 equals 0.0.
  EXPECT_TRUE(std::signbit(RoundHalfAwayFromZero(-0.2)));

  // 9223372036854774784 is the largest double below 2^63 and stays exact. 2^63, 1e300 and -Inf
  // clamp to the int64 limits, and NaN gives 0.
  const RoundCase truncations[] = {{2.9, 2},
                                   {-2.9, -2},
                                   {9223372036854774784.0, 9223372036854774784.0},
                                   {9223372036854775808.0, 9223372036854775807.0},
                                   {-9223372036854775808.0, -9223372036854775808.0},
                                   {1e300, 9223372036854775807.0},
                                   {-kInf, -9223372036854775808.0},
                                   {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const RoundCase& t : truncations) {
    SCOPED_TRACE(t.in);
    EXPECT_EQ(static_cast<double>(TruncateToInt64(t.in)), t.want);
  }
  // Converting INT64_MAX to double rounds up to 2^63, so the double column cannot tell the clamp
  // apart and the ends are checked again as exact integers.
  EXPECT_EQ(TruncateToInt64(1e300), INT64_MAX);
  EXPECT_EQ(TruncateToInt64(-kInf), INT64_MIN);
}

}  // namespace
}  // namespace ostrevane::base
