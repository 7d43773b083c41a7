/*
 * Checks the theme's drawing helpers against a draw log of shape and text runs, plus pixel probes
 * on the canvas image. Expected widths come from the canvas's own Measure, so the test hard-codes
 * no font metrics.
 */
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <limits>

#include "test_support/draw_support.h"
#include "gfx/draw_log.h"
#include "gfx/fonts.h"

namespace ostrevane::ui {
namespace {

// lerpA keeps R, G and B, scales only alpha by the factor, truncates, and clamps to 0..255. For an
// alpha of 255, 0.72 gives 183.6, kept as 183. The colour {1, 2, 3, 200} at factor 2 gives 400,
// held at 255. A negative or NaN factor gives 0.
TEST(Theme, LerpA) {
  struct Case {
    const char* name;
    gfx::Color c;
    double factor;
    int alpha;
  };
  const Case cases[] = {
      {"soft accent", gfx::ColorAccent, 0.72, 183},
      {"dim accent", gfx::ColorAccent, 0.46, 117},
      {"truncated, not rounded", gfx::ColorAccent, 0.6, 153},
      {"of a translucent colour", gfx::ColorAccentDim, 0.8, 93},
      {"faint", gfx::ColorBlue, 0.14, 35},
      {"clamped high", {1, 2, 3, 200}, 2, 255},
      {"clamped low", gfx::ColorAccent, -1, 0},
      {"not a number", gfx::ColorAccent, std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gfx::Color got = gfx::lerpA(c.c, c.factor);
    EXPECT_EQ(got, (gfx::Color{c.c.R, c.c.G, c.c.B, std::uint8_t(c.alpha)}));
  }
  // clampf sends NaN to the lower bound rather than passing it on.
  EXPECT_EQ(gfx::clampf(std::numeric_limits<double>::quiet_NaN(), 3, 9), 3);
  EXPECT_EQ(gfx::clampf(12, 3, 9), 9);
  EXPECT_EQ(gfx::clampf(-12, 3, 9), 3);
  EXPECT_EQ(gfx::clampf(4.5, 3, 9), 4.5);
}

// chip pads the label by 5 on each side, so it returns m + 10. The box is 16 high from the top.
// The label starts at x + 5 with its baseline 12 below the top: 4 + 5 = 9 and 6 + 12 = 18.
TEST(Theme, Chip) {
  const gfx::Fonts& f = testFonts();
  for (ChipStyle style : {ChipStyle::Filled, ChipStyle::Outlined}) {
    SCOPED_TRACE(style == ChipStyle::Filled ? "filled" : "outlined");
    gfx::DrawLog log;
    gfx::Canvas c = gfx::NewCanvas(&f, 100, 30, 1);
    c.Log = &log;
    // This uses the same font, size and tracking as chip, so m equals chip's own measurement.
    const double m = c.Measure(f.HudM, "LIVE", 10.5, 1);
    EXPECT_DOUBLE_EQ(chip(c, "LIVE", gfx::ColorBlue, style, 4, 6), m + 10);
    ASSERT_EQ(log.Shapes.size(), 1u);
    ASSERT_EQ(log.Texts.size(), 1u);
    EXPECT_EQ(log.Shapes[0].Area, (gfx::Rect{4, 6, m + 10, 16}));
    const gfx::TextRun& label = log.Texts[0];
    EXPECT_EQ(label.Text, "LIVE");
    EXPECT_EQ(label.X, 9);
    EXPECT_EQ(label.Y, 18);
    EXPECT_EQ(label.Size, 10.5);
    EXPECT_EQ(label.Tracking, 1);
    if (style == ChipStyle::Filled) {
      EXPECT_EQ(log.Shapes[0].Kind, gfx::ShapeKind::Fill);
      EXPECT_EQ(label.Ink, gfx::ColorInk);
      EXPECT_EQ(pixelAt(c.Img, 5, 7), gfx::ColorBlue);
    } else {
      EXPECT_EQ(log.Shapes[0].Kind, gfx::ShapeKind::Outline);
      EXPECT_EQ(label.Ink, gfx::ColorBlue);
      EXPECT_EQ(pixelAt(c.Img, 4, 12).A, 204);  // the frame at 80 % of the colour's alpha
      EXPECT_EQ(pixelAt(c.Img, 6, 8).A, 0);
    }
  }
}

TEST(Theme, TabHatchesOnlyWideFreeSpace) {
  const gfx::Fonts& f = testFonts();
  // The same fonts and the same last argument as the drawing canvas, so m and nw match what tab
  // measures.
  gfx::Canvas probe = gfx::NewCanvas(&f, 10, 10, 1.5);
  const double m = probe.Measure(f.HudM, "PANELS", 13, 1.6);
  const double nw = 12 + probe.Measure(f.HudM, "3 ON", 12, 0.8);
  struct Case {
    const char* name;
    const char* note;
    double w;
    bool hatched;
  };
  const Case cases[] = {
      {"free exactly 30", "3 ON", 34 + m + nw + 30, false},
      {"free just over 30", "3 ON", 34 + m + nw + 30.5, true},
      {"no note: free exactly 30", "", 34 + m + 30, false},
      {"no note, wide", "", 400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::DrawLog log;
    gfx::Canvas canvas = gfx::NewCanvas(&f, 500, 40, 1.5);
    canvas.Log = &log;
    EXPECT_EQ(tab(canvas, "PANELS", c.note, gfx::ColorAccent, 5, 3, c.w), 32);
    int hatches = 0;
    for (const gfx::ShapeRun& s : log.Shapes) {
      if (s.Kind != gfx::ShapeKind::Hatch) continue;
      ++hatches;
      const double free = c.w - 34 - m - (*c.note ? nw : 0);
      EXPECT_NEAR(s.Area.X, 5 + 34 + m, 1e-9);
      EXPECT_EQ(s.Area.Y, 8);
      EXPECT_NEAR(s.Area.W, std::min(60.0, free - 4), 1e-9);
      EXPECT_EQ(s.Area.H, 9);
      EXPECT_EQ(s.Ink.A, 102);
    }
    EXPECT_EQ(hatches, c.hatched ? 1 : 0);
    ASSERT_GE(log.Texts.size(), 1u);
    EXPECT_EQ(log.Texts[0].Ink, gfx::ColorInk);
    EXPECT_EQ(log.Texts.size(), *c.note ? 2u : 1u);
    // The rule is drawn last, at top + 21 across the whole width.
    const gfx::ShapeRun& rule = log.Shapes.back();
    EXPECT_EQ(rule.Kind, gfx::ShapeKind::HLine);
    EXPECT_EQ(rule.Area, (gfx::Rect{5, 24, c.w, 0}));
    EXPECT_EQ(rule.Ink.A, 140);
    if (c.hatched && *c.note) writePng(canvas.Img, "theme-tab");
  }
}

}  // namespace
}  // namespace ostrevane::ui
