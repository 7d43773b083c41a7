#pragma once
// White space as Unicode defines it (Go's unicode.IsSpace): trimming a text and
// splitting it into words.

#include <string_view>
#include <vector>

namespace ostrevane::ed {

bool isSpace(char32_t r);
// s without leading and trailing white space.
std::string_view trimSpace(std::string_view s);
// The runs of s between white space, in order; none for a text of blanks only.
std::vector<std::string_view> splitWords(std::string_view s);

}  // namespace ostrevane::ed
