#pragma once
// Trimming ASCII white space (base/words.h trims white space as Unicode defines it).

#include <string_view>

namespace ostrevane::base {

// s without the ASCII blanks, tabs and line breaks (" \t\n\v\f\r") around it.
constexpr std::string_view TrimAsciiSpace(std::string_view s) {
  constexpr std::string_view kSpaces = " \t\n\v\f\r";
  std::size_t first = s.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

}  // namespace ostrevane::base
