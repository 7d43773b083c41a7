// Coordinates are rounded to pixels half away from zero, exactly, on both builds. The largest
// double below one half is where a rounding that adds 0.5 first (mingw-w64's std::round)
// goes wrong: 0.49999999999999994 + 0.5 rounds up to 1.
#include <gtest/gtest.h>

#include <functional>

#include "test_support/draw_support.h"
#include "gfx/canvas.h"
#include "gfx/face.h"

namespace ostrevane::gfx {
namespace {

constexpr double kJustBelowHalf = 0.49999999999999994;
constexpr Color kInk{255, 113, 0, 255};

TEST(Rounding, CoordinateJustBelowHalfAPixelRoundsDown) {
  struct Case {
    const char* name;
    // Draws with v as the coordinate under test; a rectangle runs past the picture's far
    // edges so that only its near edge moves with v.
    std::function<void(Canvas&, double)> draw;
  };
  const Case cases[] = {
      {"rectangle's left edge", [](Canvas& c, double v) { c.Fill({v, 2, 100, 3}, kInk); }},
      {"rectangle's top edge", [](Canvas& c, double v) { c.Fill({2, v, 3, 100}, kInk); }},
      {"line's row", [](Canvas& c, double v) { c.HLine(2, 8, v, kInk); }},
      {"text's pen", [](Canvas& c, double v) {
         c.Text(testFonts().CondB, "IH", kInk, Align::Left, 12, v, 12);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawn = [&](double v) {
      Canvas canvas = NewCanvas(&testFonts(), 16, 16, 1);
      // Read back through a volatile, so that the compiler cannot round it while compiling.
      volatile double coordinate = v;
      c.draw(canvas, coordinate);
      return canvas.Img.Pix;
    };
    const auto atZero = drawn(0), atOne = drawn(1);
    ASSERT_NE(atZero, atOne);  // the case must be able to tell the two apart
    EXPECT_EQ(drawn(kJustBelowHalf), atZero);
    EXPECT_EQ(drawn(-kJustBelowHalf), atZero);
  }
}

TEST(Rounding, FaceSizeJustBelowAnEighthOfAPixelIsTheFaceOfSizeZero) {
  // The face cache keys sizes by 4·px rounded: 4 · 0.12499999999999999 is just below one half.
  volatile double px = kJustBelowHalf / 4;
  EXPECT_EQ(face(*testFonts().CondS, px).Key(), 0);
  EXPECT_EQ(face(*testFonts().CondS, px + 0.125).Key(), 1);
}

}  // namespace
}  // namespace ostrevane::gfx
