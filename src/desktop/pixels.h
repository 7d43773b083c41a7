#pragma once
// The control window's pixels: the drawn picture copied into the window's BGRA
// buffer, and the window icon's pixels with their alpha taken out again.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gfx/image.h"

namespace ostrevane::desktop {

// Rows first to end - 1 of a picture.
struct rowSpan {
  int first = 0;
  int end = 0;
  bool empty() const { return first >= end; }
  bool operator==(const rowSpan&) const = default;
};

// Fills buf (grown to w × h × 4 bytes when shorter, never shrunk) with the picture
// as opaque top-down BGRA rows; pixels beyond the picture's width or height are 0.
// Gives the rows whose bytes in buf changed (all of them when buf had to grow). With only,
// the rest of buf already shows the picture: only those rows are copied, unless buf grows.
rowSpan copyPicture(const gfx::Image& picture, int w, int h, std::vector<std::uint8_t>& buf,
                    std::optional<rowSpan> only = std::nullopt);

// Writes the premultiplied RGBA picture into out (size × size × 4 bytes) as straight
// BGRA, while both still have a pixel.
void iconPixels(const gfx::Image& picture, std::span<std::uint8_t> out);

}  // namespace ostrevane::desktop
