#pragma once
// White space as Unicode defines it (Go's unicode.IsSpace): trimming a text and
// splitting it into words. base/trim.h trims ASCII white space only.

#include <string_view>
#include <vector>

namespace ostrevane::base {

bool IsUnicodeSpace(char32_t r);
// s without leading and trailing Unicode white space.
std::string_view TrimUnicodeSpace(std::string_view s);
// The runs of s between Unicode white space, in order; none for a text of blanks only.
std::vector<std::string_view> SplitWords(std::string_view s);

}  // namespace ostrevane::base
