/*
 * Tests copyPicture, which copies a gfx::Image into a tightly packed BGRA buffer for a w × h
 * client area, and iconPixels, which turns premultiplied RGBA into straight BGRA. copyPicture
 * fills the area outside the picture with zero bytes and returns the half-open span of rows that
 * differ from what the buffer held before: {2, 3} names row 2 alone, and {} names none. Each test
 * is a table of cases built from solid opaque images and checked pixel by pixel through the pixel
 * helper.
 */
#include "desktop/pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace ostrevane::desktop {
namespace {

// Starting from Transparent only fixes the size, since every pixel is then overwritten with r, g,
// b in RGBA order and an alpha of 255.
gfx::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  gfx::Image img = gfx::Image::Transparent(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.At(x, y);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = 255;
    }
  }
  return img;
}

// The pixel starts at byte (y * w + x) * 4, so pixel (1, 0) of a 2-wide buffer occupies bytes 4 to
// 7.
std::vector<std::uint8_t> pixel(const std::vector<std::uint8_t>& buf, int w, int x, int y) {
  auto at = buf.begin() + (std::size_t(y) * w + x) * 4;
  return {at, at + 4};
}

TEST(CopyPictureTest, PixelsOutsideThePictureAreBlack) {
  struct Case {
    const char* name;
    int pw, ph;  // the picture
    int w, h;    // the client area
  };
  // Only the overlap of picture and client area, where x < pw and y < ph, carries picture pixels;
  // the "empty" case has no overlap at all.
  for (Case c : {Case{"one pixel narrower", 4, 3, 5, 3}, Case{"one pixel shorter", 5, 2, 5, 3},
                 Case{"larger", 7, 6, 5, 3}, Case{"empty", 0, 0, 2, 2}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> buf(3, 0xAB);  // too short: replaced
    copyPicture(solid(c.pw, c.ph, 10, 20, 30), c.w, c.h, buf);
    ASSERT_EQ(buf.size(), std::size_t(c.w) * c.h * 4);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const bool inside = x < c.pw && y < c.ph;
        // The colour 10, 20, 30 is read back as 30, 20, 10 because red and blue trade places in
        // BGRA; outside the picture all four bytes, alpha included, are zero.
        EXPECT_EQ(pixel(buf, c.w, x, y), inside ? (std::vector<std::uint8_t>{30, 20, 10, 255})
                                                : (std::vector<std::uint8_t>{0, 0, 0, 0}))
            << x << "," << y;
      }
    }
  }
}

TEST(CopyPictureTest, ALargerBufferIsKeptAndOverwritten) {
  std::vector<std::uint8_t> buf(64, 0xAB);
  // A 2 × 1 area needs only 8 bytes, so the 64-byte buffer keeps its size and only its first two
  // pixels are checked.
  copyPicture(solid(1, 1, 1, 2, 3), 2, 1, buf);
  EXPECT_EQ(buf.size(), 64u);
  EXPECT_EQ(pixel(buf, 2, 0, 0), (std::vector<std::uint8_t>{3, 2, 1, 255}));
  EXPECT_EQ(pixel(buf, 2, 1, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(CopyPictureTest, GivesTheRowsThatChanged) {
  struct Case {
    const char* name;
    int ph;                                    // the second picture's height
    std::vector<std::pair<int, int>> touched;  // its pixels made white
    int h;                                     // the second copy's client height
    rowSpan want;
  };
  const Case cases[] = {
      {"the same picture again", 5, {}, 5, {}},
      {"one pixel", 5, {{3, 2}}, 5, {2, 3}},
      {"the first and the last row", 5, {{0, 0}, {1, 4}}, 5, {0, 5}},
      {"two rows apart", 5, {{2, 1}, {0, 3}}, 5, {1, 4}},
      {"a shorter picture blanks the last row", 4, {}, 5, {4, 5}},
      {"a taller client area grows the buffer", 5, {}, 6, {0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> buf;
    // A first copy into an empty buffer reports rows 0 to 5, all of them, since nothing is there
    // to compare against.
    EXPECT_EQ(copyPicture(solid(4, 5, 10, 20, 30), 4, 5, buf), (rowSpan{0, 5}));  // a new buffer
    gfx::Image next = solid(4, c.ph, 10, 20, 30);
    // Each touched pixel gets 255 in all four bytes, so its row differs from the first copy.
    for (auto [x, y] : c.touched) std::fill_n(next.At(x, y), 4, 255);
    EXPECT_EQ(copyPicture(next, 4, c.h, buf), c.want);
  }
}

TEST(CopyPictureTest, OnlyTheRowsNamedAreCopiedIntoABufferThatHolds) {
  gfx::Image next = solid(4, 5, 10, 20, 30);
  std::fill_n(next.At(1, 1), 4, 255);
  std::fill_n(next.At(2, 3), 4, 255);
  struct Case {
    const char* name;
    int bufHeight;  // the height the buffer was first filled for
    rowSpan only;
    rowSpan want;
    bool row1Copied;
  };
  // "only" limits which rows are copied into a buffer that already has the right size, and the
  // result counts just the changed rows among them: {3, 5} and {3, 9} both give {3, 4}, because
  // only row 3 holds a white pixel.
  const Case cases[] = {
      {"rows 3 and 4", 5, {3, 5}, {3, 4}, false},
      {"past the picture", 5, {3, 9}, {3, 4}, false},
      {"none", 5, {2, 2}, {}, false},
      {"a buffer that grows takes every row", 4, {3, 5}, {0, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> buf;
    copyPicture(solid(4, c.bufHeight, 10, 20, 30), 4, c.bufHeight, buf);
    EXPECT_EQ(copyPicture(next, 4, 5, buf, c.only), c.want);
    // The white pixel at (1, 1) lies outside every "only" span, so it reaches the buffer only when
    // a growing buffer forces the whole picture to be copied.
    EXPECT_EQ(pixel(buf, 4, 1, 1)[0] == 255, c.row1Copied);
  }
}

// Each colour becomes c * 255 / alpha, truncated and held at 255: 48 * 255 / 64 = 191.25 gives
// 191, and 200 * 255 / 100 = 510 gives 255.
TEST(IconPixelsTest, PremultipliedColoursBecomeStraightBGRA) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> bgra;
  };
  const Case cases[] = {
      {"transparent", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"half-transparent white", {128, 128, 128, 128}, {255, 255, 255, 128}},
      {"opaque", {10, 20, 30, 255}, {30, 20, 10, 255}},
      {"a colour above its alpha is held at 255", {200, 0, 0, 100}, {0, 0, 255, 100}},
      {"quarter", {16, 32, 48, 64}, {191, 127, 63, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::Image img{1, 1, {c.rgba.begin(), c.rgba.end()}};
    // Filling with 0xEE first means any byte that iconPixels leaves unwritten would show up in the
    // comparison.
    std::vector<std::uint8_t> out(4, 0xEE);
    iconPixels(img, out);
    EXPECT_EQ(out, c.bgra);
  }
}

// Two pixels in and three pixels of room: only 8 bytes are written, and the last pixel keeps its
// 7s.
TEST(IconPixelsTest, StopsAtTheShorterOfTheTwo) {
  gfx::Image img{2, 1, {255, 255, 255, 255, 255, 255, 255, 255}};
  std::vector<std::uint8_t> out(12, 7);
  iconPixels(img, out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255, 255, 255, 7, 7, 7, 7}));
}

}  // namespace
}  // namespace ostrevane::desktop
