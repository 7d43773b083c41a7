#include "gfx/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

#include "test_support/draw_support.h"
#include "gfx/canvas.h"
#include "gfx/polygon.h"

namespace ostrevane::gfx {
namespace {

constexpr Color kOrange{255, 113, 0, 255};

Polygon square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

int countPainted(const Image& img) {
  int n = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) n += pixelAt(img, x, y).A != 0;
  return n;
}

TEST(Raster, BlendPx) {
  struct Case {
    const char* name;
    Color dst, src;
    unsigned coverage;
    Color want;
  };
  const Case cases[] = {
      {"opaque at full coverage replaces", {10, 200, 30, 255}, kOrange, 255, kOrange},
      {"opaque onto transparent", {}, kOrange, 255, kOrange},
      {"half coverage onto transparent", {}, kOrange, 128, {128, 57, 0, 128}},
      {"half alpha onto white", {255, 255, 255, 255}, {255, 113, 0, 128}, 255,
       {255, 184, 127, 255}},
      {"smallest coverage", {}, kOrange, 1, {1, 0, 0, 1}},
      {"coverage and alpha multiply", {}, {255, 113, 0, 128}, 128, {64, 28, 0, 64}},
      {"zero coverage leaves the pixel", {1, 2, 3, 4}, kOrange, 0, {1, 2, 3, 4}},
      {"zero alpha leaves the pixel", {1, 2, 3, 4}, {255, 113, 0, 0}, 255, {1, 2, 3, 4}},
      {"product below one step leaves the pixel", {1, 2, 3, 4}, {255, 113, 0, 1}, 254,
       {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image img = Image::Transparent(1, 1);
    std::uint8_t* px = img.At(0, 0);
    px[0] = c.dst.R, px[1] = c.dst.G, px[2] = c.dst.B, px[3] = c.dst.A;
    blendPx(img, 0, 0, c.src, c.coverage);
    EXPECT_EQ(pixelAt(img, 0, 0), c.want);
  }
}

// The four-lane blend and the division by 255 without a divide equal the plain formula for
// every opacity, colour byte and stored byte.
TEST(Raster, LaneBlendIsExact) {
  for (unsigned x = 0; x <= 65534; ++x) ASSERT_EQ(div255(x), x / 255) << x;
  for (unsigned a = 0; a <= 255; ++a) {
    for (unsigned src = 0; src <= 255; ++src) {
      const Color c{std::uint8_t(src), std::uint8_t(255 - src), std::uint8_t(src ^ 0x5A), 255};
      const std::uint64_t lanes = colorLanes(c);
      for (unsigned dst = 0; dst <= 255; ++dst) {
        const std::uint8_t in[4] = {std::uint8_t(dst), std::uint8_t(dst), std::uint8_t(dst),
                                    std::uint8_t(dst)};
        std::uint32_t word;
        std::memcpy(&word, in, 4);
        word = blendWord(word, lanes, a);
        std::uint8_t out[4];
        std::memcpy(out, &word, 4);
        auto ref = [&](unsigned s) { return (a * s + (255 - a) * dst + 127) / 255; };
        if (out[0] != ref(c.R) || out[1] != ref(c.G) || out[2] != ref(c.B) || out[3] != ref(255))
          FAIL() << "a " << a << " src " << src << " dst " << dst;
      }
    }
  }
}

// Whole rows blend many pixels at a time, with shortcuts for runs of empty or full coverage
// and of equal pixels; every pixel must still come out as blendPx makes it.
TEST(Raster, RowsBlendAsTheirPixelsWould) {
  std::mt19937 rng(7);
  auto byte = [&] { return std::uint8_t(rng()); };
  // A row of 300 pixels: a stretch of random pixels, one of equal pixels, and random again.
  auto background = [&] {
    Image img = Image::Transparent(300, 1);
    const std::uint8_t same[4] = {byte(), byte(), byte(), byte()};
    for (int x = 0; x < 300; ++x)
      for (int k = 0; k < 4; ++k) img.At(x, 0)[k] = x >= 90 && x < 200 ? same[k] : byte();
    return img;
  };
  // Coverage: every value once, runs of 0 and of 255, then random.
  std::vector<std::uint8_t> cells(300);
  for (int i = 0; i < 256; ++i) cells[i] = std::uint8_t(i);
  std::fill(cells.begin() + 20, cells.begin() + 60, 0);
  std::fill(cells.begin() + 90, cells.begin() + 170, 255);
  for (int i = 256; i < 300; ++i) cells[i] = byte();
  const Color colours[] = {{255, 113, 0, 255}, {92, 182, 255, 200}, {255, 232, 200, 117},
                           {9, 7, 5, 1},       {0, 0, 0, 255},      {255, 255, 255, 128}};
  struct Span {
    int from, to, shift;  // cells [from, to) onto pixels shifted by `shift`
  };
  const Span spans[] = {{0, 300, 0}, {3, 297, 0}, {0, 300, -7}, {5, 283, 9}, {1, 2, 0}};
  for (const Color c : colours) {
    for (const Span& sp : spans) {
      SCOPED_TRACE(testing::Message() << c << " cells " << sp.from << ".." << sp.to << " shift "
                                      << sp.shift);
      const Image before = background();
      Image want = before, rows = before, spanned = before;
      for (int i = sp.from; i < sp.to; ++i) {
        const int x = i + sp.shift;
        if (x >= 0 && x < 300) blendPx(want, x, 0, c, cells[i]);
      }
      Coverage cov{sp.shift, 0, 300, 1, std::vector<std::uint8_t>(300, 0)};
      std::copy(cells.begin() + sp.from, cells.begin() + sp.to, cov.Cells.begin() + sp.from);
      blendCoverage(rows, cov, 0, 0, c);
      ASSERT_EQ(rows.Pix, want.Pix) << "coverage rows";

      Image full = before;
      const int x0 = std::max(0, sp.from + sp.shift), x1 = std::min(300, sp.to + sp.shift);
      for (int x = x0; x < x1; ++x) blendPx(full, x, 0, c, 255);
      if (x0 < x1) blendSpan(spanned, x0, x1, 0, c);
      ASSERT_EQ(spanned.Pix, full.Pix) << "full spans";
    }
  }
}

// Small masks (letters, stripes) are blended a whole mask at a time, four cells at once, the
// last cells of a row too where the picture has room: the same bytes as pixel by pixel, at
// every edge of the picture and for widths that leave 0 to 3 cells over.
TEST(Raster, MasksBlendAsTheirPixelsWould) {
  std::mt19937 rng(11);
  auto byte = [&] { return std::uint8_t(rng()); };
  Image before = Image::Transparent(37, 23);
  for (std::uint8_t& b : before.Pix) b = byte();
  const Color colours[] = {{255, 113, 0, 255}, {255, 232, 200, 117}, {92, 182, 255, 1}};
  struct Place {
    const char* name;
    int w, h, x, y;
  };
  const Place places[] = {
      {"inside, no cells over", 16, 9, 5, 4},     {"inside, three over", 15, 9, 5, 4},
      {"ending at the right edge", 13, 5, 24, 2}, {"one short of the right edge", 13, 5, 23, 2},
      {"past the right edge", 11, 6, 30, 10},     {"past the left edge", 10, 7, -4, 3},
      {"past the top and bottom", 9, 30, 2, -4},  {"wholly outside", 6, 6, 40, 2},
      {"one cell", 1, 1, 36, 22},
  };
  for (const Color c : colours) {
    for (const Place& p : places) {
      SCOPED_TRACE(testing::Message() << c << " " << p.name);
      Coverage cov{p.x, p.y, p.w, p.h, std::vector<std::uint8_t>(std::size_t(p.w) * p.h)};
      for (std::uint8_t& cell : cov.Cells) {
        const unsigned r = rng() % 4;  // runs of nothing and of full coverage, as letters have
        cell = r == 0 ? 0 : r == 1 ? 255 : byte();
      }
      Image want = before, got = before;
      for (int r = 0; r < p.h; ++r)
        for (int col = 0; col < p.w; ++col)
          if (want.Inside(p.x + col, p.y + r))
            blendPx(want, p.x + col, p.y + r, c, cov.Cells[std::size_t(r) * p.w + col]);
      blendCoverage(got, cov, 0, 0, c);
      ASSERT_EQ(got.Pix, want.Pix);
    }
  }
}

// Stripes of a hatching are filled from the coverage kept for their place in their grid: the
// same pixels as filling each afresh, whether the place was kept from this picture, another
// picture or another colour, and for shapes whose points lie at places that differ only in
// the last bits.
TEST(Raster, RepeatedShapesFillAsFreshOnes) {
  const Color colours[] = {{255, 113, 0, 255}, {255, 113, 0, 51}};
  std::vector<Polygon> shapes;
  for (int i = 0; i < 40; ++i) {
    const double g = 3.3 + i * 9.8, top = 2.1, bottom = 24.5;
    shapes.push_back({{g + 22.4, top}, {g + 26.04, top}, {g + 3.64, bottom}, {g, bottom}});
  }
  const double tiny = std::nextafter(100.25, 200.0);
  shapes.push_back({{100.25, 3}, {110, 3}, {105, 20}});
  shapes.push_back({{tiny, 3}, {110, 3}, {105, 20}});
  shapes.push_back({{100.25, 3}, {110, 3}});  // too short to fill
  for (int round = 0; round < 2; ++round) {
    for (const Color c : colours) {
      SCOPED_TRACE(testing::Message() << "round " << round << " " << c);
      Image want = Image::Transparent(420, 30), got = Image::Transparent(420, 30);
      for (const Polygon& shape : shapes) {
        fillPx(want, std::span(&shape, 1), c);
        fillRepeated(got, shape, c);
      }
      ASSERT_EQ(got.Pix, want.Pix);
    }
  }
}

TEST(Raster, PixelAlignedSquareIsFullInsideAndEmptyOutside) {
  Image img = Image::Transparent(10, 10);
  const Polygon sq = square(2, 2, 6, 6);
  fillPx(img, std::span(&sq, 1), kOrange);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
      EXPECT_EQ(pixelAt(img, x, y), inside ? kOrange : Color{}) << x << "," << y;
    }
  }
}

TEST(Raster, HalfPixelOffsetGivesHalfCoverage) {
  Image img = Image::Transparent(10, 10);
  const Polygon sq = square(2.5, 2, 6.5, 6);
  fillPx(img, std::span(&sq, 1), kOrange);
  for (int y = 2; y < 6; ++y) {
    EXPECT_NEAR(pixelAt(img, 2, y).A, 128, 1);
    EXPECT_EQ(pixelAt(img, 3, y), kOrange);
    EXPECT_EQ(pixelAt(img, 5, y), kOrange);
    EXPECT_NEAR(pixelAt(img, 6, y).A, 128, 1);
    EXPECT_EQ(pixelAt(img, 7, y).A, 0);
  }
}

// Rounding error in the running sum must not leave fully covered pixels at 254.
TEST(Raster, FullyCoveredPixelsOfCurvedShapesAre255) {
  Image img = Image::Transparent(120, 120);
  const double cx = 60.3, cy = 59.7, r = 50.17;
  const Polygon disc = circlePx(301, cx, cy, r);
  Polygon ring = circlePx(97, cx, cy, 20.31);
  orient(ring, Orientation::Negative);
  const Polygon shapes[2] = {disc, ring};
  fillPx(img, shapes, kOrange);
  int checked = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d < r - 1.5 && d > 20.31 + 1.5) {
        ASSERT_EQ(pixelAt(img, x, y), kOrange) << x << "," << y;
        ++checked;
      }
      if (d < 20.31 - 1.5 || d > r + 1.5) {
        ASSERT_EQ(pixelAt(img, x, y).A, 0) << x << "," << y;
      }
    }
  }
  EXPECT_GT(checked, 5000);
}

TEST(Raster, ShapesThatDrawNothing) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<Polygon> polys;
  };
  const Case cases[] = {
      {"no polygons", {}},
      {"one point", {{{3, 3}}}},
      {"two points", {{{1, 1}, {8, 8}}}},
      {"only short polygons", {{{1, 1}, {8, 8}}, {{2, 7}}}},
      {"a NaN coordinate", {{{1, 1}, {8, nan}, {8, 8}, {1, 8}}}},
      {"an infinite coordinate", {{{1, 1}, {inf, 1}, {8, 8}, {1, 8}}}},
      {"huge but finite", {square(-1e300, -1e300, 1e300, 1e300)}},
      {"more than 2^24 cells", {square(0, 0, 4096, 4096)}},
      {"a short polygon widens the box past 2^24", {square(1, 1, 8, 8), {{4100, 4100}}}},
      {"wholly off the picture", {square(-50, 2, -20, 8), square(30, 30, 40, 40)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image img = Image::Transparent(10, 10);
    fillPx(img, c.polys, kOrange);
    EXPECT_EQ(countPainted(img), 0);
  }
}

TEST(Raster, LargestAllowedGridIsDrawnAndClippedToThePicture) {
  Image img = Image::Transparent(10, 10);
  const Polygon sq = square(-3000, -3000, 999, 999);  // 4000 × 4000 cells, under 2^24
  fillPx(img, std::span(&sq, 1), kOrange);
  EXPECT_EQ(countPainted(img), 100);
  EXPECT_EQ(pixelAt(img, 9, 9), kOrange);
}

TEST(Raster, OppositeContourCutsAHoleAndSameDirectionCoversOnce) {
  Image img = Image::Transparent(12, 12);
  Polygon outer = square(1, 1, 11, 11), hole = square(4, 4, 8, 8), overlap = square(2, 2, 5, 5);
  orient(outer, Orientation::Positive);
  orient(hole, Orientation::Negative);
  orient(overlap, Orientation::Positive);
  const Polygon polys[3] = {outer, hole, overlap};
  const Color half{255, 113, 0, 128};
  fillPx(img, polys, half);
  EXPECT_EQ(pixelAt(img, 1, 1).A, 128);  // outer only
  EXPECT_EQ(pixelAt(img, 2, 2).A, 128);  // outer and overlap: covered once
  EXPECT_EQ(pixelAt(img, 6, 6).A, 0);    // outer and hole cancel
  EXPECT_EQ(pixelAt(img, 4, 4).A, 128);  // outer, hole and overlap: one winding left
}

TEST(Polygon, OrientationAndArea) {
  Polygon clockwise = square(0, 0, 2, 3);  // y down: clockwise on screen
  EXPECT_DOUBLE_EQ(signedArea(clockwise), 12);
  Polygon p = clockwise;
  orient(p, Orientation::Positive);
  EXPECT_EQ(p, clockwise);
  orient(p, Orientation::Negative);
  EXPECT_EQ(p, (Polygon{{0, 3}, {2, 3}, {2, 0}, {0, 0}}));
  EXPECT_DOUBLE_EQ(signedArea(p), -12);
  Polygon flat{{0, 0}, {1, 1}, {2, 2}};  // zero area counts as negative
  orient(flat, Orientation::Negative);
  EXPECT_EQ(flat, (Polygon{{0, 0}, {1, 1}, {2, 2}}));
  orient(flat, Orientation::Positive);
  EXPECT_EQ(flat, (Polygon{{2, 2}, {1, 1}, {0, 0}}));
}

TEST(Polygon, StrokePieces) {
  const P pts[3] = {{0, 0}, {0, 0}, {10, 0}};
  const std::vector<Polygon> pieces = strokePx(pts, 4);
  // The zero-length segment is skipped; every point still gets its round cap.
  ASSERT_EQ(pieces.size(), 1u + 3u);
  EXPECT_EQ(pieces[0], (Polygon{{0, -2}, {10, -2}, {10, 2}, {0, 2}}));
  for (const Polygon& piece : pieces) EXPECT_GT(signedArea(piece), 0);
  EXPECT_EQ(pieces[3].size(), 10u);
  EXPECT_NEAR(pieces[3][0].X, 12, 1e-12);
}

}  // namespace
}  // namespace ostrevane::gfx
