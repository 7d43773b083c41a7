#pragma once
// An RGBA picture: 8 bits per channel, rows top to bottom, origin top left.

#include <cstddef>
#include <cstdint>
#include "gfx/pixel_store.h"

namespace ostrevane::gfx {

struct Image {
  int Width = 0;
  int Height = 0;
  PixelBytes Pix;  // Width·Height·4 bytes: R, G, B, A per pixel

  // A fully transparent picture (all bytes 0); sizes below 1 give an empty picture.
  static Image Transparent(int width, int height);
  // A picture whose bytes are left as its block held them, for a drawing that writes every
  // one of them before the picture is read; sizes below 1 give an empty picture.
  static Image Unwritten(int width, int height);

  std::uint8_t* At(int x, int y) { return Pix.data() + (std::size_t(y) * Width + x) * 4; }
  const std::uint8_t* At(int x, int y) const {
    return Pix.data() + (std::size_t(y) * Width + x) * 4;
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
};

}  // namespace ostrevane::gfx
