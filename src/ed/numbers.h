#pragma once
// How every panel writes numbers and ranks.

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrevane::ed {

// Compact number: "1.23B", "4.43M", "12.3K", or grouped digits below 10,000.
std::string Short(double x);
// Whole number with thousands separators: 1234567 -> "1,234,567".
std::string Group(std::int64_t n);
// Short(n) followed by " CR".
std::string Credits(std::int64_t n);
// Name of rank index on a ladder ("Combat", "Trade", "Explore", "Exobiologist",
// "Soldier", "CQC"); the index as decimal text when there is no such name.
std::string RankName(std::string_view ladder, std::int64_t index);
// The number of names on a ladder (14, or 9 for "CQC"); 0 for a key with no ladder.
std::int64_t RankCount(std::string_view ladder);

}  // namespace ostrevane::ed
