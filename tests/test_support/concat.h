#pragma once
// Builds a test's text from pieces by appending them in turn. GCC 12 at -O3 takes some chains
// of std::string + for copies past a string's inline buffer or overlapping copies (its bugs
// 105329 and 105651) and fails the build with -Werror; appending gives it nothing to misread.

#include <string>
#include <string_view>

namespace ostrevane::test {

template <class... Pieces>
std::string Concat(const Pieces&... pieces) {
  std::string text;
  text.reserve((std::string_view(pieces).size() + ... + 0));
  (text.append(std::string_view(pieces)), ...);
  return text;
}

}  // namespace ostrevane::test
