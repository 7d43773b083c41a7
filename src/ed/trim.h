#pragma once
// White space trimming for the journal's texts.

#include <string_view>

namespace ostrevane::ed {

inline constexpr std::string_view kSpaces = " \t\n\v\f\r";

// s without the blanks, tabs and line breaks around it.
constexpr std::string_view TrimSpace(std::string_view s) {
  std::size_t first = s.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

}  // namespace ostrevane::ed
