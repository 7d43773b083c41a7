/*
 * Tests of the Canvas primitives, each run on a fresh transparent canvas from NewCanvas. A test
 * draws, then reads single pixels back with pixelAt, or the extent of all ink with paintedBox.
 * Bounds tests fix exactly which pixels a scaled and clipped shape covers, and blending tests fix
 * the resulting colour and alpha. The banded-canvas and hatch tests compare whole pixel buffers
 * against the same drawing done step by step. Logging tests attach a DrawLog through the canvas's
 * Log pointer and expect one record per shape call.
 */
#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "test_support/draw_support.h"
#include "gfx/draw_log.h"
#include "gfx/raster.h"

namespace ostrevane::gfx {
namespace {

// Both inks are fully opaque, so a painted pixel must equal the ink exactly and can be compared
// with pixelAt.
constexpr Color kOrange{255, 113, 0, 255};
constexpr Color kGreen{0, 200, 0, 255};

// The pixel box [x0, x1) × [y0, y1) that holds every painted pixel; empty when none is.
struct Box {
  // The default all-zero value is the empty box that paintedBox returns when nothing is painted,
  // so tests expect Box{} for "no ink".
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  friend bool operator==(const Box&, const Box&) = default;
};
// Prints the box as half-open ranges so a failed EXPECT_EQ shows both boxes readably.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.x0 << "," << b.x1 << ")x[" << b.y0 << "," << b.y1 << ")";
}

Box paintedBox(const Image& img) {
  // Starts inverted, with x0 at Width and x1 at 0, so the first painted pixel sets all four edges
  // through min and max. Any nonzero alpha counts as painted, however faint.
  Box b{img.Width, 0, img.Height, 0};
  for (int y = 0; y < img.Height; ++y) {
    for (int x = 0; x < img.Width; ++x) {
      if (pixelAt(img, x, y).A == 0) continue;
      b = {std::min(b.x0, x), std::max(b.x1, x + 1), std::min(b.y0, y), std::max(b.y1, y + 1)};
    }
  }
  // With nothing painted x0 stays at Width and x1 at 0, so the test fails and the result collapses
  // to Box{}; a 28-wide blank image gives {28,0,…} and returns {0,0,0,0}.
  return b.x0 < b.x1 ? b : Box{};
}

TEST(Canvas, NewCanvasSizeAndTransparency) {
  // 20 × 10.1 units at scale 1.4 is 28 × 14.14 pixels, and the height rounds up to 15.
  Canvas c = NewCanvas(nullptr, 20, 10.1, 1.4);
  EXPECT_EQ(c.Img.Width, 28);
  EXPECT_EQ(c.Img.Height, 15);  // ceil(14.14)
  EXPECT_EQ(paintedBox(c.Img), Box{});
  // Checks every byte, not just alpha, so colour channels must start at zero too.
  for (std::uint8_t b : c.Img.Pix) ASSERT_EQ(b, 0);
}

// The banded canvas must be the transparent one with its bands drawn, byte for byte and
// record for record, also where the bands leave the last column or row uncovered.
TEST(Canvas, BandedCanvasIsTheTransparentOneDrawnOn) {
  // Each band ink is partly transparent apart from kOrange, so overlapping bands test blending
  // order as well as coverage.
  constexpr Color kDark{10, 20, 30, 229}, kScan{255, 113, 0, 6}, kTop{200, 100, 50, 77};
  struct Case {
    const char* name;
    double w, h, s;
    std::vector<Band> bands;
  };
  const Case cases[] = {
      {"a panel's frame",
       20,
       10,
       1.4,
       {{.Y = 0, .H = 10, .Ink = kDark},
        {.Y = 3, .Ink = kScan, .Line = true},
        {.Y = 7, .Ink = kScan, .Line = true},
        {.Y = 0, .H = 3, .Ink = kTop},
        {.Y = 8, .H = 2, .Ink = kOrange}}},
      {"the last column and row left uncovered",
       20.2,
       10.3,
       1.03,
       {{.Y = 0, .H = 10.3, .Ink = kDark}, {.Y = 4, .Ink = kScan, .Line = true}}},
      {"odd widths through every blend path", 19.3, 3, 1, {{.Y = 0, .H = 3, .Ink = kTop}}},
      {"overlapping fills and an opaque line",
       20,
       10,
       1,
       {{.Y = 2, .H = 5, .Ink = kTop}, {.Y = 4, .H = 5, .Ink = kDark},
        {.Y = 5, .Ink = kGreen, .Line = true}}},
      {"bands outside, empty or without alpha",
       20,
       10,
       1.4,
       {{.Y = -5, .H = 2, .Ink = kOrange}, {.Y = 12, .Ink = kOrange, .Line = true},
        {.Y = 2, .H = 0, .Ink = kOrange}, {.Y = 2, .H = 3, .Ink = {1, 2, 3, 0}},
        {.Y = std::nan(""), .H = 3, .Ink = kOrange}}},
      {"no bands", 20, 10, 1.4, {}},
      {"no width", 0, 10, 1.4, {{.Y = 0, .H = 10, .Ink = kOrange}}},
      {"too large", 40000, 10, 1, {{.Y = 0, .H = 10, .Ink = kOrange}}},
  };
  // The expected canvas draws each band itself: a Line band as an HLine across the full width at
  // Y, any other band as a Fill of {0, Y, w, H}, in list order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawLog wantLog, gotLog;
    Canvas want = NewCanvas(nullptr, c.w, c.h, c.s);
    want.Log = &wantLog;
    for (const Band& b : c.bands) {
      if (b.Line)
        want.HLine(0, c.w, b.Y, b.Ink);
      else
        want.Fill({0, b.Y, c.w, b.H}, b.Ink);
    }
    // The banded canvas gets its log passed in, whereas the expected one has its Log pointer set
    // by hand after creation.
    const Canvas got = NewBandedCanvas(nullptr, c.w, c.h, c.s, c.bands, &gotLog);
    EXPECT_EQ(got.Img.Width, want.Img.Width);
    EXPECT_EQ(got.Img.Height, want.Img.Height);
    EXPECT_EQ(got.Img.Pix, want.Img.Pix);
    // NewBandedCanvas must keep the log it was given as the canvas's Log.
    EXPECT_EQ(got.Log, &gotLog);
    ASSERT_EQ(gotLog.Shapes.size(), wantLog.Shapes.size());
    for (std::size_t i = 0; i < gotLog.Shapes.size(); ++i) {
      EXPECT_EQ(gotLog.Shapes[i].Kind, wantLog.Shapes[i].Kind);
      EXPECT_EQ(gotLog.Shapes[i].Ink, wantLog.Shapes[i].Ink);
      const Rect g = gotLog.Shapes[i].Area, w = wantLog.Shapes[i].Area;
      // A NaN Y never compares equal to itself, so the record of the NaN band passes when both Ys
      // are NaN.
      EXPECT_TRUE(g == w || (std::isnan(g.Y) && std::isnan(w.Y))) << "record " << i;
    }
  }
}

TEST(Canvas, FillBounds) {
  // On this 28 × 14 canvas the expected boxes follow each scaled edge rounded to the nearest
  // pixel. For example, {1,1,5,5} spans 1.4 to 8.4 pixels across and gives columns [1,8). A sliver
  // spanning 7.0 to 7.28 still takes column 7, and parts past the edges are clipped.
  struct Case {
    const char* name;
    Rect r;
    Box want;  // every pixel inside is the colour, every other untouched
  };
  // 20 × 10 units at S = 1.4: 28 × 14 pixels.
  const Case cases[] = {
      {"whole pixels", {1, 1, 5, 5}, {1, 8, 1, 8}},
      {"a sliver 0.2 wide covers one column", {5, 2, 0.2, 3}, {7, 8, 3, 7}},
      {"negative x is clipped at column 0", {-2, 1, 4, 2}, {0, 3, 1, 4}},
      {"starting right of the picture", {25, 2, 3, 3}, {}},
      {"starting below the picture", {2, 12, 2, 2}, {}},
      {"wholly left of the picture", {-3, 1, 2, 2}, {}},
      {"wholly above the picture", {2, -3, 2, 2.5}, {}},
      {"ending exactly at the left edge", {-2, 1, 2, 2}, {}},
      {"a sliver just inside the left edge", {-0.1, 1, 0.2, 2}, {0, 1, 1, 4}},
      {"beyond the right and bottom edges", {18, 8, 10, 10}, {25, 28, 11, 14}},
      {"zero width", {2, 2, 0, 3}, {}},
      {"negative height", {2, 2, 3, -1}, {}},
      {"NaN", {std::nan(""), 2, 3, 3}, {}},
      {"infinite width", {2, 2, std::numeric_limits<double>::infinity(), 3}, {}},
      {"huge but covering the picture", {-1e300, -1e300, 3e300, 3e300}, {0, 28, 0, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = NewCanvas(nullptr, 20, 10, 1.4);
    canvas.Fill(c.r, kOrange);
    EXPECT_EQ(paintedBox(canvas.Img), c.want);
    // Also requires exact ink inside the box; for an empty expected box this loop checks nothing.
    for (int y = c.want.y0; y < c.want.y1; ++y)
      for (int x = c.want.x0; x < c.want.x1; ++x) ASSERT_EQ(pixelAt(canvas.Img, x, y), kOrange);
  }
}

TEST(Canvas, TranslucentFillBlendsEveryPixelOnce) {
  Canvas c = NewCanvas(nullptr, 4, 4, 1);
  c.Fill({0, 0, 4, 4}, kGreen);
  // Half-alpha orange over opaque green gives R = 255·128/255 = 128 and G = 113·128/255 +
  // 200·127/255 ≈ 156. Alpha stays 255, because the pixel underneath is opaque.
  c.Fill({1, 1, 2, 2}, {255, 113, 0, 128});
  EXPECT_EQ(pixelAt(c.Img, 0, 0), kGreen);
  EXPECT_EQ(pixelAt(c.Img, 1, 1), (Color{128, 156, 0, 255}));
  EXPECT_EQ(pixelAt(c.Img, 2, 2), (Color{128, 156, 0, 255}));
}

TEST(Canvas, OutlineIsOneUnitAndAtLeastOnePixelThick) {
  struct Case {
    const char* name;
    double s;
    int thick;  // pixels at the middle of the left edge
  };
  const Case cases[] = {{"scale 1", 1, 1}, {"scale 2", 2, 2}, {"scale 0.5", 0.5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = NewCanvas(nullptr, 20, 20, c.s);
    canvas.Outline({4, 4, 12, 12}, kOrange);
    // Scaled positions of the rectangle's left edge and vertical middle; at scale 2 the left edge
    // is pixel 8, so pixels 8 and 9 must be orange and 10 clear.
    const int left = int(4 * c.s), mid = int(10 * c.s);
    EXPECT_EQ(pixelAt(canvas.Img, left - 1, mid).A, 0);
    for (int i = 0; i < c.thick; ++i) EXPECT_EQ(pixelAt(canvas.Img, left + i, mid), kOrange);
    EXPECT_EQ(pixelAt(canvas.Img, left + c.thick, mid).A, 0);
  }
}

TEST(Canvas, HLineBounds) {
  struct Case {
    const char* name;
    double x0, x1, y;
    Box want;
  };
  // The canvas is 10 × 5 at scale 1, so y = 7 and y = −1 fall off it and x is clipped to [0,10).
  const Case cases[] = {
      {"inside", 2, 6, 1, {2, 6, 1, 2}},
      {"y rounds to the nearest row", 2, 6, 1.6, {2, 6, 2, 3}},
      {"x1 before x0", 6, 2, 1, {}},
      {"x1 equal to x0", 3, 3, 1, {}},
      {"starting left of the picture", -3, 2, 1, {0, 2, 1, 2}},
      {"running past the right edge", 8, 12, 1, {8, 10, 1, 2}},
      {"below the picture", 2, 6, 7, {}},
      {"above the picture", 2, 6, -1, {}},
      {"NaN", std::nan(""), 6, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = NewCanvas(nullptr, 10, 5, 1);
    canvas.HLine(c.x0, c.x1, c.y, kOrange);
    EXPECT_EQ(paintedBox(canvas.Img), c.want);
  }
  Canvas scaled = NewCanvas(nullptr, 10, 5, 3);
  scaled.HLine(1, 2, 1, kOrange);
  // At scale 3, x from 1 to 2 becomes pixels [3,6) and y = 1 becomes row 3, still a single row.
  EXPECT_EQ(paintedBox(scaled.Img), (Box{3, 6, 3, 4}));  // one pixel high at any scale
}

TEST(Canvas, RoundRingLeavesItsInsideUntouched) {
  Canvas c = NewCanvas(nullptr, 30, 30, 1);
  c.Fill({0, 0, 30, 30}, kGreen);
  // The ring spans 3 to 27 with radius 6 and thickness 2, so its straight sides cover columns and
  // rows 3 and 4 only.
  c.RoundRing({3, 3, 24, 24}, 6, 2, kOrange);
  // Only the cross of pixels in [10,20) along either axis is checked, away from the corners, where
  // the rounded inner edge bends into the inside.
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 25; ++x)
      if ((x >= 10 && x < 20) || (y >= 10 && y < 20)) {
        ASSERT_EQ(pixelAt(c.Img, x, y), kGreen);
      }
  EXPECT_EQ(pixelAt(c.Img, 3, 15), kOrange);
  EXPECT_EQ(pixelAt(c.Img, 4, 15), kOrange);
  EXPECT_EQ(pixelAt(c.Img, 5, 15), kGreen);
  EXPECT_EQ(pixelAt(c.Img, 2, 15), kGreen);
  EXPECT_EQ(pixelAt(c.Img, 3, 3), kGreen);  // the rounded corner leaves the corner pixel
}

// A rectangle narrower than twice the thickness is frame all through, without a hole.
TEST(Canvas, NarrowRoundRingIsFilledWhole) {
  struct Case {
    const char* name;
    Rect r;
  };
  const Case cases[] = {{"narrow", {2, 2, 3, 10}}, {"low", {2, 2, 10, 3}}, {"both", {2, 2, 3, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = NewCanvas(nullptr, 15, 15, 1);
    // With thickness 2 both sides meet in a 3-wide rectangle, so the expected box is the whole
    // rectangle, e.g. {2,2,3,10} gives [2,5) × [2,12).
    canvas.RoundRing(c.r, 0, 2, kOrange);
    EXPECT_EQ(paintedBox(canvas.Img), (Box{2, int(2 + c.r.W), 2, int(2 + c.r.H)}));
    for (int y = 2; y < 2 + c.r.H; ++y)
      for (int x = 2; x < 2 + c.r.W; ++x) ASSERT_EQ(pixelAt(canvas.Img, x, y), kOrange);
  }
}

TEST(Canvas, RoundRectCornersAreRounded) {
  Canvas c = NewCanvas(nullptr, 20, 20, 2);
  c.RoundRect({1, 1, 18, 18}, 4, kOrange);
  // At scale 2 the rectangle is pixels [2,38); (2,2) is its corner pixel, (2,20) and (38,20) lie
  // just inside and just past the sides at mid-height.
  EXPECT_EQ(pixelAt(c.Img, 2, 2).A, 0);     // corner cut away
  EXPECT_EQ(pixelAt(c.Img, 2, 20), kOrange);  // straight edge
  EXPECT_EQ(pixelAt(c.Img, 20, 20), kOrange);
  EXPECT_EQ(pixelAt(c.Img, 38, 20).A, 0);
  // The radius is capped at half the shorter side: a 2 × 10 bar with radius 9 is a pill.
  Canvas pill = NewCanvas(nullptr, 20, 20, 1);
  pill.RoundRect({2, 2, 10, 2}, 9, kOrange);
  // The capped radius of 1 leaves the box exactly the bar, [2,12) × [2,4), and (6,2) on the top
  // edge is still painted.
  EXPECT_EQ(paintedBox(pill.Img), (Box{2, 12, 2, 4}));
  EXPECT_EQ(pixelAt(pill.Img, 6, 2), kOrange);
}

TEST(Canvas, OneStrokeBlendsOnceAndTwoPolysTwice) {
  const Color half{255, 113, 0, 128};
  Canvas stroke = NewCanvas(nullptr, 20, 20, 1);
  // The last segment runs back across the earlier ones, so parts of the stroke overlap; an alpha
  // above 128 anywhere would mean a pixel was blended twice.
  const P path[4] = {{2, 5}, {12, 5}, {12, 15}, {3, 6}};
  stroke.Stroke(path, 3, half);
  int painted = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int a = pixelAt(stroke.Img, x, y).A;
      ASSERT_LE(a, 128) << x << "," << y;  // overlapping pieces still blend once
      painted += a == 128;
    }
  }
  EXPECT_GT(painted, 30);
  Canvas polys = NewCanvas(nullptr, 20, 20, 1);
  const P a[4] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
  const P b[4] = {{6, 6}, {14, 6}, {14, 14}, {6, 14}};
  polys.Poly(a, half);
  polys.Poly(b, half);
  EXPECT_EQ(pixelAt(polys.Img, 3, 3).A, 128);
  // Where the squares overlap the alpha compounds: 128 + 128·(255 − 128)/255 ≈ 192.
  EXPECT_EQ(pixelAt(polys.Img, 8, 8).A, 192);
  EXPECT_EQ(pixelAt(polys.Img, 12, 12).A, 128);
}

TEST(Canvas, PolyScalesItsPoints) {
  Canvas c = NewCanvas(nullptr, 10, 10, 2);
  // The points go around in the opposite turning order from the squares above, and the square
  // still fills: units 1 to 4 at scale 2 are pixels [2,8).
  const P square[4] = {{1, 1}, {1, 4}, {4, 4}, {4, 1}};
  c.Poly(square, kOrange);
  EXPECT_EQ(paintedBox(c.Img), (Box{2, 8, 2, 8}));
  EXPECT_EQ(pixelAt(c.Img, 5, 5), kOrange);
}

TEST(Canvas, HatchStaysInsideItsRectangle) {
  Canvas c = NewCanvas(nullptr, 40, 20, 1);
  hatch(c, {10, 5, 20, 9}, 5, 2, kOrange);
  const Box b = paintedBox(c.Img);
  EXPECT_GE(b.x0, 10);
  EXPECT_LE(b.x1, 30);
  EXPECT_EQ(b.y0, 5);
  EXPECT_EQ(b.y1, 14);
  // Stripes lean to the right going up: along the top row the bars lie 9 units right of
  // where they meet the bottom row.
  int topInk = 0, gaps = 0;
  for (int x = 10; x < 30; ++x) {
    // Counts inked columns along the top row and clear columns along row 9; both must exceed 4, so
    // stripes and gaps alternate rather than flooding the rectangle.
    topInk += pixelAt(c.Img, x, 5).A > 0;
    gaps += pixelAt(c.Img, x, 9).A == 0;
  }
  EXPECT_GT(topInk, 4);
  EXPECT_GT(gaps, 4);
  Canvas none = NewCanvas(nullptr, 40, 20, 1);
  hatch(none, {10, 5, 20, 9}, 0, 2, kOrange);  // a step of 0 would never end
  // A zero-width rectangle must also draw nothing.
  hatch(none, {10, 5, 0, 9}, 5, 2, kOrange);
  EXPECT_EQ(paintedBox(none.Img), Box{});
}

// A hatching is its stripes drawn as Poly draws them, one after another.
TEST(Canvas, HatchIsItsStripesDrawnOneByOne) {
  struct Case {
    const char* name;
    Rect r;
    double step, bar, s;
    Color ink;
  };
  const Case cases[] = {
      {"a gauge's empty part", {422.96, 34, 315.04, 16}, 7, 2.6, 1.4, {255, 113, 0, 51}},
      {"a tab's hatching", {60.5, 5, 60, 9}, 5, 2, 1.75, {255, 113, 0, 102}},
      {"narrower than a stripe", {10, 2, 1.5, 20}, 7, 2.6, 1.4, kOrange},
      {"at scale 1", {3, 3, 50, 10}, 4, 1, 1, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 2; ++round) {  // the second from the kept coverage
      Canvas got = NewCanvas(nullptr, 760, 60, c.s), want = NewCanvas(nullptr, 760, 60, c.s);
      hatch(got, c.r, c.step, c.bar, c.ink);
      // Each stripe's top edge spans g+h to g+h+bar at y and its bottom edge g to g+bar at y+h,
      // clamped to the rectangle. For {3,3,50,10} with step 4 and bar 1, g starts at −7, where the
      // bottom clamps to zero width and the top spans 3 to 4, so that stripe is drawn.
      const double x = c.r.X, y = c.r.Y, w = c.r.W, h = c.r.H;
      auto clampX = [&](double v) { return std::clamp(v, x, x + w); };
      int stripes = 0;
      for (double g = x - h; g < x + w; g += c.step) {
        const P quad[4] = {{clampX(g + h), y}, {clampX(g + h + c.bar), y},
                           {clampX(g + c.bar), y + h}, {clampX(g), y + h}};
        // A stripe clamped to under 0.05 units at both top and bottom is skipped, so the expected
        // drawing leaves out the same slivers.
        if (quad[1].X - quad[0].X < 0.05 && quad[2].X - quad[3].X < 0.05) continue;
        want.Poly(quad, c.ink);
        ++stripes;
      }
      EXPECT_GT(stripes, 0);
      // The whole pixel buffer must match byte for byte in both rounds, not just the painted
      // extent.
      ASSERT_EQ(got.Img.Pix, want.Img.Pix) << "round " << round;
    }
  }
}

TEST(Canvas, ZeroAlphaChangesNoPixelThroughAnyPrimitive) {
  const Color clear{255, 113, 0, 0};
  const P pts[3] = {{1, 1}, {9, 2}, {4, 8}};
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
  };
  const Case cases[] = {
      {"Fill", [&](Canvas& c) { c.Fill({1, 1, 5, 5}, clear); }},
      {"Outline", [&](Canvas& c) { c.Outline({1, 1, 5, 5}, clear); }},
      {"RoundRect", [&](Canvas& c) { c.RoundRect({1, 1, 5, 5}, 2, clear); }},
      {"RoundRing", [&](Canvas& c) { c.RoundRing({1, 1, 5, 5}, 2, 2, clear); }},
      {"HLine", [&](Canvas& c) { c.HLine(1, 8, 3, clear); }},
      {"Stroke", [&](Canvas& c) { c.Stroke(pts, 2, clear); }},
      {"Poly", [&](Canvas& c) { c.Poly(pts, clear); }},
      {"hatch", [&](Canvas& c) { hatch(c, {1, 1, 8, 8}, 3, 1, clear); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas = NewCanvas(nullptr, 10, 10, 1.4);
    // The background has alpha 200 rather than 255, so any blend arithmetic that touched a pixel
    // would change its bytes even with zero ink alpha.
    canvas.Fill({0, 0, 10, 10}, {20, 30, 40, 200});
    const PixelBytes before = canvas.Img.Pix;
    c.draw(canvas);
    EXPECT_EQ(canvas.Img.Pix, before);
  }
}

TEST(Canvas, RectContainsIsHalfOpen) {
  // Covers x in [1,4) and y in [2,6): the left and top edges are inside, the right and bottom
  // edges outside.
  const Rect r{1, 2, 3, 4};
  EXPECT_TRUE(r.Contains(1, 2));
  EXPECT_TRUE(r.Contains(3.999, 5.999));
  EXPECT_FALSE(r.Contains(4, 3));
  EXPECT_FALSE(r.Contains(2, 6));
  EXPECT_FALSE(r.Contains(0.999, 3));
  // A rectangle is empty when its width or height is zero or negative.
  EXPECT_TRUE((Rect{0, 0, 0, 5}).Empty());
  EXPECT_TRUE((Rect{0, 0, 5, -1}).Empty());
  EXPECT_FALSE(r.Empty());
}

TEST(Canvas, LogRecordsEveryShapeCallAndStillDraws) {
  DrawLog log;
  Canvas c = NewCanvas(nullptr, 10, 10, 1);
  c.Log = &log;
  const P pts[2] = {{1, 1}, {5, 5}};
  c.Fill({1, 1, 2, 2}, kOrange);
  EXPECT_EQ(pixelAt(c.Img, 1, 1), kOrange);
  c.Outline({0, 0, 10, 10}, kGreen);
  c.Stroke(pts, 1.5, kOrange);
  hatch(c, {0, 0, 10, 4}, 3, 1, kGreen);
  // A zero-alpha line paints nothing, yet it must still be recorded.
  c.HLine(1, 4, 8, {255, 113, 0, 0});
  ASSERT_EQ(log.Shapes.size(), 5u);
  EXPECT_EQ(log.Shapes[0].Kind, ShapeKind::Fill);
  EXPECT_EQ(log.Shapes[0].Area, (Rect{1, 1, 2, 2}));
  EXPECT_EQ(log.Shapes[1].Kind, ShapeKind::Outline);  // not also its ring
  EXPECT_EQ(log.Shapes[1].Ink, kGreen);
  EXPECT_EQ(log.Shapes[2].Kind, ShapeKind::Stroke);
  EXPECT_EQ(log.Shapes[2].Width, 1.5);
  EXPECT_EQ(log.Shapes[2].Points, (std::vector<P>{{1, 1}, {5, 5}}));
  EXPECT_EQ(log.Shapes[3].Kind, ShapeKind::Hatch);  // its stripes are not logged apart
  EXPECT_EQ(log.Shapes[3].Step, 3);
  EXPECT_EQ(log.Shapes[4].Kind, ShapeKind::HLine);
  // An HLine is recorded as a zero-height area from x0 with width x1 − x0, here 4 − 1 = 3.
  EXPECT_EQ(log.Shapes[4].Area, (Rect{1, 8, 3, 0}));
}

}  // namespace
}  // namespace ostrevane::gfx
