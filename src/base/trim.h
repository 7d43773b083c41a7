#pragma once
// Trimming ASCII characters from both ends of a text (base/words.h trims white space
// as Unicode defines it).

#include <string_view>

namespace ostrevane::base {

// s without the characters of set around it.
constexpr std::string_view TrimChars(std::string_view s, std::string_view set) {
  std::size_t first = s.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(set) - first + 1);
}

// s without the ASCII blanks, tabs and line breaks (" \t\n\v\f\r") around it.
constexpr std::string_view TrimAsciiSpace(std::string_view s) { return TrimChars(s, " \t\n\v\f\r"); }

}  // namespace ostrevane::base
