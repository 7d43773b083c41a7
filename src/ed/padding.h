#pragma once
// What can stand before a journal line or a snapshot file's text.

#include <algorithm>
#include <string_view>

namespace ostrevane::ed {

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
