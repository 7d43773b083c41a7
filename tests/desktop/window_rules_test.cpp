#include "desktop/window_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrevane::desktop {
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
