/*
 * Tests the text helpers of ui/text_style on a small logging canvas. Each helper draws through the
 * canvas and returns the width it used, and the tests tie that width and the logged run to the
 * canvas's own measurement in the style's face, size and tracking. drawFitted shortens text with
 * an ellipsis to fit a room, drawBounded cuts an oversized figure while keeping its right edge,
 * and RightCluster lays texts leftwards from an edge, keeping track of where the last one began.
 */
#include "ui/text_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/draw_support.h"
#include "gfx/draw_log.h"
#include "ui/styles.h"

namespace ostrevane::ui {
namespace {

struct Logged : LoggedCanvas {
  // A 400 by 60 logging canvas: c is drawn on and log records each run.
  Logged() : LoggedCanvas(400, 60) {}
};

TEST(TextStyle, DrawsInItsFaceSizeInkAndTracking) {
  const gfx::Fonts& f = testFonts();
  struct Case {
    const char* name;
    TextStyle style;
    gfx::Align align;
    const gfx::Font* wantFace;
  };
  // Each typeface maps to one font: Hud to HudM, CondSemiBold to CondS and CondBold to CondB.
  const Case cases[] = {
      {"HUD face, tracked", {Typeface::Hud, 17, gfx::ColorAccentSoft, 1.2}, gfx::Align::Left, f.HudM},
      {"condensed SemiBold", {Typeface::CondSemiBold, 24, gfx::ColorCream, 0}, gfx::Align::Right, f.CondS},
      {"condensed Bold", {Typeface::CondBold, 34, gfx::ColorText, 0}, gfx::Align::Center, f.CondB},
      {"another colour", kVRLabel.In(gfx::ColorRed), gfx::Align::Left, f.HudM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logged l;
    // The text is drawn at x 100 on baseline 40; the checks below tie the returned width to the
    // log, to the canvas measurement and to measureText.
    const double w = drawText(l.c, c.style, "SOL 4.2 LY", 100, 40, c.align);
    ASSERT_EQ(l.log.Texts.size(), 1u);
    const gfx::TextRun& run = l.log.Texts[0];
    EXPECT_TRUE(drawnAs(run, "SOL 4.2 LY", c.wantFace, c.style.Size, c.style.Ink,
                        c.style.Tracking, 100, 40, c.align));
    EXPECT_EQ(run.Width, w);
    EXPECT_DOUBLE_EQ(w, l.c.Measure(c.wantFace, "SOL 4.2 LY", c.style.Size, c.style.Tracking));
    EXPECT_DOUBLE_EQ(measureText(l.c, c.style, "SOL 4.2 LY"), w);
  }
  EXPECT_EQ(kVRLabel.In(gfx::ColorRed), (TextStyle{Typeface::Hud, 17, gfx::ColorRed, 1.2}))
      << "In changes the colour only";
}

// Fitting measures in the style's face and size with its tracking, as the text is drawn.
TEST(TextStyle, FittedText) {
  const std::string name = "COL 285 SECTOR AB-C D12-34";
  Logged probe;
  const TextStyle bold = kVRTitle, hud = kVRHint;
  const double boldWidth = measureText(probe.c, bold, name);
  // The untracked HUD width is narrower than the tracked one, so a room of hudUntracked still
  // forces shortening.
  const double hudUntracked = probe.c.Measure(testFonts().HudM, name, hud.Size);
  const double hudTracked = measureText(probe.c, hud, name);
  struct Case {
    const char* name;
    TextStyle style;
    double max;
    std::string want;  // "" for no text; a trailing ellipsis means shortened to that
  };
  // Rooms of 0.6 of the full width force a shortened text. A room of 1 leaves an empty text,
  // though one run is still logged.
  const Case cases[] = {
      {"fits exactly", bold, boldWidth, name},
      {"shortened with the condensed ellipsis", bold, boldWidth * 0.6, "\u2026"},
      {"shortened with the HUD face's three dots", hud, hudUntracked * 0.6, "..."},
      {"tracking counts: fitting untracked is not enough", hud, hudUntracked, "..."},
      {"fits exactly with its tracking", hud, hudTracked, name},
      {"not even the ellipsis fits", bold, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logged l;
    // The text is drawn left-aligned at x 22 on baseline 46. The logged text must equal what
    // fitText returns for the same room.
    const double w = drawFitted(l.c, c.style, name, 22, 46, c.max);
    ASSERT_EQ(l.log.Texts.size(), 1u);
    const gfx::TextRun& run = l.log.Texts[0];
    EXPECT_EQ(run.Width, w);
    EXPECT_EQ(run.X, 22);
    EXPECT_EQ(run.Alignment, gfx::Align::Left);
    EXPECT_EQ(run.Text, fitText(l.c, c.style, name, c.max));
    EXPECT_EQ(run.Room, c.max) << "the log notes the room";
    EXPECT_LE(w, c.max);
    // Whole and empty results are compared directly; only shortened ones go on to the prefix
    // checks.
    if (c.want == name || c.want.empty()) {
      EXPECT_EQ(run.Text, c.want);
      continue;
    }
    ASSERT_TRUE(run.Text.ends_with(c.want)) << run.Text;
    // Removing the ellipsis leaves the kept prefix of the name.
    const std::string prefix = run.Text.substr(0, run.Text.size() - c.want.size());
    EXPECT_TRUE(name.starts_with(prefix)) << run.Text;
    EXPECT_LT(prefix.size(), name.size());
    // The longest prefix that fits: one more character would not.
    EXPECT_GT(measureText(l.c, c.style, name.substr(0, prefix.size() + 1) + c.want), c.max);
  }
}

// A figure is drawn whole while it fits its room; an absurd one is cut, tracking included,
// and still ends at x when right-aligned.
TEST(TextStyle, BoundedFigures) {
  struct Case {
    const char* name;
    TextStyle style;
    std::string figure;
    bool whole;
  };
  // The room is 300, so a figure of 400 nines and a tracked line of 300 nines are both far too
  // wide and must be cut.
  const Case cases[] = {
      {"a sane figure", kVRTitle, "4,433,370", true},
      {"an absurd figure", kVRTitle, std::string(400, '9'), false},
      {"an absurd tracked line", kVRLabel, "FUEL " + std::string(300, '9') + ".0 T", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logged r;
    // The figure is right-aligned at x 390, and the run must still end there when it is cut.
    const double w = drawBounded(r.c, c.style, c.figure, 390, 46, 300, gfx::Align::Right);
    ASSERT_EQ(r.log.Texts.size(), 1u);
    const gfx::TextRun& run = r.log.Texts[0];
    EXPECT_EQ(run.Alignment, gfx::Align::Right);
    EXPECT_EQ(run.X, 390);
    EXPECT_LE(w, 300);
    EXPECT_EQ(run.Text == c.figure, c.whole) << run.Text;
    if (!c.whole) {
      EXPECT_GT(w, 200) << "cut no more than it must";
    }
  }
}

TEST(RightCluster, SetsTextsLeftwardsFromTheEdge) {
  const TextStyle figure = kVRRowName, tag = kVRTag;
  struct Piece {
    TextStyle style;
    std::string text;
    double baseline;
  };
  struct Case {
    const char* name;
    double gap;
    std::vector<Piece> pieces;
  };
  // Gaps go only between drawn texts. In the third case the empty tag adds neither width nor gap,
  // so G5 ends 14 left of where "12 / 40" starts.
  const Case cases[] = {
      {"one figure", 16, {{figure, "1,204", 24}}},
      {"figure and tag", 16, {{figure, "1,204", 24}, {tag, "HOLD 12", 22}}},
      {"an empty tag takes no room", 14,
       {{figure, "12 / 40", 26}, {tag, "", 24}, {tag, "G5", 24}}},
      {"nothing at all", 16, {{tag, "", 22}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logged l;
    // The cluster starts at the right edge, 736. Each Add is expected to draw right-aligned and to
    // move the left edge by its width and a gap.
    RightCluster cluster(l.c, 736, c.gap);
    double wantEnd = 736;
    std::vector<double> wantEnds;
    for (const Piece& p : c.pieces) {
      const double w = cluster.Add(p.style, p.text, p.baseline);
      if (p.text.empty()) {
        EXPECT_EQ(w, 0);
        continue;
      }
      EXPECT_DOUBLE_EQ(w, measureText(l.c, p.style, p.text));
      // The first text ends at the edge, and each later one ends a gap left of the previous start.
      // With gap 16, "HOLD 12" ends at 736 − w("1,204") − 16.
      wantEnds.push_back(wantEnds.empty() ? wantEnd : wantEnd - c.gap);
      wantEnd = wantEnds.back() - w;
    }
    ASSERT_EQ(l.log.Texts.size(), wantEnds.size()) << "empty texts are not drawn";
    std::size_t i = 0;
    for (const Piece& p : c.pieces) {
      if (p.text.empty()) continue;
      const gfx::TextRun& run = l.log.Texts[i];
      EXPECT_EQ(run.Text, p.text);
      EXPECT_EQ(run.Alignment, gfx::Align::Right);
      EXPECT_DOUBLE_EQ(run.X, wantEnds[i]);
      EXPECT_EQ(run.Y, p.baseline);
      EXPECT_EQ(run.Ink, p.style.Ink);
      ++i;
    }
    EXPECT_DOUBLE_EQ(cluster.Left(), wantEnd);
    // With nothing drawn, as in the last case, Left() stays 736 and Room(24, 20) is 692.
    EXPECT_DOUBLE_EQ(cluster.Room(24, 20), wantEnd - 20 - 24);
  }
}

}  // namespace
}  // namespace ostrevane::ui
