/*
 * Tests font loading, face caching and glyph metrics against the built-in fonts from testFonts().
 * They cover which faces load and which fallbacks they chain to, and the errors parseFont and
 * loadFontsFrom give for damaged data. They check pair kerning in font units and in 1/64 pixels,
 * how face() keys and hints a sized face, and two cache limits: a face count past which the cache
 * empties, and a byte budget for glyph masks. Tests that count cache contents first call
 * forgetTestFaces, so faces made by earlier tests don't skew the counts.
 */
#include "gfx/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "test_support/draw_support.h"
#include "gfx/face.h"

extern const unsigned char ostrevane_font_cond_bold[];
extern const std::size_t ostrevane_font_cond_bold_size;

namespace ostrevane::gfx {
namespace {

// Every cached face of the built-in fonts, the fallbacks' included.
void forgetTestFaces() {
  // Forgetting the fallbacks' faces as well lets cachedFaceCount drop to zero, as the cache test
  // asserts.
  for (const FontPtr& font : testFonts().Owned) forgetFaces(font.get());
}

TEST(Fonts, BuiltInFacesLoad) {
  const Fonts& f = testFonts();
  ASSERT_NE(f.HudM, nullptr);
  // One font serves all three HUD sizes, so the three pointers are equal.
  EXPECT_EQ(f.HudS, f.HudM);
  EXPECT_EQ(f.HudB, f.HudM);
  ASSERT_NE(f.CondS, nullptr);
  ASSERT_NE(f.CondB, nullptr);
  EXPECT_NE(f.CondS, f.CondB);
  EXPECT_EQ(fontName(*f.HudM), "Electrolize");
  EXPECT_EQ(unitsPerEm(*f.CondB), 1000);
  EXPECT_NE(glyphIndex(*f.CondB, U'A'), 0);
  EXPECT_EQ(glyphIndex(*f.HudM, U'\u2026'), 0);  // the HUD face has no ellipsis
  EXPECT_NE(glyphIndex(*f.CondS, U'\u2026'), 0);
  // The fallbacks, for the letters the panel faces lack.
  ASSERT_TRUE(fallbackOf(*f.HudM) && fallbackOf(*f.CondS) && fallbackOf(*f.CondB));
  EXPECT_EQ(fontName(*fallbackOf(*f.HudM)), "Play");
  EXPECT_EQ(fontName(*fallbackOf(*f.CondS)), "Roboto Condensed SemiBold");
  EXPECT_EQ(fontName(*fallbackOf(*f.CondB)), "Roboto Condensed Bold");
  EXPECT_EQ(glyphIndex(*f.HudM, U'\u0416'), 0);  // Ж
  EXPECT_NE(glyphIndex(*fallbackOf(*f.HudM), U'\u0416'), 0);
  // The chain stops after one step: a fallback has no fallback of its own.
  EXPECT_EQ(fallbackOf(*fallbackOf(*f.CondB)), nullptr);
}

TEST(Fonts, UnreadableFontsAreErrors) {
  const std::span<const unsigned char> bold(ostrevane_font_cond_bold,
                                            ostrevane_font_cond_bold_size);
  std::vector<unsigned char> badVersion(bold.begin(), bold.end());
  // Changing the first byte breaks the version tag, and parseFont reports this the same way as
  // text that was never a font.
  badVersion[0] = 0x7F;
  std::vector<unsigned char> noHead(bold.begin(), bold.end());
  // Walks the table directory: the big-endian table count sits at bytes 4–5, and 16-byte records
  // start at byte 12, each beginning with its four-letter tag. Renaming "head" to "xead" leaves a
  // font without that table.
  for (std::size_t i = 12; i + 16 <= 12 + 16 * std::size_t(noHead[4] << 8 | noHead[5]); i += 16)
    if (std::string_view(reinterpret_cast<const char*>(&noHead[i]), 4) == "head") noHead[i] = 'x';
  const std::string garbage = "not a font at all, only words";
  struct Case {
    const char* name;
    std::span<const unsigned char> bytes;
    std::string error;
  };
  // A 40-byte prefix ends inside the directory, while 4000 bytes keep the directory but not every
  // table, and the first table found outside is GPOS.
  const Case cases[] = {
      {"empty", {}, "font F: the data is too short for a font"},
      {"garbage", {reinterpret_cast<const unsigned char*>(garbage.data()), garbage.size()},
       "font F: the data is not a TrueType or OpenType font"},
      {"directory cut off", bold.first(40), "font F: its table directory is cut off"},
      {"tables cut off", bold.first(4000), "font F: its table GPOS lies outside the data"},
      {"wrong version", badVersion, "font F: the data is not a TrueType or OpenType font"},
      {"no head table", noHead, "font F: it lacks a table every font needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::expected<FontPtr, std::string> font = parseFont(c.bytes, "F");
    ASSERT_FALSE(font.has_value());
    EXPECT_EQ(font.error(), c.error);
  }
  // The undamaged bytes parse, so each error above comes from the damage alone.
  EXPECT_TRUE(parseFont(bold, "F").has_value());

  // loadFontsFrom names the bad font by its own name rather than "F"; a short third font, or a
  // short second entry in the fallback list, names that font.
  std::expected<Fonts, std::string> fonts = loadFontsFrom(bold, bold, bold.first(40));
  ASSERT_FALSE(fonts.has_value());
  EXPECT_EQ(fonts.error(), "font Barlow Condensed Bold: its table directory is cut off");
  fonts = loadFontsFrom(bold, bold, bold, {bold, bold.first(40), bold});
  ASSERT_FALSE(fonts.has_value());
  EXPECT_EQ(fonts.error(), "font Roboto Condensed SemiBold: its table directory is cut off");
}

// Barlow kerns in GPOS; stb_truetype alone misses pairs whose left glyph an earlier lookup
// covers (", T"). Values in font units from the font files, at 100 px = 6.4/64 px a unit.
TEST(Fonts, PairKerning) {
  const Fonts& f = testFonts();
  struct Case {
    const char* name;
    const Font* font;
    char32_t left, right;
    int units;
    std::int32_t px64;
  };
  const Case cases[] = {
      {"semibold A V", f.CondS, U'A', U'V', -69, -442},
      {"semibold T o", f.CondS, U'T', U'o', -63, -403},
      {"semibold comma T, second lookup", f.CondS, U',', U'T', -51, -326},
      {"semibold period Y, second lookup", f.CondS, U'.', U'Y', -68, -435},
      {"semibold 7 comma, first lookup", f.CondS, U'7', U',', -49, -314},
      {"semibold A B, no pair", f.CondS, U'A', U'B', 0, 0},
      {"bold A V", f.CondB, U'A', U'V', -76, -486},
      {"bold comma T", f.CondB, U',', U'T', -54, -346},
      {"HUD face has no kerning", f.HudM, U'A', U'V', 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int l = glyphIndex(*c.font, c.left), r = glyphIndex(*c.font, c.right);
    EXPECT_EQ(kernUnits(*c.font, l, r), c.units);
    // Pixels in 1/64 are units × 100 × 64 / 1000, rounded: −69 gives −441.6, which becomes −442,
    // and −51 gives −326.4, which becomes −326.
    EXPECT_EQ(face(*c.font, 100).Kern(l, r), c.px64);
  }
}

TEST(Fonts, FaceKeyAndHinting) {
  const Font* font = testFonts().CondS;
  struct Case {
    const char* name;
    std::vector<double> sizes;  // requested in this order; all share one face
    int key;
    Hinting hinting;
  };
  // The key is the size in quarter pixels, rounded: 21.9, 22.0 and 22.1 all give 88, 10.125 gives
  // 40.5 and rounds up to 41, and 22.125 gives 89. Hinting is fixed by the first size asked for
  // under a key: full at or below 22 px, none above.
  const Case cases[] = {
      {"21.9 then 22.1", {21.9, 22.1}, 88, Hinting::Full},
      {"22.1 then 21.9", {22.1, 21.9}, 88, Hinting::None},
      {"22.0 is still hinted", {22.0}, 88, Hinting::Full},
      {"quarter pixels round half away from zero", {10.125, 10.2}, 41, Hinting::Full},
      {"above 22 unhinted", {22.125}, 89, Hinting::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forgetTestFaces();
    SizedFace* first = &face(*font, c.sizes[0]);
    for (double px : c.sizes) EXPECT_EQ(&face(*font, px), first);
    EXPECT_EQ(first->Key(), c.key);
    EXPECT_EQ(first->hinting(), c.hinting);
    // All sizes in a case land on one cached face.
    EXPECT_EQ(cachedFaceCount(), 1u);
  }
  forgetTestFaces();
  // The same size in two fonts must give two faces.
  EXPECT_NE(&face(*testFonts().CondS, 14), &face(*testFonts().CondB, 14));  // the font is in the key
}

TEST(Fonts, CacheDropsEverythingPast160Faces) {
  const Font& font = *testFonts().HudM;
  forgetTestFaces();
  ASSERT_EQ(cachedFaceCount(), 0u);
  // Sizes 1, 1.25, … 41 each fall on their own quarter-pixel key, so this makes 161 distinct
  // faces.
  for (int i = 0; i < 161; ++i) face(font, 1 + i * 0.25);
  EXPECT_EQ(cachedFaceCount(), 161u);  // the 161st is cached normally
  face(font, 1);                       // asking again makes nothing new
  EXPECT_EQ(cachedFaceCount(), 161u);
  // 200 px is a new key with 161 faces cached, so the cache empties before caching it.
  face(font, 200);                     // the 162nd closes all 161 first
  EXPECT_EQ(cachedFaceCount(), 1u);
  face(font, 1);
  // Size 1 was dropped with the rest, so asking again makes it anew.
  EXPECT_EQ(cachedFaceCount(), 2u);
}

// Masks of large glyphs at every sub-pixel offset pass the budget of all faces together:
// every face's masks are dropped, and a mask asked for again is made alike.
TEST(Fonts, GlyphMasksOfAllFacesStayWithinTheirBudget) {
  const Fonts& f = testFonts();
  forgetTestFaces();
  ASSERT_EQ(cachedMaskBytes(), 0u);
  SizedFace& small = face(*f.HudM, 16);
  const int a = small.Glyph(U'A'), w = small.Glyph(U'W');
  const Coverage first = small.Mask(a, 0);
  ASSERT_GT(first.Cells.size(), 0u);
  SizedFace& large = face(*f.CondB, 1200);
  std::size_t most = 0;
  bool dropped = false;
  // Tries the 64 sub-pixel offsets of one large glyph until the total mask bytes fall, which shows
  // the budget was hit and masks were dropped.
  for (int frac = 0; frac < 64 && !dropped; ++frac) {
    const std::size_t before = cachedMaskBytes();
    large.Mask(w, frac);
    dropped = cachedMaskBytes() < before;
    most = std::max(most, cachedMaskBytes());
  }
  EXPECT_TRUE(dropped) << "the masks never reached the budget: " << most << " bytes";
  EXPECT_LE(most, kMaxMaskBytes);
  const Coverage again = small.Mask(a, 0);
  // The small face's mask was dropped along with the large face's masks, and rebuilding it must
  // give the same cells and placement.
  EXPECT_EQ(again.Cells, first.Cells);
  EXPECT_EQ(std::tie(again.X, again.Y, again.W, again.H), std::tie(first.X, first.Y, first.W, first.H));
  forgetTestFaces();
  EXPECT_EQ(cachedMaskBytes(), 0u) << "faces that went still count their masks";
}

TEST(Fonts, HintedFacesUseWholePixelAdvancesAndKerning) {
  const Fonts& f = testFonts();
  forgetTestFaces();
  SizedFace& hinted = face(*f.CondS, 20);
  SizedFace& plain = face(*f.CondS, 30.5);
  int fractional = 0;
  // The 94 printable ASCII characters. The plain face takes glyph indices from the hinted face,
  // which works because both come from one font.
  for (char32_t r = U'!'; r <= U'~'; ++r) {
    const int g = hinted.Glyph(r);
    EXPECT_EQ(hinted.Advance(g) % 64, 0) << char(r);
    fractional += plain.Advance(g) % 64 != 0;
  }
  // More than 40 of the 94 unhinted advances must carry a fraction, so whole-pixel advances are
  // down to hinting and not to the font's values.
  EXPECT_GT(fractional, 40);
  const int a = hinted.Glyph(U'A'), v = hinted.Glyph(U'V');
  EXPECT_EQ(hinted.Advance(a), 576);  // 456 units = 583.68/64 px, rounded to 9 px
  EXPECT_EQ(hinted.Kern(a, v), -64);  // −69 units = −88.32/64 px, rounded to −1 px
  EXPECT_EQ(plain.Advance(a), 890);   // 456 · 30.5 · 64 / 1000 = 890.11
}

}  // namespace
}  // namespace ostrevane::gfx
