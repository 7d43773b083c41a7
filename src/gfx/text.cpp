// Measuring, drawing and shortening text on a canvas.

#include <cmath>
#include <cstdint>

#include "base/format.h"
#include "base/utf.h"
#include "gfx/canvas.h"
#include "gfx/draw_log.h"
#include "gfx/face.h"
#include "gfx/raster.h"

namespace ostrevane::gfx {
namespace {

constexpr double kMaxPen = 268435456.0;  // 2^28 pixels: a pen beyond lies off any picture

double toUnits(std::int64_t width64, double s) { return (double(width64) / 64.0) / s; }

// Sum of the letters' advances without kerning (1/64 pixel) and the number of code points.
std::int64_t advances(SizedFace& fc, std::string_view text, int& runes) {
  std::int64_t sum = 0;
  runes = 0;
  base::ForEachRune(text, [&](char32_t r) {
    const Letter l = fc.LetterOf(r);
    sum += l.Face->Advance(l.Glyph);
    ++runes;
  });
  return sum;
}

// Blends the letter with its origin at pen64/64 pixel on the baseline row.
void drawLetter(Image& img, Letter l, std::int64_t pen64, int baseline, Color c) {
  const std::int64_t whole = pen64 >> 6;  // floor
  const Coverage& mask = l.Face->Mask(l.Glyph, int(pen64 & 63));
  if (mask.Cells.empty()) return;
  blendCoverage(img, mask, int(whole), baseline, c);
}

}  // namespace

double Canvas::Measure(const Font* f, std::string_view text, double size,
                       double tracking) const {
  SizedFace& fc = face(*f, size * S);
  if (tracking == 0) return toUnits(fc.Measure(text), S);
  int runes = 0;
  const std::int64_t sum = advances(fc, text, runes);
  return toUnits(sum, S) + (runes > 1 ? tracking * (runes - 1) : 0);
}

double Canvas::Text(const Font* f, std::string_view text, Color c, Align align, double size,
                    double x, double y, double tracking) {
  const double w = text.empty() ? 0 : Measure(f, text, size, tracking);
  if (Log) Log->Texts.push_back({f, size, c, align, x, y, tracking, std::string(text), w});
  if (text.empty() || c.A == 0) return w;
  if (align == Align::Center) x -= w / 2;
  if (align == Align::Right) x -= w;
  const double penX = base::RoundHalfAwayFromZero(x * S), penY = base::RoundHalfAwayFromZero(y * S);
  const double extra = std::trunc(S * tracking * 64);
  if (!(std::fabs(penX) <= kMaxPen && std::fabs(penY) <= kMaxPen && std::fabs(extra) <= kMaxPen))
    return w;
  SizedFace& fc = face(*f, size * S);
  std::int64_t pen64 = std::int64_t(penX) * 64;
  const int baseline = int(penY);
  if (tracking == 0) {
    Letter prev;
    base::ForEachRune(text, [&](char32_t r) {
      const Letter l = fc.LetterOf(r);
      pen64 += kerning(prev, l);
      drawLetter(Img, l, pen64, baseline, c);
      pen64 += l.Face->Advance(l.Glyph);
      prev = l;
    });
  } else {
    // Each character alone, unkerned, with the tracking added after it.
    base::ForEachRune(text, [&](char32_t r) {
      const Letter l = fc.LetterOf(r);
      drawLetter(Img, l, pen64, baseline, c);
      pen64 += l.Face->Advance(l.Glyph) + std::int64_t(extra);
    });
  }
  return w;
}

std::string Canvas::Ellipsize(const Font* f, std::string_view text, double size,
                              double maxWidth, double tracking) const {
  if (Measure(f, text, size, tracking) <= maxWidth) return std::string(text);
  SizedFace& fc = face(*f, size * S);
  const std::string_view ellipsis = fc.HasGlyph(U'\u2026') ? "\u2026" : "...";
  // Measured as Text draws: kerned without tracking; with tracking every character at its
  // own advance and the tracking between characters.
  const bool kerned = tracking == 0;
  int ellipsisRunes = 0;
  const std::int64_t ellipsisWidth =
      kerned ? fc.Measure(ellipsis) : advances(fc, ellipsis, ellipsisRunes);
  const Letter ellipsisLetter = fc.LetterOf(base::DecodeRune(ellipsis).value);
  // The widths of every prefix, so that prefix + ellipsis is measured as one text.
  struct Prefix {
    std::size_t bytes;
    std::int64_t width;
    Letter last;  // the prefix's last letter; no face for the empty prefix
  };
  std::vector<Prefix> prefixes{{0, 0, {}}};
  std::int64_t sum = 0;
  Letter prev;
  for (std::string_view rest = text; !rest.empty();) {
    const base::Rune r = base::DecodeRune(rest);
    const Letter l = fc.LetterOf(r.value);
    if (kerned) sum += kerning(prev, l);
    sum += l.Face->Advance(l.Glyph);
    prev = l;
    rest.remove_prefix(r.size);
    prefixes.push_back({text.size() - rest.size(), sum, l});
  }
  // Drop characters from the end, starting with the last one; prefix k holds k characters.
  for (std::size_t k = prefixes.size() - 1; k-- > 0;) {
    const Prefix& p = prefixes[k];
    double width = 0;
    if (kerned) {
      width = toUnits(p.width + kerning(p.last, ellipsisLetter) + ellipsisWidth, S);
    } else {
      const int runes = int(k) + ellipsisRunes;
      width = toUnits(p.width + ellipsisWidth, S) + (runes > 1 ? tracking * (runes - 1) : 0);
    }
    if (width <= maxWidth) return std::string(text.substr(0, p.bytes)) + std::string(ellipsis);
  }
  return {};
}

}  // namespace ostrevane::gfx
