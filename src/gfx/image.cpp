/*
 * Creates empty or sized RGBA pictures: Transparent zero-fills every byte, while Unwritten resizes
 * through PixelAllocator, which leaves the bytes unset.
 */
#include "gfx/image.h"

namespace ostrevane::gfx {

Image Image::Transparent(int width, int height) {
  Image img;
  if (width < 1 || height < 1) return img;
  img.Width = width;
  img.Height = height;
  // Sizes are multiplied in size_t, so large pictures cannot overflow int.
  img.Pix.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  return img;
}

Image Image::Unwritten(int width, int height) {
  Image img;
  if (width < 1 || height < 1) return img;
  img.Width = width;
  img.Height = height;
  img.Pix.resize(std::size_t(width) * std::size_t(height) * 4);
  return img;
}

}  // namespace ostrevane::gfx
