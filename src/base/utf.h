#pragma once
// UTF-8 inside the program, UTF-16 at every Windows call. Broken sequences
// (overlong forms, stray continuation bytes, surrogates encoded in UTF-8, lone
// UTF-16 surrogates) become U+FFFD, one replacement per bad unit as Go does.

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrevane::base {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// One decoded code point and the number of bytes it took (at least 1 when s is not empty).
struct Rune {
  char32_t value = 0;
  std::size_t size = 0;
};

// Decodes the first code point of s; an invalid sequence gives U+FFFD of size 1.
Rune DecodeRune(std::string_view s);

// Appends the UTF-8 form of r (invalid code points become U+FFFD).
void AppendRune(std::string& out, char32_t r);

// Calls fn(char32_t) for every code point of s, in order.
template <typename Fn>
void ForEachRune(std::string_view s, Fn&& fn) {
  while (!s.empty()) {
    Rune r = DecodeRune(s);
    fn(r.value);
    s.remove_prefix(r.size);
  }
}

std::size_t RuneCount(std::string_view s);
bool ValidUtf8(std::string_view s);
// s with every broken sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view s);

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

#ifdef _WIN32
// Windows' wchar_t is UTF-16.
std::wstring Widen(std::string_view s);
std::string Narrow(std::wstring_view s);
#endif

}  // namespace ostrevane::base
