#include "gfx/letter_box.h"

#include <algorithm>
#include <optional>

namespace ostrevane::gfx {
namespace {

// A rectangle as one contour (closed by the fill), clockwise with y up or against it.
void addRect(std::vector<OutlineSegment>& out, int x0, int y0, int x1, int y1, bool clockwise) {
  const float corners[4][2] = {{float(x0), float(y0)}, {float(x0), float(y1)},
                               {float(x1), float(y1)}, {float(x1), float(y0)}};
  for (int i = 0; i < 4; ++i) {
    const float* p = corners[clockwise ? i : (4 - i) % 4];
    OutlineSegment s;
    s.kind = i == 0 ? OutlineSegment::Move : OutlineSegment::Line;
    s.X = p[0];
    s.Y = p[1];
    out.push_back(s);
  }
}

}  // namespace

LetterBox letterBox(const Font& f) {
  const int em = unitsPerEm(f);
  // A face without H or I gets a box of common proportions.
  GlyphBounds ink{em / 10, 0, em / 2, em * 7 / 10};
  int advance = em * 6 / 10, stem = em / 12;
  if (const int h = glyphIndex(f, U'H'); h != 0) {
    if (std::optional<GlyphBounds> b = glyphBounds(f, h); b && b->X1 > b->X0 && b->Y1 > 0) {
      ink = {b->X0, 0, b->X1, b->Y1};
      advance = advanceUnits(f, h);
    }
  }
  if (const int i = glyphIndex(f, U'I'); i != 0) {
    if (std::optional<GlyphBounds> b = glyphBounds(f, i); b && b->X1 > b->X0) stem = b->X1 - b->X0;
  }
  stem = std::clamp(stem, 1, std::max(1, std::min(ink.X1 - ink.X0, ink.Y1) / 3));
  LetterBox box;
  box.Advance = advance;
  addRect(box.Outline, ink.X0, 0, ink.X1, ink.Y1, true);
  addRect(box.Outline, ink.X0 + stem, stem, ink.X1 - stem, ink.Y1 - stem, false);
  return box;
}

}  // namespace ostrevane::gfx
