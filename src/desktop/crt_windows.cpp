// memcmp and memchr for the Windows program, sixteen bytes at a time. The C runtime it links
// (msvcrt, as Wine provides it) compares and searches byte by byte; the planner's search
// compares names all the time and the journal replay searches every line. These
// definitions take the place of the runtime's for all code linked into the executable.

#include <emmintrin.h>

#include <cstddef>

extern "C" int memcmp(const void* a, const void* b, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  for (; n >= 16; p += 16, q += 16, n -= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    if (same != 0xFFFF) {
      const unsigned at = static_cast<unsigned>(__builtin_ctz(~same));
      return int(p[at]) - int(q[at]);
    }
  }
  for (; n > 0; ++p, ++q, --n)
    if (*p != *q) return int(*p) - int(*q);
  return 0;
}

extern "C" void* memchr(const void* s, int c, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(s);
  const __m128i needle = _mm_set1_epi8(static_cast<char>(c));
  for (; n >= 16; p += 16, n -= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle)));
    if (hits != 0) return const_cast<unsigned char*>(p + __builtin_ctz(hits));
  }
  for (; n > 0; ++p, --n)
    if (*p == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p);
  return nullptr;
}
