/*
 * Checks the engineering planner's layout, hit areas and drawn text against sizes worked out by
 * hand. Most tests build a state with gameState, make a view with plannerView, and call paint,
 * which returns the picture with its hit lists, a log of every text and shape drawn, and the view
 * as written back. The PlannerRow and PlannerPinned tests call engRow and engPinned directly on a
 * LoggedCanvas. They check results by exact equality of doubles, so each expected value repeats
 * the drawing code's own arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ed/engsearch.h"
#include "base/unicase.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "gfx/palette.h"
#include "test_support/draw_support.h"
#include "ui/control.h"
#include "ui/control_fixture.h"
#include "ui/planner.h"

namespace ostrevane::ui {
namespace {

using namespace gfx;

// Returns pointers into hits.Eng, in the order the hits were added, for each hit whose Act equals
// act. The pointers are valid only while hits is alive and unchanged.
std::vector<const EngHit*> hitsOf(const Hits& hits, int act) {
  std::vector<const EngHit*> out;
  for (const EngHit& h : hits.Eng)
    if (h.Act == act) out.push_back(&h);
  return out;
}

// True when some Fill in the log has exactly this area and ink. A rect that is off by any
// fraction, or the right area drawn in another ink, does not count.
bool filled(const DrawLog& log, Rect area, Color ink) {
  return std::ranges::any_of(log.Shapes, [&](const ShapeRun& s) {
    return s.Kind == ShapeKind::Fill && s.Area == area && s.Ink == ink;
  });
}

TEST(Planner, SideBySideFrom960UnitsWide) {
  // Each case gives a width and the expected group-list rect and pinned-area origin. At 960 the
  // pinned area sits beside the lists at x 453. At 959 the lists take half of the 690-unit body
  // (345 high), and the pinned area starts 18 below them, at y 455.
  struct Case {
    double W;
    Rect groups;
    double pinnedX, pinnedY;
  };
  // H 800: the body is 800 − 92 − 18 = 690 high; the list starts at 92 + 29 + 26 + 32 = 179.
  const Case cases[] = {
      {960, {18, 179, 150, 92 + 690 - 179.0}, 36 + 417, 92},
      {959, {18, 179, 332, 92 + 345 - 179.0}, 18, 92 + 345 + 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.W);
    const auto s = gameState();
    ControlView v = plannerView(s.get());
    v.W = c.W;
    v.H = 800;
    const Painted d = paint(v);
    EXPECT_EQ(d.pic.Hits.Eng.EngGroups, c.groups);
    const auto pinned = runOf(d.log, "PINNED");
    ASSERT_TRUE(pinned);
    // The PINNED tab's text is expected 9 right of and 14 below the pinned area's corner.
    EXPECT_EQ(pinned->X, c.pinnedX + 9);
    EXPECT_EQ(pinned->Y, c.pinnedY + 14);
    // Nothing of the normal mode: no panel rows, no picker.
    EXPECT_TRUE(d.pic.Hits.Checks.empty());
    EXPECT_TRUE(d.pic.Hits.Names.empty());
    EXPECT_EQ(d.pic.Hits.Stop, Rect{});
    EXPECT_TRUE(runsOf(d.log, "PANELS").empty());
  }
}

// Each degenerate view, with and without a search query, must paint without failing. Checked: the
// scroll written back is not negative, and the pixel buffer holds exactly four values per pixel of
// the image.
TEST(Planner, SafeForAnyView) {
  struct Case {
    const char* name;
    double W, H, scale;
    std::int64_t scroll;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"tiny", 40, 30, 1, 5},
      {"no body at all", 1200, 92, 1, 5},
      {"huge", 1e300, 1e300, 1, std::numeric_limits<std::int64_t>::max()},
      {"not a number", std::nan(""), std::nan(""), std::nan(""), -5},
      {"infinite", inf, inf, inf, std::numeric_limits<std::int64_t>::min()},
      {"scale 0", 1200, 800, 0, 5},
  };
  const auto s = gameState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool search : {false, true}) {
      ControlView v = plannerView(s.get());
      v.W = c.W;
      v.H = c.H;
      v.Scale = c.scale;
      // A chained assignment gives both scrolls the same extreme value. The side that is not in
      // use is left unchecked at 104.
      v.Eng->GroupScroll = v.Eng->BPScroll = c.scroll;
      // GCC 12 at -O3 takes this assignment for a copy that overlaps itself or is larger than
      // any object (its bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
      if (search) v.Eng->Query = "a";
#pragma GCC diagnostic pop
      const Painted d = paint(v);
      // A search leaves the group list, and its scroll, alone.
      EXPECT_GE(search ? d.view.Eng->BPScroll : d.view.Eng->GroupScroll, 0);
      EXPECT_EQ(std::size_t(d.pic.Img.Width) * std::size_t(d.pic.Img.Height) * 4,
                d.pic.Img.Pix.size());
    }
  }
}

// With no state, the planner still draws: there are no engineering hits, but the normal mode's 13
// check rows and its BACK TO PANELS text are still there.
TEST(Planner, NeedsTheStateAsWellAsTheView) {
  ControlView v = plannerView(nullptr);
  const Painted d = paint(v);
  EXPECT_TRUE(d.pic.Hits.Eng.Eng.empty());
  EXPECT_EQ(d.pic.Hits.Checks.size(), 13u);
  EXPECT_EQ(runOf(d.log, "BACK TO PANELS")->Text, "BACK TO PANELS");
}

// Out-of-range scrolls are clamped, and the clamped value is written back to d.view. The scroll
// mark is checked against the formula list top + list height × scroll / group count, with height
// list height × 13 / group count. For example, with 26 groups and a scroll of 13, the mark would
// start half way down and be half the list high.
TEST(Planner, ScrollsAreClampedAndWrittenBack) {
  const auto s = gameState();
  const std::int64_t groups = std::int64_t(ed::EngGroups("SHIP").size());
  const std::int64_t fsd = std::int64_t(ed::EngBlueprints("SHIP", "Frame Shift Drive").size());
  struct Case {
    const char* name;
    std::string cat;
    std::int64_t groupScroll, bpScroll;
    double H;
    std::int64_t wantGroup, wantBP;
    bool groupMark, bpMark;
  };
  // H 500 side by side: the lists are 500 − 18 − 179 = 303 high: 13 groups, 7 blueprints.
  const Case cases[] = {
      {"past the end: the last rows at the bottom", "SHIP", 1000, 1000, 500, groups - 13,
       fsd - 7, true, true},
      {"inside the range", "SHIP", 3, 1, 500, 3, 1, true, true},
      {"negative", "SHIP", -4, -2, 500, 0, 0, true, true},
      {"lists that fit start at the top without marks", "SHIP", 5, 5, 2000, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlView v = plannerView(s.get());
    v.H = c.H;
    // Nothing of the normal mode to hold, so that a window 500 units high is not drawn smaller.
    v.Panels.clear(), v.Perf.clear(), v.Rows.clear(), v.Message.clear();
    v.Eng->GroupScroll = c.groupScroll;
    v.Eng->BPScroll = c.bpScroll;
    const Painted d = paint(v);
    EXPECT_EQ(d.view.Eng->GroupScroll, c.wantGroup);
    EXPECT_EQ(d.view.Eng->BPScroll, c.wantBP);
    const Rect groupsList = d.pic.Hits.Eng.EngGroups;
    const Rect bps = d.pic.Hits.Eng.EngBPs;
    bool groupMark = false, bpMark = false;
    for (const ShapeRun& r : d.log.Shapes) {
      // Only 2-wide fills in the accent at 0.6 alpha count as scroll marks. Each one is matched to
      // the list whose right edge minus 2 equals its x.
      if (r.Kind != ShapeKind::Fill || r.Ink != lerpA(ColorAccent, 0.6) || r.Area.W != 2) continue;
      groupMark = groupMark || r.Area.X == groupsList.X + groupsList.W - 2;
      bpMark = bpMark || r.Area.X == bps.X + bps.W - 2;
      if (r.Area.X == groupsList.X + groupsList.W - 2) {
        EXPECT_EQ(r.Area.Y, groupsList.Y + groupsList.H * double(c.wantGroup) / double(groups));
        EXPECT_EQ(r.Area.H, groupsList.H * 13 / double(groups));
      }
    }
    EXPECT_EQ(groupMark, c.groupMark);
    EXPECT_EQ(bpMark, c.bpMark);
    // The first group shown is the scroll position's.
    const auto rows = hitsOf(d.pic.Hits.Eng, kActGroup);
    ASSERT_FALSE(rows.empty());
    // The top row shown is the group at the clamped scroll index, placed at the list's top-left
    // corner and 20 high.
    EXPECT_EQ(rows[0]->Group, ed::EngGroups("SHIP")[std::size_t(c.wantGroup)]);
    EXPECT_EQ(rows[0]->R, (Rect{18, 179, groupsList.W, 20}));
  }
}

TEST(Planner, HitsInClickOrder) {
  const auto s = gameState();
  ControlView v = plannerView(s.get());
  const Painted d = paint(v);
  std::vector<int> acts;
  // Neighbouring hits with the same Act are merged into one entry, so the four category chips
  // appear as a single 1 and each pin adds 6, 7, 8.
  for (const EngHit& h : d.pic.Hits.Eng.Eng)
    if (acts.empty() || acts.back() != h.Act) acts.push_back(h.Act);
  // Chips, box, groups, grades, CLEAR ALL, then "+", "-" and the cross of each pin.
  const std::vector<int> want = {1, 4, 2, 3, 9, 6, 7, 8, 6, 7, 8, 6, 7, 8, 6, 7, 8};
  EXPECT_EQ(acts, want);
  const auto chips = hitsOf(d.pic.Hits.Eng, kActCategory);
  ASSERT_EQ(chips.size(), 4u);
  EXPECT_EQ(chips[0]->Cat, "SHIP");
  EXPECT_EQ(chips[3]->Cat, "OTHER");
  // The first chip's hit starts at x 16 and 3 units above its 121 baseline.
  EXPECT_EQ(chips[0]->R.X, 16);
  EXPECT_EQ(chips[0]->R.Y, 121 - 3);
  // The grade buttons of one row run from the right-most (grade 5) to the left-most.
  const auto grades = hitsOf(d.pic.Hits.Eng, kActGrade);
  ASSERT_GE(grades.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(grades[std::size_t(i)]->Grade, 5 - i);
    EXPECT_EQ(grades[std::size_t(i)]->Name, "Faster FSD Boot Sequence");
    if (i > 0) {
      // Each grade button is 26 left of the one before: a 22-wide button plus a 4-unit gap, the
      // same sizes that engRow is tested with below.
      EXPECT_EQ(grades[std::size_t(i)]->R.X, grades[std::size_t(i - 1)]->R.X - 26);
    }
  }
  // Grade 5's right edge lies 4 short of the picker's right edge.
  EXPECT_EQ(grades[0]->R.X + grades[0]->R.W, 18 + 527 - 4);  // the picker is round(0.46·1146) wide
  // Each pin's three buttons name it by index.
  const auto crosses = hitsOf(d.pic.Hits.Eng, kActRemovePin);
  ASSERT_EQ(crosses.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(crosses[i]->Index, std::int64_t(i));
}

TEST(Planner, SearchModeAndItsHits) {
  const auto s = gameState();
  ControlView v = plannerView(s.get());
  v.Eng->Query = "fsd range";
  v.Eng->Typing = true;
  const Painted d = paint(v);
  const double w = 527;
  // Hits 0 to 3 are the four chips, so the clear-search button and the box come next.
  ASSERT_GE(d.pic.Hits.Eng.Eng.size(), 6u);
  EXPECT_EQ(d.pic.Hits.Eng.Eng[4].Act, kActClearSearch);
  // The clear button takes the right-most 26 units of the 527-wide box, which is 24 high at y 147.
  EXPECT_EQ(d.pic.Hits.Eng.Eng[4].R, (Rect{18 + w - 26, 147, 26, 24}));
  EXPECT_EQ(d.pic.Hits.Eng.Eng[5].Act, kActSearchBox);
  EXPECT_EQ(d.pic.Hits.Eng.Eng[5].R, (Rect{18, 147, w, 24}));
  EXPECT_EQ(d.pic.Hits.Eng.EngGroups, Rect{});
  // With no group list during a search, the blueprint list spans the picker's full width and the
  // whole 790-high body.
  EXPECT_EQ(d.pic.Hits.Eng.EngBPs, (Rect{18, 179, w, 92 + 790 - 179.0}));
  EXPECT_TRUE(hitsOf(d.pic.Hits.Eng, kActGroup).empty());
  // No chip is filled during a search, not even the current category's.
  for (std::string_view cat : {"SHIP", "SUIT", "WEAPON", "OTHER"}) {
    const auto chip = runsOf(d.log, cat);
    ASSERT_FALSE(chip.empty());
    EXPECT_EQ(chip[0].Ink, ColorAccent) << cat;
  }
  // The typed query with its cursor, the box tinted while typing.
  const auto query = runOf(d.log, "fsd range_");
  ASSERT_TRUE(query);
  EXPECT_TRUE(drawnAs(*query, "fsd range_", testFonts().HudM, 12.5, ColorCream, 0.4, 26, 164));
  EXPECT_TRUE(filled(d.log, {18, 147, w, 24}, lerpA(ColorAccent, 0.1)));
  // The best hit first, with its category and group as the subtitle.
  const auto first = runOf(d.log, "Increased FSD Range");
  ASSERT_TRUE(first);
  EXPECT_TRUE(drawnAs(*first, "Increased FSD Range", testFonts().HudM, 12, ColorText, 0.2, 24,
                      179 + 17));
  const auto sub = runsOf(d.log, "SHIP  ·  FRAME SHIFT DRIVE");
  ASSERT_FALSE(sub.empty());
  // Each result's subtitle is drawn 15 below its title, at 32 and 17 below the list top.
  EXPECT_EQ(sub[0].Y, 179 + 32);
}

TEST(Planner, SearchSubtitlesAndMisses) {
  const auto s = gameState();
  ControlView v = plannerView(s.get());
  v.Eng->Query = "arsenic";
  Painted d = paint(v);
  bool uses = false;
  // A material match gets a subtitle that ends in "USES" and the material's name.
  for (const TextRun& t : d.log.Texts) uses = uses || t.Text.ends_with("  ·  USES ARSENIC");
  EXPECT_TRUE(uses);
  // Typing is not set here, so no cursor is drawn.
  EXPECT_TRUE(runsOf(d.log, "fsd range_").empty());

  // The same view is painted again with a query that matches nothing. Only the miss message is
  // drawn, and the blueprint list has no area.
  v.Eng->Query = "zzqx";
  d = paint(v);
  const auto miss = runOf(d.log, "Nothing matches \"zzqx\"");
  ASSERT_TRUE(miss);
  EXPECT_TRUE(drawnAs(*miss, "Nothing matches \"zzqx\"", testFonts().HudM, 12, ColorAccentDim, 0,
                      18, 179 + 16));
  EXPECT_EQ(d.pic.Hits.Eng.EngBPs, Rect{});
}

TEST(Planner, NoGroupPicked) {
  const auto s = gameState();
  ControlView v = plannerView(s.get());
  // With no group chosen, the group list still takes clicks, but no blueprints or grade buttons
  // are drawn.
  v.Eng->Group.clear();
  const Painted d = paint(v);
  EXPECT_TRUE(runOf(d.log, "Pick a module or item on the left"));
  EXPECT_EQ(d.pic.Hits.Eng.EngBPs, Rect{});
  EXPECT_TRUE(hitsOf(d.pic.Hits.Eng, kActGrade).empty());
  EXPECT_FALSE(hitsOf(d.pic.Hits.Eng, kActGroup).empty());
}

TEST(PlannerRow, ExperimentalAndPinnedGrades) {
  EngView view;
  // Pins are type, name, grade and roll count. Grade 0 is the pin of an experimental.
  view.Pins = {{"Frame Shift Drive", "Mass Manager", 0, 1}, {"Frame Shift Drive", "Shielded FSD", 2, 1}};
  struct Case {
    const char* name;
    std::string category;
    ed::BlueprintRow row;
    std::string title;
    std::vector<std::int64_t> grades;  // right to left
    std::vector<bool> pinned;
  };
  const Case cases[] = {
      {"a ship experimental", "SHIP", {"Frame Shift Drive", "Mass Manager", {}, "Integrity -8%"},
       "EXPERIMENTAL: MASS MANAGER", {0}, {true}},
      {"a row without grades elsewhere", "OTHER", {"Unlock", "Kit Fowler", {}, ""}, "Kit Fowler",
       {0}, {false}},
      {"graded", "SHIP", {"Frame Shift Drive", "Shielded FSD", {1, 2, 3}, "Integrity +50%"},
       "Shielded FSD", {3, 2, 1}, {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoggedCanvas lc(600, 100, 1);
    Hits hits;
    // The row is drawn at index 2, x 10, y 20, 400 wide and 40 high.
    engRow(lc.c, view, c.category, "", 2, 10, 20, 400, 40, c.row, hits);
    ASSERT_EQ(hits.Eng.size(), c.grades.size());
    // Buttons are placed right to left from 406, 4 in from the row's right edge. Shielded FSD's
    // grades 3, 2 and 1 land at x 384, 358 and 332. A grade 0 button reads PIN and is 14 wider
    // than that text.
    double gx = 10 + 400 - 4;
    for (std::size_t i = 0; i < c.grades.size(); ++i) {
      const EngHit& h = hits.Eng[i];
      EXPECT_EQ(h.Act, kActGrade);
      EXPECT_EQ(h.Grade, c.grades[i]);
      EXPECT_EQ(h.Type, c.row.Type);
      EXPECT_EQ(h.Name, c.row.Name);
      const std::string label = c.grades[i] == 0 ? "PIN" : std::to_string(c.grades[i]);
      const double bw = c.grades[i] == 0 ? lc.c.Measure(testFonts().HudM, "PIN", 11, 1) + 14 : 22;
      gx -= bw;
      // Every button sits 5 below the row top and is 20 high.
      EXPECT_EQ(h.R, (Rect{gx, 25, bw, 20}));
      const auto run = runsOf(lc.log, label);
      ASSERT_EQ(run.size(), 1u);
      EXPECT_TRUE(drawnAs(run[0], label, testFonts().HudM, 11,
                          c.pinned[i] ? ColorInk : ColorAccent, 1, gx + bw / 2, 39, Align::Center));
      // A pinned button is filled in blue and its label drawn in ink. An unpinned button's label
      // is drawn in the accent.
      EXPECT_EQ(filled(lc.log, h.R, ColorBlue), c.pinned[i]);
      gx -= 4;
    }
    const auto title = runOf(lc.log, c.title);
    ASSERT_TRUE(title);
    EXPECT_TRUE(drawnAs(*title, c.title, testFonts().HudM, 12, ColorText, 0.2, 16, 37));
    // The subtitle is the effects, upper-cased; the even index stripes the row.
    if (!c.row.Effects.empty()) {
      EXPECT_TRUE(runOf(lc.log, base::ToUpper(c.row.Effects)));
    }
    // Row 2 is even, so a faint stripe 38 high is drawn across it.
    EXPECT_TRUE(filled(lc.log, {10, 20, 400, 38}, {255, 113, 0, 8}));
  }
}

TEST(PlannerPinned, PinsShownAtTwoHeights) {
  const auto s = gameState();
  EngView view;
  for (std::string name : {"Increased FSD Range", "Faster FSD Boot Sequence"})
    for (int g = 1; g <= 5; ++g) view.Pins.push_back({"Frame Shift Drive", name, g, 1});
  struct Case {
    double h;
    std::size_t shown;
    const char* more;
  };
  const Case cases[] = {{300, 3, "+ 7 MORE PINNED"}, {100, 2, "+ 8 MORE PINNED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    LoggedCanvas lc(700, 400, 1);
    Hits hits;
    // Drawn at x 20, y 10 and 600 wide. Pin rows start at y 39 and are 40 apart, so a height of
    // 300 fits 3 rows and a height of 100 fits 2. The rest are counted on the "more" line.
    engPinned(lc.c, *s, view, hits, 20, 10, 600, c.h);
    EXPECT_EQ(hitsOf(hits, kActRemovePin).size(), c.shown);
    const auto more = runOf(lc.log, c.more);
    ASSERT_TRUE(more);
    EXPECT_TRUE(drawnAs(*more, c.more, testFonts().HudM, 10.5, ColorAccentDim, 1, 20,
                        39 + 40.0 * double(c.shown) + 10));
    // The shopping list's tab follows 20 units lower.
    const auto list = runOf(lc.log, "SHOPPING LIST");
    ASSERT_TRUE(list);
    // The tab text sits 20 below the "more" line's row, plus an 8 gap and a 14 baseline.
    EXPECT_EQ(list->Y, 39 + 40.0 * double(c.shown) + 20 + 8 + 14);
  }
}

TEST(PlannerPinned, OnePinsButtonsAndTexts) {
  const auto s = gameState();
  EngView view;
  view.Pins = {{"Thrusters", "Dirty Drive Tuning", 5, 1}, {"Thrusters", "Dirty Drive Tuning", 4, 12}};
  LoggedCanvas lc(700, 600, 1);
  Hits hits;
  engPinned(lc.c, *s, view, hits, 20, 10, 600, 500);
  // CLEAR ALL over the tab's note.
  const double m = lc.c.Measure(testFonts().HudM, "CLEAR ALL", 11, 1.4);
  ASSERT_FALSE(hits.Eng.empty());
  EXPECT_EQ(hits.Eng[0].Act, kActClearAll);
  // CLEAR ALL's box is 12 wider than its text and ends 6 past the right edge at 620.
  EXPECT_EQ(hits.Eng[0].R, (Rect{620 - m - 6, 6, m + 12, 26}));
  // The second pin, 40 units under the first: "+", "x12", "-", then the cross.
  const double yp = 39 + 40;
  // Seven hits: CLEAR ALL, then "+", "-" and the cross for each of the two pins.
  ASSERT_EQ(hits.Eng.size(), 7u);
  EXPECT_EQ(hits.Eng[4].Act, kActMoreRolls);
  EXPECT_EQ(hits.Eng[4].Index, 1);
  EXPECT_EQ(hits.Eng[4].R, (Rect{598, yp + 2, 22, 20}));
  const auto rolls = runOf(lc.log, "x12");
  ASSERT_TRUE(rolls);
  // The roll count's slot is its text width plus 10, centred between "+" at 598 and "-" to its
  // left.
  const double rw = rolls->Width + 10;
  EXPECT_TRUE(drawnAs(*rolls, "x12", testFonts().CondS, 15, ColorText, 0, 598 - rw / 2, yp + 16,
                      Align::Center));
  EXPECT_EQ(hits.Eng[5].Act, kActFewerRolls);
  EXPECT_EQ(hits.Eng[5].R, (Rect{598 - rw - 22, yp + 2, 22, 20}));
  EXPECT_EQ(hits.Eng[6].Act, kActRemovePin);
  EXPECT_EQ(hits.Eng[6].R, (Rect{20, yp + 2, 20, 20}));
  const auto minus = runsOf(lc.log, "-");
  // The second "-" drawn is the second pin's.
  ASSERT_EQ(minus.size(), 2u);
  EXPECT_TRUE(drawnAs(minus[1], "-", testFonts().CondS, 15, ColorAccent, 0, 598 - rw - 11, yp + 17,
                      Align::Center));
  // The label joins type, name and grade as "G" followed by the grade number.
  const auto label = runOf(lc.log, "Thrusters: Dirty Drive Tuning G4");
  ASSERT_TRUE(label);
  EXPECT_TRUE(drawnAs(*label, "Thrusters: Dirty Drive Tuning G4", testFonts().HudM, 12.5, ColorText,
                      0.2, 48, yp + 16));
  // Its engineer line, under the label, in the colour the line comes with.
  bool line = false;
  // The engineer line is found by position, 32 below the row top and at the label's x. Its text
  // and colour come from the state, so only its size and tracking are checked.
  for (const TextRun& t : lc.log.Texts)
    if (t.X == 48 && t.Y == yp + 32) {
      line = true;
      EXPECT_EQ(t.Size, 9.5);
      EXPECT_EQ(t.Tracking, 0.6);
      EXPECT_FALSE(t.Text.empty());
    }
  EXPECT_TRUE(line);
}

TEST(PlannerPinned, NothingPinned) {
  const auto s = gameState();
  LoggedCanvas lc(700, 600, 1);
  Hits hits;
  // With no pins there are no hits and no shopping list. The message's baseline is 16 below the
  // first row's top.
  engPinned(lc.c, *s, EngView{}, hits, 20, 10, 600, 500);
  EXPECT_TRUE(hits.Eng.empty());
  const auto text = runOf(lc.log, "Nothing pinned. Pick a blueprint on the left and click a grade.");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Y, 39 + 16);
  EXPECT_EQ(text->Size, 13);
  EXPECT_TRUE(runOf(lc.log, "PINS SHOW ON THE VR ENGINEERING PANEL TOO"));
  EXPECT_TRUE(runsOf(lc.log, "SHOPPING LIST").empty());
  EXPECT_TRUE(runsOf(lc.log, "CLEAR ALL").empty());
}

TEST(PlannerPinned, ShoppingList) {
  // Five rolls of grade 5 of Increased FSD Range: 5 arsenic (5 held: done), 5 chemical
  // manipulators (1 held) and 5 datamined wake exceptions (4 held).
  auto s = gameState();
  EngView view;
  view.Pins = {{"Frame Shift Drive", "Increased FSD Range", 5, 5}};
  struct Case {
    const char* name;
    bool known;
    double h;
    std::size_t lines;
  };
  const Case cases[] = {
      {"all three", true, 500, 3},
      {"counts not yet known", false, 500, 3},
      {"room for one", true, 40 + 50 + 30 + 25, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->matsKnown = c.known;
    LoggedCanvas lc(700, 600, 1);
    Hits hits;
    engPinned(lc.c, *s, view, hits, 20, 10, 600, c.h);
    const auto list = runOf(lc.log, "SHOPPING LIST");
    ASSERT_TRUE(list);
    const auto note = runOf(lc.log, "2 STILL TO FIND");
    ASSERT_TRUE(note);
    // yl is the top of the list's first line: the tab's row top (baseline minus 14) plus 29.
    double yl = list->Y - 14 + 29;
    const auto warning =
        runsOf(lc.log, "COUNTS FILL IN WHEN THE GAME LISTS YOUR MATERIALS AND SHIP LOCKER (AT LOGIN)");
    ASSERT_EQ(warning.size(), c.known ? 0u : 1u);
    if (!c.known) {
      EXPECT_TRUE(drawnAs(warning[0], warning[0].Text, testFonts().HudM, 9.5, ColorRed, 0.6, 20,
                          yl + 6));
      // The unknown-counts warning pushes every material line down 16.
      yl += 16;
    }
    // Most missing first: manipulators (4 short), wake (1 short), then arsenic (done).
    const char* counts[] = {"1 / 5", "4 / 5", "5 / 5"};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(counts[i]);
      const auto count = runsOf(lc.log, counts[i]);
      if (i >= c.lines) {
        EXPECT_TRUE(count.empty());
        continue;
      }
      ASSERT_EQ(count.size(), 1u);
      // Counts are right-aligned at 620, 30 apart and 14 below each line's top. The completed
      // count is drawn in blue.
      EXPECT_TRUE(drawnAs(count[0], counts[i], testFonts().CondS, 15,
                          i == 2 ? ColorBlue : ColorCream, 0, 620, yl + 14 + 30.0 * double(i),
                          Align::Right));
    }
    if (c.lines == 3) {
      const auto arsenic = runOf(lc.log, "Arsenic");
      ASSERT_TRUE(arsenic);
      EXPECT_EQ(arsenic->Ink, ColorAccentDim);
      EXPECT_EQ(arsenic->Y, yl + 60 + 14);
      const auto tag = runsOf(lc.log, "G2");
      ASSERT_EQ(tag.size(), 1u);
      // The grade tag sits 10 left of its count.
      EXPECT_EQ(tag[0].X, 620 - runOf(lc.log, "5 / 5")->Width - 10);
      std::size_t needLines = 0;
      for (const TextRun& t : lc.log.Texts) needLines += t.Text.starts_with("NEED ");
      // Only the two materials still short get a NEED line. It is drawn 26 below their line's top.
      EXPECT_EQ(needLines, 2u);
      const auto first = std::ranges::find_if(
          lc.log.Texts, [](const TextRun& t) { return t.Text.starts_with("NEED 4 MORE  ·  "); });
      ASSERT_NE(first, lc.log.Texts.end());
      EXPECT_EQ(first->Y, yl + 26);
      EXPECT_EQ(first->Size, 9);
      EXPECT_EQ(first->Tracking, 0.5);
    } else {
      const auto more = runOf(lc.log, "+ 2 MORE");
      ASSERT_TRUE(more);
      // When lines are cut off, the rest are counted 40 below the first line's top.
      EXPECT_EQ(more->Y, yl + 30 + 10);
    }
  }
}

TEST(PlannerPinned, AllInHand) {
  auto s = gameState();
  EngView view;
  view.Pins = {{"Frame Shift Drive", "Increased FSD Range", 5, 1}};
  // With 3 chemical manipulators and the other held counts, one roll is fully covered, so no NEED
  // line may appear.
  s->mats["chemicalmanipulators"] = 3;
  LoggedCanvas lc(700, 600, 1);
  Hits hits;
  engPinned(lc.c, *s, view, hits, 20, 10, 600, 500);
  EXPECT_TRUE(runOf(lc.log, "ALL IN HAND"));
  for (const TextRun& t : lc.log.Texts) EXPECT_FALSE(t.Text.starts_with("NEED ")) << t.Text;
}

}  // namespace
}  // namespace ostrevane::ui
