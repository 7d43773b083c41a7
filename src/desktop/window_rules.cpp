/*
 * Holds the control window's arithmetic with no system calls: checking and storing the saved
 * placement, the minimum size by DPI, fitting a rectangle into a work area, decoding wheel and
 * mouse parameters, and joining UTF-16 units. Only utf16Joiner keeps state between calls, namely a
 * pending high surrogate.
 */
#include "desktop/window_rules.h"

#include <algorithm>
#include <cmath>

namespace ostrevane::desktop {

std::optional<winRect> savedPlacement(const vr::Config& cfg, const std::function<bool(const winRect&)>& onMonitor) {
  // Both limits are strict, so a saved width of exactly 300 is refused.
  if (cfg.WinW <= 300 || cfg.WinH <= 200) return std::nullopt;
  winRect r{cfg.WinX, cfg.WinY, cfg.WinX + cfg.WinW, cfg.WinY + cfg.WinH};
  if (!onMonitor(r)) return std::nullopt;
  return r;
}

void storePlacement(vr::Config& cfg, const winRect& normal) {
  cfg.WinX = normal.left;
  cfg.WinY = normal.top;
  cfg.WinW = normal.right - normal.left;
  cfg.WinH = normal.bottom - normal.top;
}

minSize minTrackSize(double dpi) {
  // Example: at 144 DPI, 1000 * 144 / 96 = 1500 and 700 * 144 / 96 = 1050, with fractions
  // truncated toward zero.
  return {static_cast<std::int64_t>(std::trunc(1000 * dpi / 96)), static_cast<std::int64_t>(std::trunc(700 * dpi / 96))};
}

minSize minTrackSize(double dpi, const winRect& work) {
  const minSize least = minTrackSize(dpi);
  // Example: a 1500-pixel minimum on a work area 1366 wide becomes 1366.
  return {std::min(least.w, work.right - work.left), std::min(least.h, work.bottom - work.top)};
}

namespace {

// The side [from, to) grown to least, shrunk to [lo, hi) and moved in.
void fitSide(std::int64_t& from, std::int64_t& to, std::int64_t least, std::int64_t lo, std::int64_t hi) {
  // Example: [-50, 950) with least 1000 in [0, 1920) gives size 1000 and from = clamp(-50, 0, 920)
  // = 0, so [0, 1000). Because size never exceeds hi - lo, clamp's bounds stay ordered.
  const std::int64_t size = std::min(std::max(to - from, least), hi - lo);
  from = std::clamp(from, lo, hi - size);
  to = from + size;
}

}  // namespace

winRect fitToWorkArea(const winRect& r, minSize least, const winRect& work) {
  winRect out = r;
  fitSide(out.left, out.right, least.w, work.left, work.right);
  fitSide(out.top, out.bottom, least.h, work.top, work.bottom);
  return out;
}

int wheelNotches(std::uint64_t wParam) {
  auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
  // Division truncates toward zero: a delta of 120 gives -1, -240 gives 2, and 60 gives 0.
  return -(static_cast<int>(delta) / 120);
}

unitPoint pointOf(std::int64_t lParam, double dpi) {
  // The 16-bit signed casts keep negative coordinates negative. Example: at 144 DPI, x = 300
  // becomes 200 units.
  auto x = static_cast<std::int16_t>(lParam & 0xFFFF);
  auto y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
  double scale = dpi / 96;
  return {x / scale, y / scale};
}

int utf16Joiner::feed(std::uint16_t unit, char32_t out[2]) {
  constexpr char32_t kReplacement = 0xFFFD;
  int n = 0;
  const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
  const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
  if (high_ && isLow) {
    // Example: a high of 0xD83D and a low of 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    out[n++] = 0x10000 + ((char32_t(*high_) - 0xD800) << 10) + (char32_t(unit) - 0xDC00);
    high_.reset();
    return n;
  }
  // A pending high surrogate without a low one becomes U+FFFD, and the current unit is then
  // handled as well, which is how two code points come out.
  if (high_) {
    out[n++] = kReplacement;
    high_.reset();
  }
  if (isHigh) {
    high_ = unit;
  } else if (isLow) {
    out[n++] = kReplacement;
  } else {
    out[n++] = unit;
  }
  return n;
}

}  // namespace ostrevane::desktop
