#pragma once
// The one anti-aliased fill under every shape and glyph: signed-area accumulation over the
// shape's bounding-box grid, coverage = min(1, |running sum|) (the non-zero rule), and an
// integer blend that keeps the picture premultiplied.
//
// Uses process-wide scratch: callers hold the application's drawing lock.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/image.h"

namespace ostrevane::gfx {

// x / 255, truncated, for 0 ≤ x ≤ 65534, without a division.
constexpr unsigned div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// A pixel's or a colour's four bytes spread into the 16-bit lanes of one word, and back.
constexpr std::uint64_t toLanes(std::uint32_t v) {
  std::uint64_t x = v;
  x = (x | x << 16) & 0x0000FFFF0000FFFFull;
  return (x | x << 8) & 0x00FF00FF00FF00FFull;
}
constexpr std::uint32_t fromLanes(std::uint64_t x) {
  x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
  return std::uint32_t(x | x >> 16);
}

// The pixel word dst after blending, at opacity a (0..255), the colour whose R, G, B and
// 255 are spread in srcLanes: each byte becomes (a·src + (255−a)·dst + 127)/255, all four
// at once (no lane passes 65407, so none carries into the next).
inline std::uint32_t blendWord(std::uint32_t dst, std::uint64_t srcLanes, unsigned a) {
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
  const std::uint64_t n = a * srcLanes + (255 - a) * toLanes(dst) + 0x007F007F007F007Full;
  return fromLanes(((n + 0x0001000100010001ull + ((n >> 8) & kLow)) >> 8) & kLow);
}

// The colour's R, G, B and an alpha of 255 spread into lanes, for blendWord.
inline std::uint64_t colorLanes(Color c) {
  const std::uint8_t bytes[4] = {c.R, c.G, c.B, 255};
  std::uint32_t v;
  std::memcpy(&v, bytes, 4);
  return toLanes(v);
}

// Blends at opacity a the colour spread in srcLanes into the pixel at px; a = 0 leaves
// the pixel as it is.
inline void blendAt(std::uint8_t* px, std::uint64_t srcLanes, unsigned a) {
  if (a == 0) return;
  std::uint32_t word;
  std::memcpy(&word, px, 4);
  word = blendWord(word, srcLanes, a);
  std::memcpy(px, &word, 4);
}

// Blends colour c at coverage 0..255 into pixel (x, y), which must lie inside img:
// a = coverage·A/255; each colour byte becomes (a·src + (255−a)·dst + 127)/255 and alpha
// (a·255 + (255−a)·dstA + 127)/255; a = 0 leaves the pixel as it is.
inline void blendPx(Image& img, int x, int y, Color c, unsigned coverage) {
  const unsigned a = div255(coverage * c.A);
  if (a == 0) return;
  blendAt(img.At(x, y), colorLanes(c), a);
}

// Blends c at full coverage into the pixels x0 ≤ x < x1 of row y (all inside img).
void blendSpan(Image& img, int x0, int x1, int y, Color c);

// Fills the polygons (pixels; contours of fewer than 3 points only widen the box) with c.
// Nothing is drawn for no points, a coordinate that is not finite, or a bounding box of more
// than 2^24 cells. Cells outside the picture are skipped; nothing else clips.
void fillPx(Image& img, std::span<const Polygon> polys, Color c);

// fillPx of one contour that a drawing repeats at a few sub-pixel places (the stripes of a
// hatching): the same pixels, blended from the coverage of an earlier fill of the contour at
// the same place in its grid when one is kept. Kept coverage is a function of that place
// alone, so it never shows an older drawing.
void fillRepeated(Image& img, const Polygon& poly, Color c);

// A shape's coverage on its own grid: cell (col, row) belongs to pixel (X + col, Y + row).
struct Coverage {
  int X = 0, Y = 0, W = 0, H = 0;
  std::vector<std::uint8_t> Cells;  // W·H bytes, row by row
};

// The coverage fillPx would blend for polys, without a picture; nothing in the cases where
// fillPx draws nothing (and when the grid would lie beyond ±2^30 pixels).
std::optional<Coverage> rasterize(std::span<const Polygon> polys);

// Blends c at each cell's coverage into the pixels the cells cover, shifted by (dx, dy);
// cells outside the picture are skipped.
void blendCoverage(Image& img, const Coverage& cov, int dx, int dy, Color c);

}  // namespace ostrevane::gfx
