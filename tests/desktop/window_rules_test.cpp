#include "desktop/window_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ostrevane::desktop {

// How a rectangle shows in a failed check.
static void PrintTo(const winRect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

TEST(PlacementTest, ASavedRectangleIsUsedOnlyWhenLargeEnoughAndOnAMonitor) {
  struct Case {
    const char* name;
    std::int64_t x, y, w, h;
    bool onMonitor;
    std::optional<winRect> want;
  };
  const Case cases[] = {
      {"saved", 200, 150, 1100, 760, true, winRect{200, 150, 1300, 910}},
      {"width 300 is not above", 200, 150, 300, 760, true, std::nullopt},
      {"height 200 is not above", 200, 150, 1100, 200, true, std::nullopt},
      {"just above", 0, 0, 301, 201, true, winRect{0, 0, 301, 201}},
      {"on no monitor", 9000, 9000, 1100, 760, false, std::nullopt},
      {"never saved", 0, 0, 0, 0, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vr::Config cfg;
    cfg.WinX = c.x;
    cfg.WinY = c.y;
    cfg.WinW = c.w;
    cfg.WinH = c.h;
    std::vector<winRect> asked;
    auto got = savedPlacement(cfg, [&](const winRect& r) {
      asked.push_back(r);
      return c.onMonitor;
    });
    EXPECT_EQ(got, c.want);
  }
}

TEST(PlacementTest, TheRestoredRectangleIsStoredAsPositionAndSize) {
  vr::Config cfg;
  storePlacement(cfg, {-1200, 40, -100, 860});
  EXPECT_EQ(cfg.WinX, -1200);
  EXPECT_EQ(cfg.WinY, 40);
  EXPECT_EQ(cfg.WinW, 1100);
  EXPECT_EQ(cfg.WinH, 820);
  auto back = savedPlacement(cfg, [](const winRect&) { return true; });
  EXPECT_EQ(back, (winRect{-1200, 40, -100, 860})) << "what is stored opens at the same place";
}

TEST(WindowRulesTest, TheSmallestWindowGrowsWithTheDpi) {
  EXPECT_EQ(minTrackSize(96).w, 1000);
  EXPECT_EQ(minTrackSize(96).h, 700);
  EXPECT_EQ(minTrackSize(144).w, 1500);
  EXPECT_EQ(minTrackSize(144).h, 1050);
  EXPECT_EQ(minTrackSize(120).w, 1250);
}

TEST(WindowRulesTest, TheWindowOpensInsideTheWorkAreaOfItsMonitor) {
  // Work areas: the screen less a 40-pixel taskbar along its bottom.
  constexpr winRect k1080{0, 0, 1920, 1040};
  constexpr winRect kLeftOf1080{-1920, 0, 0, 1040};  // a second monitor to the left of the first
  struct Case {
    const char* name;
    winRect wanted;
    double dpi;
    winRect work;
    winRect want;
    minSize least;
  };
  const Case cases[] = {
      {"1920 x 1080 at 100 %", kDefaultWindow, 96, k1080, kDefaultWindow, {1000, 700}},
      {"1920 x 1080 at 125 %", kDefaultWindow, 120, k1080, {120, 120, 1370, 995}, {1250, 875}},
      {"1920 x 1080 at 150 %", kDefaultWindow, 144, k1080, {120, 0, 1620, 1040}, {1500, 1040}},
      {"1920 x 1080 at 175 %", kDefaultWindow, 168, k1080, {120, 0, 1870, 1040}, {1750, 1040}},
      {"1366 x 768 at 100 %", kDefaultWindow, 96, {0, 0, 1366, 728}, {120, 0, 1360, 728}, {1000, 700}},
      {"1280 x 720 at 150 %", kDefaultWindow, 144, {0, 0, 1280, 680}, {0, 0, 1280, 680}, {1280, 680}},
      {"2560 x 1440 at 175 %", kDefaultWindow, 168, {0, 0, 2560, 1400}, {120, 120, 1870, 1345}, {1750, 1225}},
      {"a saved rectangle that fits", {200, 150, 1300, 910}, 96, k1080, {200, 150, 1300, 910}, {1000, 700}},
      {"half off the right edge", {1400, 200, 2500, 960}, 96, k1080, {820, 200, 1920, 960}, {1000, 700}},
      {"its title bar above the top", {300, -50, 1400, 710}, 96, k1080, {300, 0, 1400, 760}, {1000, 700}},
      {"on the left monitor", {-1700, 100, -600, 860}, 96, kLeftOf1080, {-1700, 100, -600, 860}, {1000, 700}},
      {"off the left monitor's left edge", {-2000, 100, -900, 860}, 96, kLeftOf1080, {-1920, 100, -820, 860},
       {1000, 700}},
      {"on the left monitor at 150 %", {-1700, 100, -600, 860}, 144, kLeftOf1080, {-1700, 0, -200, 1040},
       {1500, 1040}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const minSize least = minTrackSize(c.dpi, c.work);
    EXPECT_EQ(least.w, c.least.w);
    EXPECT_EQ(least.h, c.least.h);
    EXPECT_EQ(fitToWorkArea(c.wanted, least, c.work), c.want);
  }
}

TEST(WindowRulesTest, WheelTurnsCountWholeNotches) {
  auto wheel = [](int delta) { return (std::uint64_t(std::uint16_t(std::int16_t(delta))) << 16) | 0x0008; };
  struct Case {
    int delta;
    int notches;
  };
  for (Case c : {Case{120, -1}, Case{-240, 2}, Case{119, 0}, Case{-119, 0}, Case{-360, 3}, Case{250, -2}}) {
    SCOPED_TRACE(c.delta);
    EXPECT_EQ(wheelNotches(wheel(c.delta)), c.notches);
  }
}

TEST(WindowRulesTest, MousePositionsAreSignedAndInPanelUnits) {
  auto lparam = [](int x, int y) {
    return std::int64_t((std::uint32_t(std::uint16_t(std::int16_t(y))) << 16) | std::uint16_t(std::int16_t(x)));
  };
  unitPoint p = pointOf(lparam(150, 300), 144);
  EXPECT_DOUBLE_EQ(p.x, 100);
  EXPECT_DOUBLE_EQ(p.y, 200);
  p = pointOf(lparam(-3, 12), 96);
  EXPECT_DOUBLE_EQ(p.x, -3);
  EXPECT_DOUBLE_EQ(p.y, 12);
}

TEST(WindowRulesTest, TypedUnitsJoinIntoCodePoints) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> units;
    std::u32string want;
  };
  const Case cases[] = {
      {"letters", {'f', 's', 'd'}, U"fsd"},
      {"a pair", {0xD83D, 0xDE80}, U"\U0001F680"},
      {"a lone high surrogate before a letter", {0xD83D, 'a'}, U"\uFFFDa"},
      {"a lone low surrogate", {0xDE80, 'b'}, U"\uFFFDb"},
      {"two highs", {0xD83D, 0xD83D, 0xDE80}, U"\uFFFD\U0001F680"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    utf16Joiner j;
    std::u32string got;
    for (std::uint16_t u : c.units) {
      char32_t out[2];
      int n = j.feed(u, out);
      got.append(out, out + n);
    }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace ostrevane::desktop
