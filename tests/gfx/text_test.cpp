#include <gtest/gtest.h>

#include <cmath>

#include "test_support/draw_support.h"
#include "gfx/canvas.h"
#include "gfx/draw_log.h"
#include "gfx/face.h"
#include "gfx/palette.h"

namespace ostrevane::gfx {
namespace {

constexpr Color kOrange{255, 113, 0, 255};

Canvas canvas(double w, double h, double s) { return NewCanvas(&testFonts(), w, h, s); }

// The columns [first, last] that hold any ink; {-1, -1} when none does.
std::pair<int, int> inkColumns(const Image& img) {
  int first = -1, last = -1;
  for (int x = 0; x < img.Width; ++x) {
    for (int y = 0; y < img.Height; ++y) {
      if (pixelAt(img, x, y).A == 0) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  }
  return {first, last};
}

// Widths at 100 px (S = 1), from the fonts' advances and kerning in font units:
// SemiBold A 456, B 462, V 471, A–V −69; Electrolize A 703, V 604; 6.4/64 px a unit.
TEST(Text, Measure) {
  const Fonts& f = testFonts();
  struct Case {
    const char* name;
    const Font* font;
    const char* text;
    double size, s, tracking;
    double want;
  };
  const Case cases[] = {
      {"one character", f.CondS, "A", 100, 1, 0, 2918 / 64.0},
      {"tracking adds nothing to one character", f.CondS, "A", 100, 1, 1, 2918 / 64.0},
      {"tracking between two", f.CondS, "AB", 100, 1, 1, (2918 + 2957) / 64.0 + 1},
      {"kerned without tracking", f.CondS, "AV", 100, 1, 0, (2918 + 3014 - 442) / 64.0},
      {"tracking leaves out kerning", f.CondS, "AV", 100, 1, 1, (2918 + 3014) / 64.0 + 1},
      {"tracking in units at any scale", f.CondS, "AVA", 50, 2, 1.5,
       (2918 + 3014 + 2918) / 64.0 / 2 + 3},
      {"HUD face", f.HudM, "AV", 100, 1, 0, (4499 + 3866) / 64.0},
      {"hinted face", f.CondS, "AV", 20, 1, 0, 17},
      {"code points, not bytes", f.CondS, "\u00C5\u00C5", 100, 1, 2, (2 * 2918) / 64.0 + 2},
      {"empty", f.CondS, "", 100, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv = canvas(10, 10, c.s);
    EXPECT_DOUBLE_EQ(cv.Measure(c.font, c.text, c.size, c.tracking), c.want);
  }
}

TEST(Text, GlyphsAreFilledOutlines) {
  // Barlow Bold "I" spans 44..185 × 0..700 units: at 40 px from x = 10, columns 11.76 to
  // 17.4 and 28 rows above the baseline, with corners rounded by 7 units (0.28 px).
  Canvas c = canvas(40, 60, 1);
  c.Text(testFonts().CondB, "I", kOrange, Align::Left, 40, 10, 50);
  for (int y = 22; y < 50; ++y) {
    const int from = y == 22 || y == 49 ? 13 : 12;
    for (int x = from; x < 17; ++x) ASSERT_EQ(pixelAt(c.Img, x, y), kOrange) << x << "," << y;
  }
  EXPECT_NEAR(pixelAt(c.Img, 11, 30).A, 61, 1);  // a quarter of the column
  EXPECT_NEAR(pixelAt(c.Img, 17, 30).A, 102, 1);
  EXPECT_EQ(pixelAt(c.Img, 18, 30).A, 0);
  EXPECT_EQ(pixelAt(c.Img, 14, 21).A, 0);
  EXPECT_EQ(pixelAt(c.Img, 14, 50).A, 0);
  writePng(c.Img, "text-glyph-I");
}

TEST(Text, ReturnsItsMeasureAndDrawsNothingForNoText) {
  DrawLog log;
  Canvas c = canvas(200, 40, 1.4);
  c.Log = &log;
  const Font* hud = testFonts().HudM;
  EXPECT_EQ(c.Text(hud, "", kOrange, Align::Left, 14, 10, 20), 0);
  for (std::uint8_t b : c.Img.Pix) ASSERT_EQ(b, 0);
  const double w = c.Text(hud, "SOL 4.2 LY", kOrange, Align::Left, 14, 10, 20, 1.2);
  EXPECT_DOUBLE_EQ(w, c.Measure(hud, "SOL 4.2 LY", 14, 1.2));
  ASSERT_EQ(log.Texts.size(), 2u);
  const TextRun& run = log.Texts[1];
  EXPECT_EQ(run.Face, hud);
  EXPECT_EQ(run.Text, "SOL 4.2 LY");
  EXPECT_EQ(run.Size, 14);
  EXPECT_EQ(run.Ink, kOrange);
  EXPECT_EQ(run.Alignment, Align::Left);
  EXPECT_EQ(run.X, 10);
  EXPECT_EQ(run.Y, 20);
  EXPECT_EQ(run.Tracking, 1.2);
  EXPECT_EQ(run.Width, w);
}

TEST(Text, AlignmentPlacesTheEnds) {
  const Font* font = testFonts().CondB;
  Canvas right = canvas(120, 30, 1);
  const double w = right.Text(font, "TEXT", kOrange, Align::Right, 20, 100, 25);
  auto [first, last] = inkColumns(right.Img);
  EXPECT_LE(last, 99);  // the text ends at x
  EXPECT_GE(last, 97);
  EXPECT_NEAR(first, 100 - w, 2);
  Canvas centre = canvas(120, 30, 1);
  centre.Text(font, "TEXT", kOrange, Align::Center, 20, 60, 25);
  auto [cFirst, cLast] = inkColumns(centre.Img);
  EXPECT_NEAR((cFirst + cLast + 1) / 2.0, 60, 1.5);
}

// With a hinted face every advance and kerning step is a whole pixel, so a text must equal
// its characters drawn one by one at those steps: 20 px SemiBold A = 9 px, A–V = −1 px.
TEST(Text, PenAdvancesByKerningOrTracking) {
  const Font* font = testFonts().CondS;
  Canvas kerned = canvas(60, 30, 1), pieces = canvas(60, 30, 1);
  kerned.Text(font, "AV", kOrange, Align::Left, 20, 10, 25);
  pieces.Text(font, "A", kOrange, Align::Left, 20, 10, 25);
  pieces.Text(font, "V", kOrange, Align::Left, 20, 18, 25);
  EXPECT_EQ(kerned.Img.Pix, pieces.Img.Pix);

  Canvas tracked = canvas(60, 30, 1), spaced = canvas(60, 30, 1);
  tracked.Text(font, "AV", kOrange, Align::Left, 20, 10, 25, 2);  // unkerned, +2 px
  spaced.Text(font, "A", kOrange, Align::Left, 20, 10, 25);
  spaced.Text(font, "V", kOrange, Align::Left, 20, 21, 25);
  EXPECT_EQ(tracked.Img.Pix, spaced.Img.Pix);
}

// Panels hash their pixels: a text must come out the same whether its glyphs were cached.
TEST(Text, CachedAndFreshGlyphsDrawAlike) {
  const Font* font = testFonts().HudM;
  auto draw = [&] {
    Canvas c = canvas(200, 30, 1.4);
    c.Text(font, "EXOBIOLOGY 3/4 \u00B7 19.6 MCR", kOrange, Align::Left, 17.3, 3.3, 20, 0.7);
    return c.Img.Pix;
  };
  forgetFaces(font);
  const PixelBytes fresh = draw();
  EXPECT_EQ(draw(), fresh);
  forgetFaces(font);
  EXPECT_EQ(draw(), fresh);
}

TEST(Text, PositionsThatAreNotNumbersDrawNothing) {
  Canvas c = canvas(100, 30, 1);
  const double w = c.Text(testFonts().HudM, "NAN", kOrange, Align::Left, 12, std::nan(""), 20);
  c.Text(testFonts().HudM, "INF", kOrange, Align::Right, 12, 50, INFINITY);
  EXPECT_DOUBLE_EQ(w, c.Measure(testFonts().HudM, "NAN", 12));
  for (std::uint8_t b : c.Img.Pix) ASSERT_EQ(b, 0);
}

TEST(Text, Ellipsize) {
  const Fonts& f = testFonts();
  Canvas c = canvas(100, 100, 1.4);
  const std::string name = "COL 285 SECTOR AB-C D4-5";
  struct Case {
    const char* name;
    const Font* font;
    double tracking;
    double max;  // as a share of the whole text's untracked width
    std::string ellipsis;
  };
  const Case cases[] = {
      {"HUD face ends in three dots", f.HudM, 0, 0.6, "..."},
      {"condensed face ends in an ellipsis", f.CondB, 0, 0.6, "\u2026"},
      {"condensed semibold, a little shorter", f.CondS, 0, 0.97, "\u2026"},
      {"tracking counts: a text that fits untracked is cut", f.HudM, 1.2, 1.0, "..."},
      {"tracked condensed face", f.CondB, 1, 0.6, "\u2026"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const double max = c.Measure(cs.font, name, 13) * cs.max;
    const std::string got = c.Ellipsize(cs.font, name, 13, max, cs.tracking);
    ASSERT_TRUE(got.ends_with(cs.ellipsis)) << got;
    const std::string prefix = got.substr(0, got.size() - cs.ellipsis.size());
    ASSERT_TRUE(name.starts_with(prefix)) << got;
    ASSERT_LT(prefix.size(), name.size());
    EXPECT_LE(c.Measure(cs.font, got, 13, cs.tracking), max);
    // The longest prefix that fits: one more character would not.
    EXPECT_GT(c.Measure(cs.font, name.substr(0, prefix.size() + 1) + cs.ellipsis, 13, cs.tracking),
              max);
  }
  EXPECT_EQ(c.Ellipsize(f.HudM, name, 13, c.Measure(f.HudM, name, 13, 1.2), 1.2), name);
  EXPECT_EQ(c.Ellipsize(f.HudM, name, 13, c.Measure(f.HudM, name, 13)), name);  // fits
  EXPECT_EQ(c.Ellipsize(f.CondB, "\u00C5\u00C5\u00C5", 13, c.Measure(f.CondB, "\u00C5\u2026", 13)),
            "\u00C5\u2026");  // cut between code points
  EXPECT_EQ(c.Ellipsize(f.HudM, "COL", 13, c.Measure(f.HudM, "...", 13) - 0.01), "");
  EXPECT_EQ(c.Ellipsize(f.HudM, "COL", 13, c.Measure(f.HudM, "...", 13)), "...");
}

TEST(Text, SampleSheet) {
  const Fonts& f = testFonts();
  Canvas c = canvas(420, 200, 1.4);
  c.Fill({0, 0, 420, 200}, ColorBackground);
  c.Text(f.CondB, "SHINRARTA DEZHRA", ColorText, Align::Left, 30, 12, 36);
  c.Text(f.HudM, "ARRIVAL 1,204 LS \u00B7 SCOOPABLE", ColorAccentSoft, Align::Left, 13, 12, 56,
         1.2);
  c.Text(f.CondS, "AV To ,T .Y 7, \u2026 42.7 MCR", ColorCream, Align::Left, 18, 12, 80);
  c.Text(f.HudM, "RIGHT", ColorBlue, Align::Right, 12, 408, 80, 1.6);
  c.Text(f.HudM, c.Ellipsize(f.HudM, "A VERY LONG SYSTEM NAME INDEED", 12, 150), ColorRed,
         Align::Left, 12, 12, 100);
  c.Text(f.CondB, c.Ellipsize(f.CondB, "A VERY LONG SYSTEM NAME INDEED", 16, 150), ColorRed,
         Align::Left, 16, 200, 100);
  c.Text(f.HudM, "small 9 px hinted text 0123456789", ColorText, Align::Left, 9 / 1.4, 12, 118);
  for (int i = 0; i < 6; ++i)
    c.Text(f.CondS, "12.5", ColorText, Align::Left, 10 + i * 3, 12 + i * 60, 150);
  writePng(c.Img, "text-sample");
  EXPECT_GT(c.Measure(f.CondB, "SHINRARTA DEZHRA", 30), 100);
}

}  // namespace
}  // namespace ostrevane::gfx
