#include "gfx/icon.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/draw_support.h"
#include "gfx/draw_log.h"
#include "gfx/raster.h"
#include "gfx/palette.h"

namespace ostrevane::gfx {
namespace {

// The soft ring (accent at alpha 153) fully covering the dark tile.
constexpr Color kRingOnTile{157, 71, 2, 255};

TEST(Icon, SizesAndRingThickness) {
  struct Case {
    int n;
    std::vector<Color> row;  // the first pixels of the middle row, from the left
  };
  // The tile's edge lies at 0.5 units (S = n/32) and the ring runs max(1, S) px from there;
  // partly covered pixels blend the tile, then the ring, at their coverage.
  const Case cases[] = {
      {16, {{118, 53, 2, 220}, {46, 23, 4, 255}, ColorBackground}},   // ring 0.25..1.25 px
      {32, {{80, 36, 2, 166}, {82, 39, 4, 255}, ColorBackground}},    // ring 0.5..1.5 px
      {48, {{40, 19, 1, 92}, kRingOnTile, {46, 23, 4, 255}, ColorBackground}},  // 0.75..2.25
      {64, {{}, kRingOnTile, kRingOnTile, ColorBackground}},          // ring 1..3 px
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Image icon = RenderIcon(c.n, &testFonts());
    ASSERT_EQ(icon.Width, c.n);
    ASSERT_EQ(icon.Height, c.n);
    for (std::size_t x = 0; x < c.row.size(); ++x) {
      EXPECT_EQ(pixelAt(icon, int(x), c.n / 2), c.row[x]) << x;
      EXPECT_EQ(pixelAt(icon, c.n / 2, int(x)), c.row[x]) << x;  // the top edge alike
    }
    writePng(icon, "icon-" + std::to_string(c.n));
  }
  EXPECT_EQ(RenderIcon(0, &testFonts()).Width, 0);
}

TEST(Icon, ArcBandsKeepTheirGaps) {
  const Image icon = RenderIcon(32, &testFonts());
  // Along the middle of each gap (top, right, bottom, left) the band radii 10.2..12.4 hold
  // only the tile; halfway round each band it is solid accent.
  for (int d = 3; d <= 5; ++d) {
    SCOPED_TRACE(d);
    for (int side : {15, 16}) {
      EXPECT_EQ(pixelAt(icon, side, d), ColorBackground);
      EXPECT_EQ(pixelAt(icon, 31 - d, side), ColorBackground);
      EXPECT_EQ(pixelAt(icon, side, 31 - d), ColorBackground);
      EXPECT_EQ(pixelAt(icon, d, side), ColorBackground);
    }
  }
  EXPECT_EQ(pixelAt(icon, 23, 7), ColorAccent);
  EXPECT_EQ(pixelAt(icon, 23, 24), ColorAccent);
  EXPECT_EQ(pixelAt(icon, 8, 24), ColorAccent);
  EXPECT_EQ(pixelAt(icon, 8, 7), ColorAccent);
  EXPECT_EQ(pixelAt(icon, 16, 14), ColorAccent);        // the arrowhead
  EXPECT_EQ(pixelAt(icon, 16, 20), ColorBackground);    // its notch
}

TEST(Icon, ArcPoints) {
  const std::vector<P> quarter = arcPts(0, 0, 10, 0, 1.5707963267948966);
  ASSERT_EQ(quarter.size(), 8u);  // trunc(π/2 · 10 / 2) = 7 segments
  EXPECT_NEAR(quarter.front().X, 10, 1e-12);
  EXPECT_NEAR(quarter.back().Y, 10, 1e-12);
  EXPECT_EQ(arcPts(0, 0, 1, 0, 0.1).size(), 5u);  // at least 4 segments
  Canvas c = NewCanvas(nullptr, 10, 10, 1);
  arcBand(c, 5, 5, 2, 4, 1, 1.0005, ColorAccent);  // narrower than 0.001 rad: nothing
  for (std::uint8_t b : c.Img.Pix) ASSERT_EQ(b, 0);
}

TEST(Icon, UpdateGlyph) {
  struct Case {
    int state;
    bool backdrop;
    Color stroke;  // as stored, premultiplied
  };
  const Case cases[] = {
      {0, false, {93, 41, 0, 93}}, {1, true, ColorBlue}, {2, false, ColorBlue}};
  Canvas sheet = NewCanvas(nullptr, 100, 40, 2);
  sheet.Fill({0, 0, 100, 40}, ColorBackground);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    DrawLog log;
    Canvas canvas = NewCanvas(nullptr, 40, 40, 2);
    canvas.Log = &log;
    EXPECT_EQ(drawUpdateIcon(canvas, c.state, 10, 10), (Rect{5, 5, 28, 28}));
    EXPECT_EQ(pixelAt(canvas.Img, 16, 16).A, c.backdrop ? 35 : 0);
    EXPECT_EQ(pixelAt(canvas.Img, 38, 30), c.stroke);  // the middle of the shaft
    ASSERT_EQ(log.Shapes.size(), c.backdrop ? 4u : 3u);
    const ShapeRun& shaft = log.Shapes[c.backdrop ? 2 : 1];
    EXPECT_EQ(shaft.Kind, ShapeKind::Stroke);
    EXPECT_EQ(shaft.Width, c.state == 0 ? 1.6 : 2);
    EXPECT_EQ(shaft.Points, (std::vector<P>{{19, 11.5}, {19, 22}}));
    drawUpdateIcon(sheet, c.state, 10 + 30 * c.state, 10);
  }
  writePng(sheet.Img, "update-glyph");
}

}  // namespace
}  // namespace ostrevane::gfx
