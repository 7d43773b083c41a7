#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/utf.h"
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

// A text finds its letters' masks before it blends them; a later letter of the same text can
// pass the masks' budget and drop the masks found before it. The text still draws as its
// letters blended one by one, each as soon as its mask is found.
TEST(Text, LettersPastTheMaskBudgetMidTextDrawAlike) {
  const Font* font = testFonts().CondB;
  for (const FontPtr& f : testFonts().Owned) forgetFaces(f.get());
  constexpr double kSize = 1000, kTracking = 0.3;  // 19/64 px more after each letter
  const std::string text(60, 'W');  // each at another sub-pixel offset, 0.46 MB of mask each
  Canvas c = canvas(1100, 1100, 1);
  const std::uint64_t drops = maskDrops();
  c.Text(font, text, kOrange, Align::Left, kSize, 0, 900, kTracking);
  ASSERT_NE(maskDrops(), drops) << "the masks never passed their budget";
  Image want = Image::Transparent(c.Img.Width, c.Img.Height);
  SizedFace& fc = face(*font, kSize);
  std::int64_t pen64 = 0;
  for (char ch : text) {
    const int g = fc.Glyph(char32_t(ch));
    blendCoverage(want, fc.Mask(g, int(pen64 & 63)), int(pen64 >> 6), 900, kOrange);
    pen64 += fc.Advance(g) + std::int64_t(std::trunc(kTracking * 64));
  }
  EXPECT_EQ(c.Img.Pix, want.Pix);
  for (const FontPtr& f : testFonts().Owned) forgetFaces(f.get());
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

// Letters the panel face lacks come from its fallback at the same size and baseline, kerned
// only against letters of the same face; a letter that no face has is the box. At 20 px every
// advance and kerning step is a whole pixel, so a text must come out as its runs of one face
// drawn one after another, each with the font it comes from.
TEST(Text, LettersThePanelFaceLacks) {
  const Fonts& f = testFonts();
  struct Case {
    const char* name;
    const Font* font;
    const char* text;
    const char* from;  // each letter's source: p the panel face, f its fallback, b the box
    const char* hash;  // of the whole text drawn
  };
  const Case cases[] = {
      {"Cyrillic in the HUD face", f.HudM, "БАКТЕРИИ", "ffffffff", "c055f899724b0fd2"},
      {"Greek among figures, condensed bold", f.CondB, "ΩΜΕΓΑ 12", "pffffppp", "8e10a394482f35c0"},
      {"Latin Extended-A in the HUD face", f.HudM, "Łukasz Dvořák", "fpppppppppfpp", "d64ad56e34269b8f"},
      {"kerned inside the fallback, not across faces", f.CondS, "То ТA Tо", "ffpfpppf", "d0df4296745469b8"},
      {"mixed Latin and Cyrillic", f.CondS, "Bullaris Бактерия", "ppppppppp" "ffffffff", "d78a60e7ed16ffff"},
      {"a letter no face has", f.HudM, "A\u4E2DB", "pbp", "e9d4dd53f6fe96d1"},
      {"a letter no condensed face has", f.CondB, "\u4E2D", "b", "34b11a2ce0e647a1"},
  };
  constexpr double kPx = 20, kX = 4, kBaseline = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SizedFace& fc = face(*c.font, kPx);
    // The letters' sources, and the text cut into runs of one source.
    std::string from;
    std::vector<std::pair<char, std::string>> runs;
    for (std::string_view rest = c.text; !rest.empty();) {
      const base::Rune r = base::DecodeRune(rest);
      const Letter l = fc.LetterOf(r.value);
      const char source = l.Glyph == kBoxGlyph ? 'b' : l.Face == &fc ? 'p' : 'f';
      if (source == 'f') {
        EXPECT_EQ(&l.Face->font(), fallbackOf(*c.font));
      }
      EXPECT_NE(l.Glyph, 0);
      from += source;
      if (runs.empty() || runs.back().first != source) runs.push_back({source, ""});
      runs.back().second += rest.substr(0, r.size);
      rest.remove_prefix(r.size);
    }
    EXPECT_EQ(from, c.from);

    Canvas whole = canvas(200, 32, 1), pieces = canvas(200, 32, 1);
    const double w = whole.Text(c.font, c.text, kOrange, Align::Left, kPx, kX, kBaseline);
    double x = kX;
    for (const auto& [source, run] : runs) {
      const Font* font = source == 'f' ? fallbackOf(*c.font) : c.font;
      x += pieces.Text(font, run, kOrange, Align::Left, kPx, x, kBaseline);
    }
    EXPECT_DOUBLE_EQ(x - kX, w);
    EXPECT_EQ(whole.Img.Pix, pieces.Img.Pix);
    EXPECT_EQ(pictureHash(whole.Img), c.hash);
    writePng(whole.Img, std::string("text-fallback-") + c.name);
  }
}

// The box of a letter no face has is as wide as the face's capital H and covers H's ink, as
// a frame: its top and bottom edges run across where H is open, and it is empty where H has
// its bar.
TEST(Text, LetterNoFaceHasIsAPlainBox) {
  for (const Font* font : {testFonts().HudM, testFonts().CondS, testFonts().CondB}) {
    SCOPED_TRACE(fontName(*font));
    Canvas box = canvas(40, 32, 1), h = canvas(40, 32, 1);
    EXPECT_EQ(box.Text(font, "\U0001F680", kOrange, Align::Left, 20, 10, 24),
              h.Text(font, "H", kOrange, Align::Left, 20, 10, 24));
    EXPECT_EQ(inkColumns(box.Img), inkColumns(h.Img));
    const int middle = (inkColumns(h.Img).first + inkColumns(h.Img).second) / 2;
    std::vector<int> boxRows, hRows;  // the inked rows of the middle column
    for (int y = 0; y < 32; ++y) {
      if (pixelAt(box.Img, middle, y).A > 0) boxRows.push_back(y);
      if (pixelAt(h.Img, middle, y).A > 0) hRows.push_back(y);
    }
    ASSERT_FALSE(boxRows.empty());
    EXPECT_EQ(boxRows.back(), 23) << "the bottom edge sits on the baseline";
    EXPECT_EQ(boxRows.front(), 24 - 14) << "the top edge at the capitals' height, 0.7 em";
    ASSERT_FALSE(hRows.empty());
    for (int y : hRows) EXPECT_EQ(pixelAt(box.Img, middle, y).A, 0) << "H's bar at row " << y;
    writePng(box.Img, "text-box-" + fontName(*font));
  }
}

// Shortening measures the letters as drawn and cuts between them, wherever the cut falls.
TEST(Text, EllipsizeCutsMixedTextsBetweenLetters) {
  const Fonts& f = testFonts();
  Canvas c = canvas(100, 100, 1.4);
  const std::string name = "Bullaris \u0411\u0430\u043A\u0442\u0435\u0440\u0438\u044F \u2013 "
                           "\u043A\u0440\u0430\u0441\u043D\u044B\u0439";  // Бактерия – красный
  struct Case {
    const Font* font;
    double tracking;
    const char* ellipsis;
  };
  const Case cases[] = {{f.HudM, 0, "..."}, {f.HudM, 1.2, "..."}, {f.CondB, 0, "\u2026"},
                        {f.CondS, 1, "\u2026"}};
  for (const Case& cs : cases) {
    for (const double share : {0.3, 0.55, 0.8, 0.95}) {
      SCOPED_TRACE(fontName(*cs.font) + " tracking " + std::to_string(cs.tracking) + " share " +
                   std::to_string(share));
      const double max = c.Measure(cs.font, name, 13, cs.tracking) * share;
      const std::string got = c.Ellipsize(cs.font, name, 13, max, cs.tracking);
      ASSERT_TRUE(got.ends_with(cs.ellipsis)) << got;
      const std::string prefix = got.substr(0, got.size() - std::string_view(cs.ellipsis).size());
      ASSERT_TRUE(name.starts_with(prefix)) << got;
      ASSERT_LT(prefix.size(), name.size());
      EXPECT_NE(static_cast<unsigned char>(name[prefix.size()]) & 0xC0, 0x80) << "cut inside a letter";
      EXPECT_LE(c.Measure(cs.font, got, 13, cs.tracking), max);
      DrawLog log;
      c.Log = &log;
      EXPECT_LE(c.Text(cs.font, got, kOrange, Align::Left, 13, 0, 20, cs.tracking), max);
      c.Log = nullptr;
      // The longest prefix that fits: one more letter would not.
      const std::string_view rest = std::string_view(name).substr(prefix.size());
      const std::string longer = prefix + std::string(rest.substr(0, base::DecodeRune(rest).size));
      EXPECT_GT(c.Measure(cs.font, longer + cs.ellipsis, 13, cs.tracking), max);
    }
  }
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
