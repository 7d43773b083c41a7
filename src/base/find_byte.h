#pragma once
// Finding one byte in a long text, sixteen bytes at a time. The C runtime that the Windows
// build links (msvcrt, as Wine provides it) scans byte by byte in memchr, which the
// standard library's find of a character calls; splitting years of journals into lines
// spent most of its time there.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrevane::base {

// The first index at or after from where text holds c; npos when there is none.
inline std::size_t FindByte(std::string_view text, char c, std::size_t from = 0) {
  if (from >= text.size()) return std::string_view::npos;
#if defined(__SSE2__)
  const char* const begin = text.data();
  const char* p = begin + from;
  const char* const end = begin + text.size();
  const __m128i needle = _mm_set1_epi8(c);
  for (; end - p >= 16; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle)));
    if (hits != 0) return std::size_t(p - begin) + std::size_t(__builtin_ctz(hits));
  }
  for (; p != end; ++p)
    if (*p == c) return std::size_t(p - begin);
  return std::string_view::npos;
#else
  return text.find(c, from);
#endif
}

}  // namespace ostrevane::base
