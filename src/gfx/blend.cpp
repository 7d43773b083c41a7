#include "gfx/blend.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gfx/raster.h"

namespace ostrevane::gfx {
namespace {

// Eight and sixteen bytes, eight 16-bit lanes (two pixels' channels, widened), two and four
// words: GCC's vector extensions, plain SSE2 code on x86-64. Lane i holds byte i of the
// picture only on a little-endian machine.
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));
using Words2 = std::uint64_t __attribute__((vector_size(16)));
using Words4 = std::uint32_t __attribute__((vector_size(16)));
static_assert(std::endian::native == std::endian::little);

// Pixels tested at once for a run of equal pixels or coverage: four vectors of pixels, one of
// coverage bytes.
constexpr int kBlock = 16;

// x / 255, truncated, for x ≤ 65534 in every lane.
inline Lanes8 div255v(Lanes8 x) { return (x + 1 + (x >> 8)) >> 8; }

// The colour's R, G, B and 255, for two pixels.
inline Lanes8 colorLanes2(Color c) { return Lanes8{c.R, c.G, c.B, 255, c.R, c.G, c.B, 255}; }

// Four pixels at px: each byte becomes (a·src + (255−a)·dst + 127)/255 with the opacity a of
// its pixel, from aLo for the first two pixels and aHi for the last two. No lane passes
// 65407. An opacity of 0 leaves the byte, one of 255 with an opaque colour replaces it.
// (The shuffles interleave with zero bytes, SSE2's unpack; the narrowing is its pack.)
inline void blend4(std::uint8_t* px, Lanes8 aLo, Lanes8 aHi, Lanes8 src) {
  Bytes16 d;
  std::memcpy(&d, px, 16);
  const Bytes16 zero{};
  const Lanes8 lo = std::bit_cast<Lanes8>(
      __builtin_shuffle(d, zero, Bytes16{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23}));
  const Lanes8 hi = std::bit_cast<Lanes8>(__builtin_shuffle(
      d, zero, Bytes16{8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31}));
  const Bytes8 rlo = __builtin_convertvector(div255v(aLo * src + (255 - aLo) * lo + 127), Bytes8);
  const Bytes8 rhi = __builtin_convertvector(div255v(aHi * src + (255 - aHi) * hi + 127), Bytes8);
  const Words2 r{std::bit_cast<std::uint64_t>(rlo), std::bit_cast<std::uint64_t>(rhi)};
  std::memcpy(px, &r, 16);
}

// Two pixels' opacities, each in its pixel's four lanes.
inline Lanes8 opacity2(unsigned a0, unsigned a1) {
  constexpr std::uint64_t kEveryLane = 0x0001000100010001ull;
  return std::bit_cast<Lanes8>(Words2{a0 * kEveryLane, a1 * kEveryLane});
}

// Four pixels at coverage cells[0..3] of a colour whose alpha is alpha.
inline void blend4Covered(std::uint8_t* px, const std::uint8_t* cells, unsigned alpha,
                          Lanes8 src) {
  if (alpha == 255) {  // coverage·255/255 is the coverage itself
    blend4(px, opacity2(cells[0], cells[1]), opacity2(cells[2], cells[3]), src);
    return;
  }
  blend4(px, opacity2(div255(cells[0] * alpha), div255(cells[1] * alpha)),
         opacity2(div255(cells[2] * alpha), div255(cells[3] * alpha)), src);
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
