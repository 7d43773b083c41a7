#pragma once
// The one anti-aliased fill under every shape and glyph: signed-area accumulation over the
// shape's bounding-box grid, coverage = min(1, |running sum|) (the non-zero rule), and an
// integer blend that keeps the picture premultiplied.
//
// Uses process-wide scratch: callers hold the application's drawing lock.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/geometry.h"
#include "ui/image.h"

namespace ostrevane::ui {

// Blends colour c at coverage 0..255 into pixel (x, y), which must lie inside img:
// a = coverage·A/255; each colour byte becomes (a·src + (255−a)·dst + 127)/255 and alpha
// (a·255 + (255−a)·dstA + 127)/255; a = 0 leaves the pixel as it is.
inline void blendPx(Image& img, int x, int y, Color c, unsigned coverage) {
  unsigned a = coverage * c.A / 255;
  if (a == 0) return;
  std::uint8_t* px = img.At(x, y);
  unsigned keep = 255 - a;
  px[0] = std::uint8_t((a * c.R + keep * px[0] + 127) / 255);
  px[1] = std::uint8_t((a * c.G + keep * px[1] + 127) / 255);
  px[2] = std::uint8_t((a * c.B + keep * px[2] + 127) / 255);
  px[3] = std::uint8_t((a * 255 + keep * px[3] + 127) / 255);
}

// Fills the polygons (pixels; contours of fewer than 3 points only widen the box) with c.
// Nothing is drawn for no points, a coordinate that is not finite, or a bounding box of more
// than 2^24 cells. Cells outside the picture are skipped; nothing else clips.
void fillPx(Image& img, std::span<const Polygon> polys, Color c);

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

}  // namespace ostrevane::ui
