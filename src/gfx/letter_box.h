#pragma once
// The plain box drawn for a letter that neither a panel face nor its fallback has, in place of
// a face's own missing-glyph picture: as wide as the face's capital H (its advance), a frame
// over H's ink from the baseline to its top, its sides as thick as the stem of the face's I.

#include <vector>

#include "gfx/truetype.h"

namespace ostrevane::gfx {

struct LetterBox {
  int Advance = 0;                       // font units
  std::vector<OutlineSegment> Outline;   // font units, y up: the frame's outer and inner edge
};

LetterBox letterBox(const Font& f);

}  // namespace ostrevane::gfx
