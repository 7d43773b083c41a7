#include "gfx/blend.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "gfx/raster.h"

namespace ostrevane::gfx {
namespace {

// Sixteen bytes, eight 16-bit lanes (two pixels' channels, widened), two and four words:
// GCC's vector extensions, plain SSE2 code on x86-64. Lane i holds byte i of the picture
// only on a little-endian machine.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));
using Words2 = std::uint64_t __attribute__((vector_size(16)));
using Words4 = std::uint32_t __attribute__((vector_size(16)));
static_assert(std::endian::native == std::endian::little);

// Pixels tested at once for a run of equal pixels or coverage: four vectors of pixels, one of
// coverage bytes.
constexpr int kBlock = 16;

// x / 255, truncated, for every 16-bit x in every lane: the high half of x·0x8081, shifted
// right by 7 (x·0x8081 / 2^23 is x / 255 for all x below 2^16), two SSE2 steps.
inline Lanes8 div255v(Lanes8 x) {
  const __m128i q = _mm_mulhi_epu16(std::bit_cast<__m128i>(x), _mm_set1_epi16(short(0x8081)));
  return std::bit_cast<Lanes8>(_mm_srli_epi16(q, 7));
}

// The colour's R, G, B and 255, for two pixels.
inline Lanes8 colorLanes2(Color c) { return Lanes8{c.R, c.G, c.B, 255, c.R, c.G, c.B, 255}; }

// Four pixels at px: each byte becomes (a·src + (255−a)·dst + 127)/255 with the opacity a of
// its pixel, from aLo for the first two pixels and aHi for the last two. No lane passes
// 65407. An opacity of 0 leaves the byte, one of 255 with an opaque colour replaces it.
// (The shuffles interleave with zero bytes, SSE2's unpack; every result is at most 255, so
// SSE2's saturating pack narrows both halves at once.)
inline void blend4(std::uint8_t* px, Lanes8 aLo, Lanes8 aHi, Lanes8 src) {
  Bytes16 d;
  std::memcpy(&d, px, 16);
  const Bytes16 zero{};
  const Lanes8 lo = std::bit_cast<Lanes8>(
      __builtin_shuffle(d, zero, Bytes16{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23}));
  const Lanes8 hi = std::bit_cast<Lanes8>(__builtin_shuffle(
      d, zero, Bytes16{8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31}));
  const Lanes8 rlo = div255v(aLo * src + (255 - aLo) * lo + 127);
  const Lanes8 rhi = div255v(aHi * src + (255 - aHi) * hi + 127);
  const __m128i r = _mm_packus_epi16(std::bit_cast<__m128i>(rlo), std::bit_cast<__m128i>(rhi));
  std::memcpy(px, &r, 16);
}

// Four pixels at coverage cells[0..3] of a colour whose alpha is alpha: each pixel's opacity
// is coverage·alpha/255, spread into its pixel's four lanes (the unpacks repeat each byte).
inline void blend4Covered(std::uint8_t* px, const std::uint8_t* cells, unsigned alpha,
                          Lanes8 src) {
  std::uint32_t four;
  std::memcpy(&four, cells, 4);
  const Bytes16 v = std::bit_cast<Bytes16>(Words4{four, 0, 0, 0});
  const Bytes16 zero{};
  const Bytes16 twice =
      __builtin_shuffle(v, v, Bytes16{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23});
  const Lanes8 pairs = std::bit_cast<Lanes8>(twice);
  const Bytes16 each4 =
      std::bit_cast<Bytes16>(Lanes8(__builtin_shuffle(pairs, pairs, Lanes8{0, 8, 1, 9, 2, 10, 3, 11})));
  Lanes8 lo = std::bit_cast<Lanes8>(__builtin_shuffle(
      each4, zero, Bytes16{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23}));
  Lanes8 hi = std::bit_cast<Lanes8>(__builtin_shuffle(
      each4, zero, Bytes16{8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31}));
  if (alpha != 255) {  // coverage·255/255 is the coverage itself
    const Lanes8 a = Lanes8{} + static_cast<std::uint16_t>(alpha);
    lo = div255v(lo * a);
    hi = div255v(hi * a);
  }
  blend4(px, lo, hi, src);
}

// Whether the kBlock pixels at px all hold the word w.
inline bool allWords(const std::uint8_t* px, std::uint32_t w) {
  Words4 v[kBlock / 4];
  std::memcpy(v, px, sizeof v);
  const Words4 want = Words4{} + w;
  const Words4 diff = (v[0] ^ want) | (v[1] ^ want) | (v[2] ^ want) | (v[3] ^ want);
  const Words2 d = std::bit_cast<Words2>(diff);
  return (d[0] | d[1]) == 0;
}

inline void fillWords(std::uint8_t* px, std::uint32_t w) {
  const Words4 v[kBlock / 4] = {Words4{} + w, Words4{} + w, Words4{} + w, Words4{} + w};
  std::memcpy(px, v, sizeof v);
}

// Whether the kBlock coverage bytes all equal b.
inline bool allBytes(const std::uint8_t* cells, std::uint8_t b) {
  Bytes16 v;
  std::memcpy(&v, cells, sizeof v);
  const Words2 d = std::bit_cast<Words2>(v ^ b);
  return (d[0] | d[1]) == 0;
}

// Full coverage at opacity a over the kBlock pixels at px. A block of equal pixels (a
// background, a filled shape) takes one pixel's result, remembered in lastIn/lastOut.
inline void blendBlockFull(std::uint8_t* px, unsigned a, std::uint64_t lanes, Lanes8 src,
                           std::uint32_t& lastIn, std::uint32_t& lastOut) {
  std::uint32_t first;
  std::memcpy(&first, px, 4);
  if (allWords(px, first)) {
    if (first != lastIn) {
      lastIn = first;
      lastOut = blendWord(first, lanes, a);
    }
    fillWords(px, lastOut);
    return;
  }
  const Lanes8 av = Lanes8{} + static_cast<std::uint16_t>(a);
  for (int k = 0; k < kBlock; k += 4) blend4(px + 4 * k, av, av, src);
}

}  // namespace

void blendRow(Image& img, const std::uint8_t* cells, int from, int to, int x, int y, Color c) {
  if (y < 0 || y >= img.Height) return;
  from = std::max(from, -x);
  to = std::min(to, img.Width - x);
  if (from >= to) return;
  const Lanes8 src = colorLanes2(c);
  const std::uint64_t lanes = colorLanes(c);
  const std::uint8_t opaque[4] = {c.R, c.G, c.B, 255};
  std::uint32_t solid;
  std::memcpy(&solid, opaque, 4);
  std::uint32_t lastIn = 0, lastOut = blendWord(0, lanes, c.A);
  std::uint8_t* out = img.At(x + from, y);
  int col = from;
  for (; col + kBlock <= to; col += kBlock, out += 4 * kBlock) {
    const std::uint8_t* block = cells + col;
    if (allBytes(block, 0)) continue;
    if (!allBytes(block, 255)) {
      for (int k = 0; k < kBlock; k += 4) blend4Covered(out + 4 * k, block + k, c.A, src);
    } else if (c.A == 255) {
      fillWords(out, solid);
    } else {
      blendBlockFull(out, c.A, lanes, src, lastIn, lastOut);
    }
  }
  for (; col + 4 <= to; col += 4, out += 16) {
    std::uint32_t four;
    std::memcpy(&four, cells + col, 4);
    if (four != 0) blend4Covered(out, cells + col, c.A, src);
  }
  for (; col < to; ++col, out += 4) blendAt(out, lanes, div255(cells[col] * c.A));
}

void blendCells(Image& img, const std::uint8_t* cells, int w, int h, int x, int y, Color c) {
  if (c.A == 0) return;
  const int r0 = std::max(0, -y), r1 = std::min(h, img.Height - y);
  const int c0 = std::max(0, -x), c1 = std::min(w, img.Width - x);
  if (r0 >= r1 || c0 >= c1) return;
  const Lanes8 src = colorLanes2(c);
  const std::uint64_t lanes = colorLanes(c);
  const std::uint8_t opaque[4] = {c.R, c.G, c.B, 255};
  std::uint32_t solid;
  std::memcpy(&solid, opaque, 4);
  const Words4 solid4 = Words4{} + solid;
  // The last cells of a row go as four too when the picture has the pixels: the cells past
  // the row's end count as 0, which leaves their pixels as they are.
  const bool roomAfter = x + c1 + 3 <= img.Width;
  auto four = [&](std::uint8_t* out, const std::uint8_t* at) {
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    if (v == 0) return;
    if (v == ~std::uint32_t{0} && c.A == 255) {
      std::memcpy(out, &solid4, 16);
    } else {
      blend4Covered(out, at, c.A, src);
    }
  };
  for (int r = r0; r < r1; ++r) {
    const std::uint8_t* row = cells + std::size_t(r) * std::size_t(w);
    std::uint8_t* out = img.At(x + c0, y + r);
    int col = c0;
    for (; col + 8 <= c1; col += 8, out += 32) {
      std::uint64_t eight;
      std::memcpy(&eight, row + col, 8);
      if (eight == 0) continue;
      four(out, row + col);
      four(out + 16, row + col + 4);
    }
    if (col + 4 <= c1) {
      four(out, row + col);
      col += 4;
      out += 16;
    }
    if (col < c1 && roomAfter) {
      std::uint8_t last[4] = {};
      std::memcpy(last, row + col, std::size_t(c1 - col));
      four(out, last);
      continue;
    }
    for (; col < c1; ++col, out += 4) blendAt(out, lanes, div255(row[col] * c.A));
  }
}

void blendSpan(Image& img, int x0, int x1, int y, Color c) {
  if (c.A == 0 || x0 >= x1) return;
  const Lanes8 src = colorLanes2(c);
  const std::uint64_t lanes = colorLanes(c);
  std::uint32_t lastIn = 0, lastOut = blendWord(0, lanes, c.A);
  std::uint8_t* out = img.At(x0, y);
  int x = x0;
  for (; x + kBlock <= x1; x += kBlock, out += 4 * kBlock)
    blendBlockFull(out, c.A, lanes, src, lastIn, lastOut);
  const Lanes8 a = Lanes8{} + static_cast<std::uint16_t>(c.A);
  for (; x + 4 <= x1; x += 4, out += 16) blend4(out, a, a, src);
  for (; x < x1; ++x, out += 4) blendAt(out, lanes, c.A);
}

}  // namespace ostrevane::gfx
