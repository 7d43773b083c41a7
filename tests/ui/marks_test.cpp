/*
 * Checks the three drawing marks of ui/marks (the track bar, the label chip and the notice box) by
 * drawing each on a logged canvas and comparing the recorded fills and text runs against expected
 * rectangles, inks and baselines. The track test also reads back pixels. Every table case builds
 * its own canvas, so the shape and text logs of one case never carry into the next.
 */
#include "ui/marks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "test_support/draw_support.h"
#include "gfx/draw_log.h"
#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {
namespace {

// A logged canvas of a fixed 760 by 120 units; the pixel checks below multiply unit positions by
// 1.4 to reach image pixels.
struct Logged : LoggedCanvas {
  Logged() : LoggedCanvas(760, 120) {}
};

// The fraction is clamped before it sizes the fill: 0.25 of 200 gives 50, 1.7 gives the full 200,
// and both -0.5 and NaN give an empty 0-wide fill. The whole track is drawn first in the faded
// ink, then the filled part from the same left edge.
TEST(VRTrack, TrackAndClampedFill) {
  struct Case {
    const char* name;
    double fraction;
    double wantFilled;
  };
  const Case cases[] = {
      {"a quarter", 0.25, 50},
      {"over full", 1.7, 200},
      {"below empty", -0.5, 0},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logged l;
    vrTrack(l.c, {40, 31, 200, 2}, gfx::ColorBlue, 0.18, c.fraction);
    ASSERT_EQ(l.log.Shapes.size(), 2u);
    EXPECT_EQ(l.log.Shapes[0].Kind, gfx::ShapeKind::Fill);
    EXPECT_EQ(l.log.Shapes[0].Area, (gfx::Rect{40, 31, 200, 2}));
    EXPECT_EQ(l.log.Shapes[0].Ink, gfx::lerpA(gfx::ColorBlue, 0.18));
    EXPECT_EQ(l.log.Shapes[1].Kind, gfx::ShapeKind::Fill);
    EXPECT_EQ(l.log.Shapes[1].Area, (gfx::Rect{40, 31, c.wantFilled, 2}));
    EXPECT_EQ(l.log.Shapes[1].Ink, gfx::ColorBlue);
  }
  // Pixels: the full colour where filled, the faint track after it.
  Logged l;
  // Half of a 100-wide track fills to x 60. Unit 14 lies in the fill and shows the full accent,
  // unit 90 lies on the faint track, and unit 120 lies past the track's right end at 110, so
  // nothing is drawn there.
  vrTrack(l.c, {10, 10, 100, 8}, gfx::ColorAccent, 0.25, 0.5);
  EXPECT_EQ(pixelAt(l.c.Img, int(14 * 1.4), int(14 * 1.4)), gfx::ColorAccent);
  EXPECT_EQ(pixelAt(l.c.Img, int(90 * 1.4), int(14 * 1.4)).A, 63);
  EXPECT_EQ(pixelAt(l.c.Img, int(120 * 1.4), int(14 * 1.4)).A, 0);
}

// A chip is one fill as wide as the measured label plus a pad on each side, with the label drawn
// over it; the returned value is that width.
TEST(VRChip, FilledChipFromEitherEnd) {
  const gfx::Fonts& f = testFonts();
  struct Case {
    const char* name;
    ChipLook look;
    gfx::Align anchor;
    double x, top, baseline;
    const char* label;
  };
  const Case cases[] = {
      {"a mission's kind", {14, 1, 7, 22}, gfx::Align::Left, 24, 104, 120, "COURIER"},
      {"a new genus", {15, 1.2, 8, 26}, gfx::Align::Left, 24, 89, 108, "NEW"},
      {"a verdict from the right end", {18, 1.4, 11, 32}, gfx::Align::Right, 736, 68, 91, "FULL XP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logged l;
    const double m = l.c.Measure(f.HudM, c.label, c.look.Size, c.look.Tracking);
    // With a right anchor, x is the chip's right edge, so its left edge is x less the two pads and
    // the label; with a left anchor, x is the left edge.
    const double left = c.anchor == gfx::Align::Right ? c.x - 2 * c.look.Pad - m : c.x;
    EXPECT_DOUBLE_EQ(vrChip(l.c, c.label, gfx::ColorBlue, c.look, c.x, c.top, c.baseline, c.anchor),
                     m + 2 * c.look.Pad);
    ASSERT_EQ(l.log.Shapes.size(), 1u);
    EXPECT_EQ(l.log.Shapes[0].Kind, gfx::ShapeKind::Fill);
    EXPECT_EQ(l.log.Shapes[0].Area, (gfx::Rect{left, c.top, m + 2 * c.look.Pad, c.look.Height}));
    EXPECT_EQ(l.log.Shapes[0].Ink, gfx::ColorBlue);
    ASSERT_EQ(l.log.Texts.size(), 1u);
    EXPECT_TRUE(drawnAs(l.log.Texts[0], c.label, f.HudM, c.look.Size, gfx::ColorInk, c.look.Tracking,
                        left + c.look.Pad, c.baseline));
  }
}

TEST(VRNotice, TintedBoxWithEdgeAndShortenedText) {
  // Eighty wide letters are far wider than the 712-unit box, which forces the text to be
  // shortened.
  const std::string longText(80, 'W');
  struct Case {
    const char* name;
    std::string text;
    bool shortened;
  };
  const Case cases[] = {
      {"a short line", "JUMP TO HIP 4120  ·  IN 12 MIN", false},
      {"a line too long for the box", longText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logged l;
    const gfx::Rect box{24, 60, 712, 34};
    // Expected output: the box filled at 0.18 of the colour, a solid 4-unit edge down its left
    // side, and the text in the full colour at x 38 on baseline 84.
    vrNotice(l.c, box, gfx::ColorBlue, 0.18, 18, 84, c.text);
    ASSERT_EQ(l.log.Shapes.size(), 2u);
    EXPECT_EQ(l.log.Shapes[0].Area, box);
    EXPECT_EQ(l.log.Shapes[0].Ink, gfx::lerpA(gfx::ColorBlue, 0.18));
    EXPECT_EQ(l.log.Shapes[1].Area, (gfx::Rect{24, 60, 4, 34}));
    EXPECT_EQ(l.log.Shapes[1].Ink, gfx::ColorBlue);
    ASSERT_EQ(l.log.Texts.size(), 1u);
    const gfx::TextRun& run = l.log.Texts[0];
    EXPECT_TRUE(drawnAs(run, run.Text, testFonts().HudM, 18, gfx::ColorBlue, 1, 38, 84));
    if (c.shortened) {
      EXPECT_TRUE(run.Text.ends_with("...")) << run.Text;
      // Only the shortened text is checked: it must end in an ellipsis and measure at most 692
      // units at size 18.
      EXPECT_LE(l.c.Measure(testFonts().HudM, run.Text, 18), 692);
    } else {
      EXPECT_EQ(run.Text, c.text);
    }
  }
}

}  // namespace
}  // namespace ostrevane::ui
