#pragma once
// The ASCII-only case and blank handling that addresses and headers call for.

#include <string>
#include <string_view>

#include "base/trim.h"

namespace ostrevane::net {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// s without blanks, tabs and line breaks (" \t\r\n") at either end.
inline std::string_view TrimBlanks(std::string_view s) { return base::TrimChars(s, " \t\r\n"); }

}  // namespace ostrevane::net
