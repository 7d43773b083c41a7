#pragma once
// The blends under every fill, many pixels at a time: the arithmetic of blendWord (raster.h)
// on whole rows, so a row blends exactly as its pixels would one by one.

#include <cstdint>

#include "gfx/geometry.h"
#include "gfx/image.h"

namespace ostrevane::gfx {

// Blends c at each cell's coverage into the pixels of row y that the cells [from, to)
// cover, cell 0 lying on pixel x; cells outside the picture are skipped.
void blendRow(Image& img, const std::uint8_t* cells, int from, int to, int x, int y, Color c);

// Blends c at each cell's coverage into the w × h pixels whose top left is pixel (x, y), the
// cells row by row, w to a row; cells outside the picture are skipped. The same bytes as
// blendRow of every row, for a small shape (a letter, a stripe) that has few cells a row.
void blendCells(Image& img, const std::uint8_t* cells, int w, int h, int x, int y, Color c);

}  // namespace ostrevane::gfx
