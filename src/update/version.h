#pragma once
// Release version texts: decimal numbers separated by dots ("0.7.1"); "dev" or
// an empty text marks a development build.

#include <string_view>

namespace ostrevane::update {

// Whether candidate is a newer version than current. A development build takes
// any real release. Otherwise the texts are compared part by part from the left;
// a missing part or one that is no decimal integer counts as 0, and one beyond
// the 64-bit range as the nearest limit.
bool Newer(std::string_view candidate, std::string_view current);

}  // namespace ostrevane::update
