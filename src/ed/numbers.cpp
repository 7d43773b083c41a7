/*
 * Formats numbers for display and names ranks. Group writes an integer with comma thousands
 * separators. Short scales large magnitudes to B, M or K with fixed decimals and otherwise rounds
 * and falls back to Group; Credits appends " CR" to it. RankName and RankCount find a ladder by
 * key in kLadders, which binds each key to its array of rank names, lowest rank first.
 */
#include "ed/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <span>

#include "base/format.h"

namespace ostrevane::ed {
namespace {

struct Ladder {
  std::string_view key;
  std::span<const std::string_view> names;
};

constexpr std::string_view kCombat[] = {
    "Harmless", "Mostly Harmless", "Novice", "Competent", "Expert",   "Master",   "Dangerous",
    "Deadly",   "Elite",           "Elite I", "Elite II", "Elite III", "Elite IV", "Elite V"};
constexpr std::string_view kTrade[] = {
    "Penniless", "Mostly Penniless", "Peddler", "Dealer",   "Merchant", "Broker",   "Entrepreneur",
    "Tycoon",    "Elite",            "Elite I", "Elite II", "Elite III", "Elite IV", "Elite V"};
constexpr std::string_view kExplore[] = {
    "Aimless", "Mostly Aimless", "Scout",   "Surveyor", "Explorer",  "Pathfinder", "Ranger",
    "Pioneer", "Elite",          "Elite I", "Elite II", "Elite III", "Elite IV",   "Elite V"};
constexpr std::string_view kExobiologist[] = {
    "Directionless", "Mostly Directionless", "Compiler", "Collector", "Cataloguer",
    "Taxonomist",    "Ecologist",            "Geneticist", "Elite",   "Elite I",
    "Elite II",      "Elite III",            "Elite IV",   "Elite V"};
constexpr std::string_view kSoldier[] = {
    "Defenceless", "Mostly Defenceless", "Rookie",  "Soldier",  "Gunslinger", "Warrior", "Gladiator",
    "Deadeye",     "Elite",              "Elite I", "Elite II", "Elite III",  "Elite IV", "Elite V"};
constexpr std::string_view kCQC[] = {"Helpless", "Mostly Helpless", "Amateur",
                                     "Semi Professional", "Professional", "Champion",
                                     "Hero", "Legend", "Elite"};

constexpr std::array<Ladder, 6> kLadders = {{
    {"Combat", kCombat},
    {"Trade", kTrade},
    {"Explore", kExplore},
    {"Exobiologist", kExobiologist},
    {"Soldier", kSoldier},
    {"CQC", kCQC},
}};


}  // namespace

std::string Group(std::int64_t n) {
  // Negating in unsigned arithmetic gives the magnitude even for the most negative int64, whose
  // sign cannot be flipped as a signed value.
  std::uint64_t mag = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char digits[24];
  auto res = std::to_chars(digits, digits + sizeof digits, mag);
  std::string_view d(digits, static_cast<std::size_t>(res.ptr - digits));
  std::string out;
  if (n < 0) out.push_back('-');
  for (std::size_t i = 0; i < d.size(); ++i) {
    // A comma goes before each digit whose count of remaining digits is a multiple of three, so
    // 1234567 becomes "1,234,567".
    if (i > 0 && (d.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(d[i]);
  }
  return out;
}

std::string Short(double x) {
  if (std::isnan(x)) return "NaN";
  double a = std::fabs(x);
  // The thresholds test the magnitude, while the sign stays in the scaled value. From 10,000 up,
  // values show in thousands with one decimal, so 12345 gives "12.3K"; values below that are
  // rounded and grouped.
  if (a >= 1e9) return base::FormatFixed(x / 1e9, 2) + "B";
  if (a >= 1e6) return base::FormatFixed(x / 1e6, 2) + "M";
  if (a >= 1e4) return base::FormatFixed(x / 1e3, 1) + "K";
  return Group(static_cast<std::int64_t>(base::RoundHalfAwayFromZero(x)));
}

std::string Credits(std::int64_t n) { return Short(static_cast<double>(n)) + " CR"; }

std::string RankName(std::string_view ladder, std::int64_t index) {
  for (const Ladder& l : kLadders) {
    if (l.key != ladder) continue;
    // An index below zero or past the ladder's end, and any unknown ladder key, yields the index
    // itself as digits. CQC has 9 names and the others 14.
    if (index >= 0 && static_cast<std::uint64_t>(index) < l.names.size()) {
      return std::string(l.names[static_cast<std::size_t>(index)]);
    }
    break;
  }
  return base::FormatInt(index);
}

std::int64_t RankCount(std::string_view ladder) {
  for (const Ladder& l : kLadders) {
    if (l.key == ladder) return static_cast<std::int64_t>(l.names.size());
  }
  // An unknown ladder key counts 0 ranks.
  return 0;
}

}  // namespace ostrevane::ed
