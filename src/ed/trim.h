#pragma once
// White space trimming for the journal's texts.

#include <algorithm>
#include <string_view>

namespace ostrevane::ed {

inline constexpr std::string_view kSpaces = " \t\n\v\f\r";

// s without the blanks, tabs and line breaks around it.
constexpr std::string_view TrimSpace(std::string_view s) {
  std::size_t first = s.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

// s without the NUL bytes and the UTF-8 byte-order mark that can stand before a journal
// line or a snapshot file (the game leaves runs of NULs behind after a crash).
constexpr std::string_view skipPadding(std::string_view s) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  while (true) {
    if (s.starts_with('\0')) {
      s.remove_prefix(std::min(s.size(), s.find_first_not_of('\0')));
    } else if (s.starts_with(kByteOrderMark)) {
      s.remove_prefix(kByteOrderMark.size());
    } else {
      return s;
    }
  }
}

}  // namespace ostrevane::ed
