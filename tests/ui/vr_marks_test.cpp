/*
 * Checks the VR marks by drawing each one on a fresh logged canvas and comparing the recorded
 * shapes and text runs, in drawing order, with values derived from the arguments. Pixel probes
 * multiply drawing coordinates by 1.4 to reach device pixels.
 */
#include "ui/vr_marks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "draw_support.h"
#include "ui/draw_log.h"
#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {
namespace {

// Each case gets its own canvas and log, so the shape and text counts start at zero.
struct Logged : LoggedCanvas {
  Logged() : LoggedCanvas(760, 120) {}
};

// vrTrack draws the whole track faintly, then a full-colour fill from the left. The fill's width
// is the fraction, held to 0..1, times the track width. So 0.25 of 200 gives 50, 1.7 fills all
// 200, and a negative or NaN fraction gives a zero-wide fill.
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
    vrTrack(l.c, {40, 31, 200, 2}, ColorBlue, 0.18, c.fraction);
    ASSERT_EQ(l.log.Shapes.size(), 2u);
    EXPECT_EQ(l.log.Shapes[0].Kind, ShapeKind::Fill);
    EXPECT_EQ(l.log.Shapes[0].Area, (Rect{40, 31, 200, 2}));
    EXPECT_EQ(l.log.Shapes[0].Ink, lerpA(ColorBlue, 0.18));
    EXPECT_EQ(l.log.Shapes[1].Kind, ShapeKind::Fill);
    EXPECT_EQ(l.log.Shapes[1].Area, (Rect{40, 31, c.wantFilled, 2}));
    EXPECT_EQ(l.log.Shapes[1].Ink, ColorBlue);
  }
  // Pixels: the full colour where filled, the faint track after it.
  Logged l;
  // The track is filled to 50 of 100. So x = 14 is full colour, x = 90 shows only the
  // quarter-alpha track (63), and x = 120 lies past the track.
  vrTrack(l.c, {10, 10, 100, 8}, ColorAccent, 0.25, 0.5);
  EXPECT_EQ(pixelAt(l.c.Img, int(14 * 1.4), int(14 * 1.4)), ColorAccent);
  EXPECT_EQ(pixelAt(l.c.Img, int(90 * 1.4), int(14 * 1.4)).A, 63);
  EXPECT_EQ(pixelAt(l.c.Img, int(120 * 1.4), int(14 * 1.4)).A, 0);
}

// The width is the measured label plus two pads. Anchored right, x is the right edge, so the left
// edge is x minus the width. The label always starts one pad in from the left, in ColorInk.
TEST(VRChip, FilledChipFromEitherEnd) {
  const Fonts& f = testFonts();
  struct Case {
    const char* name;
    ChipLook look;
    Align anchor;
    double x, top, baseline;
    const char* label;
  };
  const Case cases[] = {
      {"a mission's kind", {14, 1, 7, 22}, Align::Left, 24, 104, 120, "COURIER"},
      {"a new genus", {15, 1.2, 8, 26}, Align::Left, 24, 89, 108, "NEW"},
      {"a verdict from the right end", {18, 1.4, 11, 32}, Align::Right, 736, 68, 91, "FULL XP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logged l;
    const double m = l.c.Measure(f.HudM, c.label, c.look.Size, c.look.Tracking);
    const double left = c.anchor == Align::Right ? c.x - 2 * c.look.Pad - m : c.x;
    EXPECT_DOUBLE_EQ(vrChip(l.c, c.label, ColorBlue, c.look, c.x, c.top, c.baseline, c.anchor),
                     m + 2 * c.look.Pad);
    ASSERT_EQ(l.log.Shapes.size(), 1u);
    EXPECT_EQ(l.log.Shapes[0].Kind, ShapeKind::Fill);
    EXPECT_EQ(l.log.Shapes[0].Area, (Rect{left, c.top, m + 2 * c.look.Pad, c.look.Height}));
    EXPECT_EQ(l.log.Shapes[0].Ink, ColorBlue);
    ASSERT_EQ(l.log.Texts.size(), 1u);
    EXPECT_TRUE(drawnAs(l.log.Texts[0], c.label, f.HudM, c.look.Size, ColorInk, c.look.Tracking,
                        left + c.look.Pad, c.baseline));
  }
}

// vrNotice draws the tinted box, then a 4-wide full-colour edge on its left. The text follows 14
// in from the box, in full colour. Text that is too wide is cut to end in "..." and must fit
// within 692, which is 20 less than the box's width.
TEST(VRNotice, TintedBoxWithEdgeAndShortenedText) {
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
    const Rect box{24, 60, 712, 34};
    vrNotice(l.c, box, ColorBlue, 0.18, 18, 84, c.text);
    ASSERT_EQ(l.log.Shapes.size(), 2u);
    EXPECT_EQ(l.log.Shapes[0].Area, box);
    EXPECT_EQ(l.log.Shapes[0].Ink, lerpA(ColorBlue, 0.18));
    EXPECT_EQ(l.log.Shapes[1].Area, (Rect{24, 60, 4, 34}));
    EXPECT_EQ(l.log.Shapes[1].Ink, ColorBlue);
    ASSERT_EQ(l.log.Texts.size(), 1u);
    const TextRun& run = l.log.Texts[0];
    EXPECT_TRUE(drawnAs(run, run.Text, testFonts().HudM, 18, ColorBlue, 1, 38, 84));
    if (c.shortened) {
      EXPECT_TRUE(run.Text.ends_with("...")) << run.Text;
      EXPECT_LE(l.c.Measure(testFonts().HudM, run.Text, 18), 692);
    } else {
      EXPECT_EQ(run.Text, c.text);
    }
  }
}

}  // namespace
}  // namespace ostrevane::ui
