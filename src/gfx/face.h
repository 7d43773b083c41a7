#pragma once
// A font at one pixel size (a "sized face"): metrics in 1/64 pixel and glyph coverage masks,
// and the process-wide cache of sized faces.
//
// Hinting, as the panels mean it: a face with full hinting rounds every advance and every
// kerning adjustment to whole pixels; outlines are never changed.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/flat_map.h"
#include "gfx/geometry.h"
#include "gfx/letter_box.h"
#include "gfx/raster.h"

namespace ostrevane::gfx {

struct Font;

enum class Hinting { None, Full };

class SizedFace;

// The glyph of a sized face that stands for the plain box (letter_box.h).
inline constexpr int kBoxGlyph = -1;

// One letter as drawn: a glyph of the panel face, of its fallback when the panel face lacks
// the letter, or the panel face's box (kBoxGlyph) when neither has it, with its advance.
struct Letter {
  SizedFace* Face = nullptr;
  int Glyph = 0;
  std::int32_t Advance = 0;  // 1/64 pixel
};

class SizedFace {
 public:
  SizedFace(const Font& font, int key, Hinting hinting);
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;
  ~SizedFace();

  const Font& font() const { return font_; }
  int Key() const { return key_; }  // the pixel size times 4
  Hinting hinting() const { return hinting_; }

  int Glyph(char32_t r);  // 0 when the font has no glyph for r
  bool HasGlyph(char32_t r) {
    const Letter l = LetterOf(r);
    return l.Face == this && l.Glyph != kBoxGlyph;
  }
  // The letter r as drawn: from this face, else from the fallback font at the same size and
  // hinting, else the box. Found once per code point and kept in a table.
  Letter LetterOf(char32_t r) {
    const std::size_t page = r >> 8;
    if (page < letterPages_.size() && letterPages_[page]) {
      const Letter& l = (*letterPages_[page])[r & 0xFF];
      if (l.Face) return l;
    }
    return findLetter(r);
  }
  std::int32_t Advance(int glyph);          // 1/64 pixel; kBoxGlyph: the box's
  std::int32_t Kern(int left, int right);   // 1/64 pixel, added between the two

  // The glyph's coverage drawn with its origin frac64/64 pixel right of a whole pixel on the
  // baseline: cell (col, row) covers the pixel (X + col, Y + row) from that origin.
  const Coverage& Mask(int glyph, int frac64);

  // The bytes the face's masks, outlines and kerning pairs hold, its fallback's included.
  std::size_t Bytes() const;
  // Forgets every mask, its fallback's too (they are made again when asked for).
  void DropMasks();

 private:
  std::int32_t pixels64(int units) const;
  Letter findLetter(char32_t r);  // LetterOf when the table has no entry yet
  const std::vector<Polygon>& outline(int glyph);
  const LetterBox& box();
  SizedFace* fallback();  // made when first asked for; nullptr when the font has none

  const Font& font_;
  int key_;
  Hinting hinting_;
  std::int64_t ppem64_;  // pixels per em in 1/64 pixel
  int unitsPerEm_;
  bool kerned_;
  std::array<int, 128> asciiGlyphs_;  // -1 until looked up
  // The letters of the Basic Multilingual Plane asked for so far, in pages of 256 code points
  // made when first needed; an entry without a face is not looked up yet.
  using LetterPage = std::array<Letter, 256>;
  std::vector<std::unique_ptr<LetterPage>> letterPages_;
  std::unordered_map<int, std::vector<Polygon>> outlines_;
  std::deque<Coverage> masks_;                // in the order they were made
  FlatMap<const Coverage*> maskIndex_;        // by (glyph + 1)·64 + frac64: one of masks_
  std::size_t maskBytes_ = 0;                 // the cells of masks_
  FlatMap<std::int32_t> kerns_;               // by left·2^32 + right
  std::optional<LetterBox> box_;
  std::unique_ptr<SizedFace> fallback_;
};

// The kerning between two neighbouring letters: only between two glyphs of one face.
std::int32_t kerning(Letter left, Letter right);

// The sized face of font at px pixels, from the cache: the key is round(4·px) (half away
// from zero; px is capped to 0..4096), and a new face gets full hinting when px ≤ 22, so the
// first request for a key decides its hinting. Past 160 cached faces, every face is dropped
// before a new one is made; past kMaxMaskBytes of glyph masks in all faces together, every
// face's masks are.
SizedFace& face(const Font& font, double px);

// The most bytes of glyph masks that all sized faces together keep.
inline constexpr std::size_t kMaxMaskBytes = 24 * 1024 * 1024;
// The bytes of glyph masks that all sized faces hold now.
std::size_t cachedMaskBytes();
// How many times a face's masks were dropped so far: a caller that holds masks found earlier
// tells from it whether they are still there.
std::uint64_t maskDrops();

std::size_t cachedFaceCount();
// The bytes the cached faces hold (their masks, outlines and kerning pairs).
std::size_t cachedFaceBytes();
// Drops every cached face of font, and of the fonts that fall back to it (before the font
// goes away).
void forgetFaces(const Font* font);

}  // namespace ostrevane::gfx
