#include "update/version.h"

#include <cstdint>
#include <limits>

namespace ostrevane::update {
namespace {

bool isDevelopment(std::string_view v) { return v.empty() || v == "dev"; }

// One dot-separated part as a signed decimal integer: an optional sign, then
// digits only. No integer gives 0; too large a one the nearest limit.
std::int64_t partValue(std::string_view part) {
  bool negative = false;
  if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
    negative = part.front() == '-';
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  // The magnitude may reach 2^63 for the lowest value.
  const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }
  if (overflow) magnitude = limit;
  if (!negative) return static_cast<std::int64_t>(magnitude);
  return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

// The next part of text from pos (an empty one once the text is used up).
std::string_view nextPart(std::string_view text, std::size_t& pos) {
  if (pos > text.size()) return {};
  std::size_t dot = text.find('.', pos);
  if (dot == std::string_view::npos) dot = text.size();
  std::string_view part = text.substr(pos, dot - pos);
  pos = dot + 1;
  return part;
}

}  // namespace

bool Newer(std::string_view candidate, std::string_view current) {
  if (isDevelopment(current)) return !isDevelopment(candidate);
  std::size_t a = 0, b = 0;
  while (a <= candidate.size() || b <= current.size()) {
    std::int64_t x = partValue(nextPart(candidate, a));
    std::int64_t y = partValue(nextPart(current, b));
    if (x != y) return x > y;
  }
  return false;
}

}  // namespace ostrevane::update
