#include "gfx/image.h"

#include <cstring>

namespace ostrevane::gfx {

Image Image::Transparent(int width, int height) {
  Image img;
  if (width < 1 || height < 1) return img;
  img.Width = width;
  img.Height = height;
  img.Pix.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  return img;
}

Image Image::Painted(int width, int height, int x0, int x1, int y0, int y1,
                     std::uint32_t word) {
  Image img;
  if (width < 1 || height < 1) return img;
  img.Width = width;
  img.Height = height;
  const std::size_t rowBytes = std::size_t(width) * 4;
  std::vector<std::uint8_t> clear(rowBytes, 0), painted(rowBytes, 0);
  for (int x = x0; x < x1; ++x) std::memcpy(painted.data() + std::size_t(x) * 4, &word, 4);
  img.Pix.reserve(rowBytes * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const std::vector<std::uint8_t>& row = y >= y0 && y < y1 ? painted : clear;
    img.Pix.insert(img.Pix.end(), row.begin(), row.end());
  }
  return img;
}

}  // namespace ostrevane::gfx
