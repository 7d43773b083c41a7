#pragma once
// Whole-number arithmetic on figures from outside (journal lines, snapshots, replies)
// that holds at the ends of the 64-bit range instead of overflowing.

#include <cstdint>
#include <limits>

namespace ostrevane::base {

inline constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// a + b.
constexpr std::int64_t SatAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kInt64Max : kInt64Min;
  return r;
}

// a - b.
constexpr std::int64_t SatSub(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kInt64Max : kInt64Min;
  return r;
}

// -a (the smallest value gives the largest).
constexpr std::int64_t SatNeg(std::int64_t a) { return a == kInt64Min ? kInt64Max : -a; }

// a * b.
constexpr std::int64_t SatMul(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kInt64Min : kInt64Max;
  return r;
}

// v with its fraction cut off, held at the ends of the 64-bit range; NaN is 0.
constexpr std::int64_t TruncateToInt64(double v) {
  // 2^63 as a double: every double below it and above -2^63 converts exactly.
  constexpr double kLimit = 9223372036854775808.0;
  if (v != v) return 0;
  if (v >= kLimit) return kInt64Max;
  if (v <= -kLimit) return kInt64Min;
  return static_cast<std::int64_t>(v);
}

}  // namespace ostrevane::base
