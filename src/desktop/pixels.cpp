/*
 * Converts drawn RGBA pictures into the window's BGRA buffer and the icon's straight-alpha BGRA.
 * copyPicture rewrites rows in place and compares each new 32-bit word with the old one. From that
 * it reports the span of changed rows, so a caller can repaint just those. iconPixels divides
 * premultiplied alpha out of each pixel.
 */
#include "desktop/pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ostrevane::desktop {

rowSpan copyPicture(const gfx::Image& picture, int w, int h, std::vector<std::uint8_t>& buf,
                    std::optional<rowSpan> only) {
  if (w < 1 || h < 1) return {};
  const std::size_t need = std::size_t(w) * std::size_t(h) * 4;
  const bool grown = buf.size() < need;
  if (grown) buf.assign(need, 0);
  // A picture whose pixel store is shorter than Width × Height × 4 is treated as absent, and every
  // row is written as zero.
  const bool whole = picture.Pix.size() >= std::size_t(picture.Width) * std::size_t(picture.Height) * 4;
  const int inside = whole ? std::clamp(picture.Width, 0, w) : 0;
  rowSpan changed{h, 0};
  // A freshly grown buffer holds zeros, not the picture, so only is ignored then and every row is
  // copied.
  const int first = only && !grown ? std::clamp(only->first, 0, h) : 0;
  const int end = only && !grown ? std::clamp(only->end, first, h) : h;
  for (int y = first; y < end; ++y) {
    std::uint8_t* row = buf.data() + std::size_t(y) * w * 4;
    const std::uint8_t* src = whole && y < picture.Height ? picture.At(0, y) : nullptr;
    // A word at a time (RGBA in memory to BGRA, opaque, 0 outside the picture), noting
    // any word that differs from the one it replaces; the compiler vectorises it.
    const int n = src != nullptr ? inside : 0;
    std::uint32_t differs = 0;
    auto put = [&](int x, std::uint32_t px) {
      std::uint32_t old;
      std::memcpy(&old, row + std::size_t(x) * 4, 4);
      differs |= old ^ px;
      std::memcpy(row + std::size_t(x) * 4, &px, 4);
    };
    for (int x = 0; x < n; ++x) {
      std::uint32_t px;
      std::memcpy(&px, src + std::size_t(x) * 4, 4);
      // On little-endian memory, bytes R G B A read as the word 0xAABBGGRR. Swapping the low and
      // third bytes and forcing the top one gives BGRA: bytes 10 20 30 40 become 30 20 10 255.
      put(x, (px & 0x0000FF00u) | ((px >> 16) & 0xFFu) | ((px & 0xFFu) << 16) | 0xFF000000u);
    }
    for (int x = n; x < w; ++x) put(x, 0);
    if (differs != 0 || grown) {
      changed.first = std::min(changed.first, y);
      changed.end = y + 1;
    }
  }
  // changed starts as {h, 0}, which is empty, so when no row differs the result is the zero span.
  return changed.empty() ? rowSpan{} : changed;
}

void iconPixels(const gfx::Image& picture, std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size() / 4, picture.Pix.size() / 4);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* s = picture.Pix.data() + i * 4;
    std::uint8_t* d = out.data() + i * 4;
    const unsigned a = s[3];
    auto straight = [a](unsigned c) -> std::uint8_t {
      if (a == 0) return 0;
      // Rounds down and caps at 255: colour 64 at alpha 128 gives 127.
      return static_cast<std::uint8_t>(std::min(255u, c * 255 / a));
    };
    d[0] = straight(s[2]);
    d[1] = straight(s[1]);
    d[2] = straight(s[0]);
    d[3] = static_cast<std::uint8_t>(a);
  }
}

}  // namespace ostrevane::desktop
