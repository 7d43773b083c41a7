#include "ui/preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ostrevane::ui {
namespace {

// Where one target pixel samples its source: the two neighbouring source pixels along one
// axis and the weight (0..256) of the second.
struct Tap {
  int lo = 0, hi = 0;
  unsigned w = 0;
};

// The taps of the target pixels [from, to) of a run n pixels long that shows a source
// side of m pixels, sampled at pixel centres.
std::vector<Tap> taps(int from, int to, int n, int m) {
  std::vector<Tap> out;
  out.reserve(std::size_t(std::max(0, to - from)));
  const double step = double(m) / double(n);
  for (int i = from; i < to; ++i) {
    const double s = std::clamp((i + 0.5) * step - 0.5, 0.0, double(m - 1));
    const int fixed = int(std::floor(s * 256));
    Tap t;
    t.lo = fixed >> 8;
    t.hi = std::min(t.lo + 1, m - 1);
    t.w = unsigned(fixed & 255);
    out.push_back(t);
  }
  return out;
}

}  // namespace

void compositeScaled(gfx::Image& dst, const gfx::Image& src, int x0, int y0, int x1, int y1) {
  if (src.Width < 1 || src.Height < 1 ||
      src.Pix.size() < std::size_t(src.Width) * std::size_t(src.Height) * 4)
    return;
  if (x1 <= x0 || y1 <= y0 || dst.Width < 1 || dst.Height < 1) return;
  const int cx0 = std::max(x0, 0), cx1 = std::min(x1, dst.Width);
  const int cy0 = std::max(y0, 0), cy1 = std::min(y1, dst.Height);
  if (cx1 <= cx0 || cy1 <= cy0) return;
  const std::vector<Tap> cols = taps(cx0 - x0, cx1 - x0, x1 - x0, src.Width);
  const std::vector<Tap> rows = taps(cy0 - y0, cy1 - y0, y1 - y0, src.Height);
  for (int y = cy0; y < cy1; ++y) {
    const Tap& ty = rows[std::size_t(y - cy0)];
    const std::uint8_t* top = src.At(0, ty.lo);
    const std::uint8_t* bottom = src.At(0, ty.hi);
    std::uint8_t* out = dst.At(cx0, y);
    for (const Tap& tx : cols) {
      const std::uint8_t* p00 = top + tx.lo * 4;
      const std::uint8_t* p01 = top + tx.hi * 4;
      const std::uint8_t* p10 = bottom + tx.lo * 4;
      const std::uint8_t* p11 = bottom + tx.hi * 4;
      std::uint8_t s[4];
      for (int k = 0; k < 4; ++k) {
        const unsigned upper = p00[k] * (256 - tx.w) + p01[k] * tx.w;
        const unsigned lower = p10[k] * (256 - tx.w) + p11[k] * tx.w;
        s[k] = std::uint8_t((upper * (256 - ty.w) + lower * ty.w + 32768) >> 16);
      }
      // Source-over on premultiplied bytes: the source plus what it leaves of the target.
      const unsigned keep = 255u - s[3];
      for (int k = 0; k < 4; ++k) out[k] = std::uint8_t(s[k] + (out[k] * keep + 127) / 255);
      out += 4;
    }
  }
}

}  // namespace ostrevane::ui
