// Measuring, drawing and shortening text on a canvas.

#include <cmath>
#include <cstdint>
#include <vector>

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

// The letters of a text, each found once for both its measure and its drawing. Scratch kept
// for the process, like the rasteriser's, under the drawing lock.
std::vector<Letter> letterScratch;
// A letter placed on its row: its mask at its sub-pixel offset and the whole pixel it starts at.
struct Placed {
  Letter letter;
  int frac64;
  int x;
  const Coverage* mask;
};
std::vector<Placed> placedScratch;

const std::vector<Letter>& lettersOf(SizedFace& fc, std::string_view text) {
  letterScratch.clear();
  base::ForEachRune(text, [&](char32_t r) { letterScratch.push_back(fc.LetterOf(r)); });
  return letterScratch;
}

// Sum of the letters' advances without kerning (1/64 pixel).
std::int64_t advances(const std::vector<Letter>& letters) {
  std::int64_t sum = 0;
  for (const Letter& l : letters) sum += l.Advance;
  return sum;
}

// The letters' advances with kerning between neighbours of one face (1/64 pixel).
std::int64_t kernedWidth(const std::vector<Letter>& letters) {
  std::int64_t sum = 0;
  Letter prev;
  for (const Letter& l : letters) {
    sum += kerning(prev, l) + l.Advance;
    prev = l;
  }
  return sum;
}

// Measure of the letters: kerned without tracking, else advances plus the tracking between
// them.
double widthOf(const std::vector<Letter>& letters, double s, double tracking) {
  if (tracking == 0) return toUnits(kernedWidth(letters), s);
  const std::size_t runes = letters.size();
  return toUnits(advances(letters), s) + (runes > 1 ? tracking * double(runes - 1) : 0);
}

}  // namespace

double Canvas::Measure(const Font* f, std::string_view text, double size,
                       double tracking) const {
  return widthOf(lettersOf(face(*f, size * S), text), S, tracking);
}

double Canvas::Text(const Font* f, std::string_view text, Color c, Align align, double size,
                    double x, double y, double tracking) {
  if (text.empty()) {
    if (Log) Log->Texts.push_back({f, size, c, align, x, y, tracking, {}, 0});
    return 0;
  }
  SizedFace& fc = face(*f, size * S);
  const std::vector<Letter>& letters = lettersOf(fc, text);
  const double w = widthOf(letters, S, tracking);
  if (Log) Log->Texts.push_back({f, size, c, align, x, y, tracking, std::string(text), w});
  if (c.A == 0) return w;
  if (align == Align::Center) x -= w / 2;
  if (align == Align::Right) x -= w;
  const double penX = base::RoundHalfAwayFromZero(x * S), penY = base::RoundHalfAwayFromZero(y * S);
  const double extra = std::trunc(S * tracking * 64);
  if (!(std::fabs(penX) <= kMaxPen && std::fabs(penY) <= kMaxPen && std::fabs(extra) <= kMaxPen))
    return w;
  std::int64_t pen64 = std::int64_t(penX) * 64;
  const int baseline = int(penY);
  // Every letter's mask is found before any is blended, so that the look-ups and the loads of
  // the masks' cells overlap instead of waiting one after another. Kerned without tracking;
  // with tracking each character alone, unkerned, with the tracking added after it.
  placedScratch.clear();
  const std::uint64_t drops = maskDrops();
  Letter prev;
  for (const Letter& l : letters) {
    if (tracking == 0) pen64 += kerning(prev, l);
    const int frac64 = int(pen64 & 63);
    const Coverage& mask = l.Face->Mask(l.Glyph, frac64);
    for (std::size_t i = 0; i < mask.Cells.size(); i += 64) __builtin_prefetch(mask.Cells.data() + i);
    placedScratch.push_back({l, frac64, int(pen64 >> 6), &mask});  // floor of the pen
    pen64 += l.Advance + (tracking == 0 ? 0 : std::int64_t(extra));
    prev = l;
  }
  // A look-up that passed the masks' budget dropped the masks found before it.
  const bool dropped = maskDrops() != drops;
  for (const Placed& p : placedScratch) {
    const Coverage& mask = dropped ? p.letter.Face->Mask(p.letter.Glyph, p.frac64) : *p.mask;
    blendCoverage(Img, mask, p.x, baseline, c);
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
  const std::vector<Letter>& ellipsisLetters = lettersOf(fc, ellipsis);
  const int ellipsisRunes = int(ellipsisLetters.size());
  const std::int64_t ellipsisWidth =
      kerned ? kernedWidth(ellipsisLetters) : advances(ellipsisLetters);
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
    sum += l.Advance;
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
