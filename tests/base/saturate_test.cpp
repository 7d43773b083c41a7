/*
 * Tests 64-bit signed arithmetic that clamps to the int64 range instead of wrapping. SatAdd,
 * SatSub, SatMul and SatNeg return INT64_MAX or INT64_MIN when the exact result lies beyond the
 * range. TruncateToInt64 cuts a double toward zero with the same clamping. Each table places
 * ordinary cases beside the boundaries.
 */
#include "base/saturate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ostrevane::base {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Rows test overflow in both directions for each operation, and cases that look like overflow but
// are not: kMin + kMax is exactly -1, and kMin * 1 stays kMin. 0 - kMin would be 2^63, one past
// the top, so it clamps to kMax. kMin * kMin is positive and clamps to kMax too.
TEST(Saturate, IntegerOperations) {
  enum class Op { Add, Sub, Mul };
  struct Row {
    const char* name;
    Op op;
    std::int64_t a, b, want;
  } rows[] = {
      {"add inside", Op::Add, 40, 2, 42},
      {"add up to the top exactly", Op::Add, kMax - 1, 1, kMax},
      {"add past the top", Op::Add, kMax, 1, kMax},
      {"add two tops", Op::Add, kMax, kMax, kMax},
      {"add past the bottom", Op::Add, kMin, -1, kMin},
      {"add two bottoms", Op::Add, kMin, kMin, kMin},
      {"add the ends", Op::Add, kMin, kMax, -1},
      {"sub inside", Op::Sub, 2, 40, -38},
      {"sub the bottom from zero", Op::Sub, 0, kMin, kMax},
      {"sub the bottom from minus one", Op::Sub, -1, kMin, kMax},
      {"sub past the bottom", Op::Sub, kMin, 1, kMin},
      {"sub the top from the bottom", Op::Sub, kMin, kMax, kMin},
      {"sub the bottom from the top", Op::Sub, kMax, kMin, kMax},
      {"mul inside", Op::Mul, -6, 7, -42},
      {"mul past the top", Op::Mul, kMax / 2 + 1, 2, kMax},
      {"mul two negatives past the top", Op::Mul, kMin, -1, kMax},
      {"mul past the bottom", Op::Mul, kMax, -2, kMin},
      {"mul the bottom by itself", Op::Mul, kMin, kMin, kMax},
      {"mul the bottom by one", Op::Mul, kMin, 1, kMin},
      {"mul by zero", Op::Mul, kMin, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    switch (r.op) {
      case Op::Add: EXPECT_EQ(SatAdd(r.a, r.b), r.want); break;
      case Op::Sub: EXPECT_EQ(SatSub(r.a, r.b), r.want); break;
      case Op::Mul: EXPECT_EQ(SatMul(r.a, r.b), r.want); break;
    }
  }
}

// Negating kMin would give 2^63, so it clamps to kMax, while kMax negates exactly to kMin + 1.
TEST(Saturate, Negation) {
  struct Row {
    const char* name;
    std::int64_t in, want;
  } rows[] = {
      {"zero", 0, 0},
      {"positive", 5, -5},
      {"the top", kMax, kMin + 1},
      {"the bottom has no opposite", kMin, kMax},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SatNeg(r.in), r.want);
  }
}

// NaN maps to 0 and infinities to the matching end. 2^63 is the first double above INT64_MAX and
// clamps, while -2^63 is exactly kMin. 9223372036854774784 is 2^63 - 1024, the largest double
// below 2^63, and converts exactly.
TEST(Saturate, DoubleToInteger) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    double in;
    std::int64_t want;
  } rows[] = {
      {"fraction cut", 2.9, 2},
      {"negative fraction cut", -2.9, -2},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
      {"2^63 and above", 9223372036854775808.0, kMax},
      {"largest double below 2^63", 9223372036854774784.0, 9223372036854774784},
      {"-2^63 exactly", -9223372036854775808.0, kMin},
      {"huge", 1e300, kMax},
      {"huge negative", -1e300, kMin},
      {"infinity", kInf, kMax},
      {"minus infinity", -kInf, kMin},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(TruncateToInt64(r.in), r.want);
  }
}

}  // namespace
}  // namespace ostrevane::base
