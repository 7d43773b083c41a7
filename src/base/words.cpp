/*
 * Recognises Unicode white space from a fixed list of code points and splits text into words at
 * it. Trimming reuses the split, taking the span from the first word's start to the last word's
 * end.
 */
#include "base/words.h"

#include "base/utf.h"

namespace ostrevane::base {

bool IsUnicodeSpace(char32_t r) {
  switch (r) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

std::string_view TrimUnicodeSpace(std::string_view s) {
  std::vector<std::string_view> words = SplitWords(s);
  if (words.empty()) return {};
  const char* first = words.front().data();
  const char* last = words.back().data() + words.back().size();
  // The result points into s, so s must outlive it.
  return {first, static_cast<std::size_t>(last - first)};
}

std::vector<std::string_view> SplitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < s.size();) {
    Rune r = DecodeRune(s.substr(i));
    // Broken bytes decode to U+FFFD, which is not white space, so they stay inside a word.
    if (IsUnicodeSpace(r.value)) {
      if (start != std::string_view::npos) words.push_back(s.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += r.size;
  }
  if (start != std::string_view::npos) words.push_back(s.substr(start));
  return words;
}

}  // namespace ostrevane::base
