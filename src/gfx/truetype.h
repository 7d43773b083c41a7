#pragma once
// One parsed TrueType/OpenType font: glyph lookup, metrics, pair kerning and outlines, all
// in font units. The parsing itself (stb_truetype) stays inside truetype.cpp.

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrevane::gfx {

struct Font;

struct FontDeleter {
  void operator()(const Font* f) const;  // also drops the font's cached sized faces
};
using FontPtr = std::unique_ptr<const Font, FontDeleter>;

// Parses a font file; the bytes must outlive the font. name appears in errors. The letters
// the font lacks are drawn from fallback, when given (it must outlive the font).
[[nodiscard]] std::expected<FontPtr, std::string> parseFont(std::span<const unsigned char> bytes,
                                                            std::string name,
                                                            const Font* fallback = nullptr);

const std::string& fontName(const Font& f);
const Font* fallbackOf(const Font& f);  // nullptr when it has none
int unitsPerEm(const Font& f);
// The glyph for a code point; 0 (the missing-glyph box) when the font has none.
int glyphIndex(const Font& f, char32_t r);
int advanceUnits(const Font& f, int glyph);
// Pair kerning between neighbouring glyphs: GPOS pair adjustment of the 'kern' feature, or
// the 'kern' table in a font without GPOS.
int kernUnits(const Font& f, int left, int right);
bool hasKerning(const Font& f);  // false when kernUnits is 0 for every pair

// One piece of a glyph outline, font units with y up: a Move starts a contour; Quad and
// Cubic curves have controls (C1X, C1Y) and, for Cubic, (C2X, C2Y).
struct OutlineSegment {
  enum Kind { Move, Line, Quad, Cubic } kind = Move;
  float X = 0, Y = 0, C1X = 0, C1Y = 0, C2X = 0, C2Y = 0;
};
std::vector<OutlineSegment> glyphOutline(const Font& f, int glyph);

// The ink's bounding box of a glyph in font units; nothing for a glyph without ink.
struct GlyphBounds {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};
std::optional<GlyphBounds> glyphBounds(const Font& f, int glyph);

}  // namespace ostrevane::gfx
