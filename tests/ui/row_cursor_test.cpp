/*
 * Tests RowCursor, which hands out row tops between a top and a bottom, and drawMore, which draws
 * the "+ N MORE" count of rows left out. Row(h, rows) returns the current y and moves down by h
 * when the row fits under the bottom and within the row limit. Otherwise it returns nothing and
 * adds rows to LeftOut. Skip(h) moves the cursor down by a gap. Under Overflow::Stop the first
 * misfit ends the list, while under Overflow::Skip later rows are still tried.
 */
#include "ui/row_cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "test_support/draw_support.h"
#include "gfx/draw_log.h"
#include "ui/styles.h"

namespace ostrevane::ui {
namespace {

TEST(RowCursor, OverflowPolicies) {
  constexpr std::optional<double> none;
  // Stands for no limit on the number of rows.
  constexpr int kAll = std::numeric_limits<int>::max();
  // A row offered to the cursor, or (rows 0) a gap it moves down by.
  struct Step {
    double h;
    int rows = 1;
    std::optional<double> wantTop = std::nullopt;
  };
  struct Case {
    const char* name;
    Overflow overflow;
    double top, bottom;
    int maxRows;
    std::vector<Step> steps;
    int wantLeftOut;
    double wantY;
  };
  // A worked case, "a header left out counts for its rows": 40 fits at 0, then 40 + 70 = 110
  // exceeds 100, so its 5 rows are left out. Next, 42 fits at 40, and 82 + 42 misfits, which gives
  // 6 left out and Y 82. A second, "a limit and the bottom together": the third row fits at 30 but
  // fills the limit of 2, so the fourth is left out despite the room.
  const Case cases[] = {
      {"rows that end exactly at the bottom fit", Overflow::Stop, 10, 110, kAll,
       {{25, 1, 10}, {25, 1, 35}, {25, 1, 60}, {25, 1, 85}}, 0, 110},
      {"stop: the first row that does not fit ends the list", Overflow::Stop, 0, 100, kAll,
       {{40, 1, 0}, {40, 1, 40}, {30, 1, none}, {10, 1, none}, {10, 1, none}}, 3, 80},
      {"skip: a later, lower row still fits", Overflow::Skip, 0, 100, kAll,
       {{40, 1, 0}, {40, 1, 40}, {30, 1, none}, {10, 1, 80}, {12, 1, none}}, 2, 90},
      {"a header left out counts for its rows", Overflow::Skip, 0, 100, kAll,
       {{40, 1, 0}, {70, 5, none}, {42, 1, 40}, {42, 1, none}}, 6, 82},
      {"stop counts every later group whole", Overflow::Stop, 0, 50, kAll,
       {{60, 3, none}, {10, 4, none}}, 7, 0},
      {"gaps move the cursor", Overflow::Stop, 0, 100, kAll,
       {{30, 1, 0}, {8, 0}, {30, 1, 38}, {8, 0}, {30, 1, none}}, 1, 76},
      {"a height that is not a number never fits", Overflow::Skip, 0, 100, kAll,
       {{std::nan(""), 1, none}, {20, 1, 0}}, 1, 20},
      {"at most three rows, however many fit", Overflow::Stop, 0, 1000, 3,
       {{20, 1, 0}, {20, 1, 20}, {20, 1, 40}, {20, 1, none}, {20, 1, none}}, 2, 60},
      {"a limit and the bottom together", Overflow::Skip, 0, 50, 2,
       {{30, 1, 0}, {30, 1, none}, {10, 1, 30}, {10, 1, none}}, 2, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowCursor rows(c.top, c.bottom, c.overflow, c.maxRows);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      if (s.rows == 0) {
        rows.Skip(s.h);
        continue;
      }
      // Each step gets its own index in the failure message, since one case offers several rows.
      EXPECT_EQ(rows.Row(s.h, s.rows), s.wantTop) << "step " << i;
    }
    EXPECT_EQ(rows.LeftOut(), c.wantLeftOut);
    EXPECT_EQ(rows.Y(), c.wantY);
  }
}

// A count of zero or less draws nothing and returns 0. Otherwise exactly one run is drawn at the
// given point and alignment, and its width is returned.
TEST(RowCursor, ClosingCount) {
  struct Case {
    const char* name;
    int leftOut;
    gfx::Align align;
    const char* want;  // nullptr: nothing drawn
  };
  const Case cases[] = {
      {"none left out", 0, gfx::Align::Left, nullptr},
      {"a negative count", -2, gfx::Align::Left, nullptr},
      {"one", 1, gfx::Align::Left, "+ 1 MORE"},
      {"fourteen, right-aligned", 14, gfx::Align::Right, "+ 14 MORE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoggedCanvas l(300, 100);
    const gfx::DrawLog& log = l.log;
    const double w = drawMore(l.c, kVRMoreSmall, c.leftOut, 250, 98, c.align);
    if (!c.want) {
      EXPECT_EQ(w, 0);
      EXPECT_TRUE(log.Texts.empty());
      continue;
    }
    ASSERT_EQ(log.Texts.size(), 1u);
    const gfx::TextRun& run = log.Texts[0];
    EXPECT_EQ(run.Text, c.want);
    EXPECT_EQ(run.Alignment, c.align);
    EXPECT_EQ(run.X, 250);
    EXPECT_EQ(run.Y, 98);
    EXPECT_EQ(run.Size, 15);
    EXPECT_EQ(run.Ink, gfx::ColorAccentDim);
    EXPECT_EQ(run.Tracking, 1.2);
    EXPECT_EQ(run.Width, w);
  }
}

// A list of twenty 40-unit rows in 260 units draws six, and the count sits where it stopped.
TEST(RowCursor, ListWithClosingCount) {
  LoggedCanvas l(760, 400);
  const gfx::DrawLog& log = l.log;
  // Uses the two-argument constructor, with the default overflow and row limit.
  RowCursor rows(100, 360);
  int drawn = 0;
  for (int i = 0; i < 20; ++i) {
    const std::optional<double> top = rows.Row(40);
    // The loop goes on rather than breaking, so every remaining row is offered and counted in
    // LeftOut.
    if (!top) continue;
    drawText(l.c, kVRRowName, "HOP", 24, *top + 29);
    ++drawn;
  }
  // Y() stays where the last fitting row ended, 100 + 6 * 40 = 340, so the count's baseline is at
  // 358.
  drawMore(l.c, kVRMore, rows.LeftOut(), 24, rows.Y() + 18);
  EXPECT_EQ(drawn, 6);
  ASSERT_EQ(log.Texts.size(), 7u);
  EXPECT_EQ(log.Texts[5].Y, 100 + 5 * 40 + 29);
  EXPECT_EQ(log.Texts[6].Text, "+ 14 MORE");
  EXPECT_EQ(log.Texts[6].Y, 340 + 18);
}

}  // namespace
}  // namespace ostrevane::ui
