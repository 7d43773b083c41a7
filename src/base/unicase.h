#pragma once
// Unicode simple case mapping and case-insensitive comparison, with the results
// of Go's unicode.ToUpper/ToLower/SimpleFold and strings.ToUpper/ToLower/EqualFold.
// The tables are generated at build time from UnicodeData.txt. Text is UTF-8;
// broken sequences read as U+FFFD.

#include <string>
#include <string_view>

namespace ostrevane::base {

// The simple (one code point) upper/lower case of r; r itself when it has none.
char32_t ToUpper(char32_t r);
char32_t ToLower(char32_t r);

// The next code point after r in its case-folding orbit, wrapping round to the
// smallest ("k" -> "\u212A" KELVIN SIGN -> "K" -> "k"); r when it folds only to itself.
char32_t SimpleFold(char32_t r);

// s with every code point mapped; invalid bytes become U+FFFD (as Go's strings.Map).
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);

// Whether a and b are equal under simple Unicode case folding ("Σ", "σ", "ς").
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace ostrevane::base
