#include "ui/preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// One premultiplied pixel's four bytes, in memory order.
using pixel = std::array<std::uint8_t, 4>;

pixel load(const std::uint8_t* p) {
  pixel v;
  std::memcpy(v.data(), p, 4);
  return v;
}

void store(std::uint8_t* p, const pixel& v) { std::memcpy(p, v.data(), 4); }

// The approximate bilinear sample between four neighbours, wx and wy (0..256) the weights
// of the second column and the second row.
pixel bilinear(const pixel& p00, const pixel& p01, const pixel& p10, const pixel& p11, unsigned wx,
               unsigned wy) {
  pixel s;
  for (int k = 0; k < 4; ++k) {
    const unsigned upper = p00[k] * (256 - wx) + p01[k] * wx;
    const unsigned lower = p10[k] * (256 - wx) + p11[k] * wx;
    s[k] = std::uint8_t((upper * (256 - wy) + lower * wy + 32768) >> 16);
  }
  return s;
}

// Source-over on premultiplied bytes: the source plus what it leaves of the target.
pixel over(const pixel& s, const pixel& under) {
  if (s[3] == 255) return s;
  const unsigned keep = 255u - s[3];
  pixel out;
  for (int k = 0; k < 4; ++k) out[k] = std::uint8_t(s[k] + (under[k] * keep + 127) / 255);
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
    // Pictures are mostly even areas over an even backdrop: a pixel whose sample and
    // backdrop are those of the pixel before comes out as that one did.
    pixel lastSample{}, lastUnder{}, lastOut{};
    bool haveLast = false;
    for (const Tap& tx : cols) {
      const pixel p00 = load(top + tx.lo * 4), p01 = load(top + tx.hi * 4);
      const pixel p10 = load(bottom + tx.lo * 4), p11 = load(bottom + tx.hi * 4);
      // Four equal taps sample to themselves: (p · 65536 + 32768) >> 16 is p.
      const pixel sample = p00 == p01 && p00 == p10 && p00 == p11 ? p00 : bilinear(p00, p01, p10, p11, tx.w, ty.w);
      const pixel under = load(out);
      if (!haveLast || sample != lastSample || under != lastUnder) {
        lastSample = sample;
        lastUnder = under;
        lastOut = over(sample, under);
        haveLast = true;
      }
      store(out, lastOut);
      out += 4;
    }
  }
}

}  // namespace ostrevane::ui
