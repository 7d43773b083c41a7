/*
 * Feeds single key presses to key() against a test app and checks what each changes: the selected
 * panel's placement, the settings, the selection and the flags it hands back. Keys that change a
 * placement or a setting must raise a().rev by exactly one and write the config file, even when a
 * clamp leaves the value where it was. Keys that only select, pause, force, step the context,
 * start learning, or ask for the log or an update must leave rev at 0 and write no file. Case
 * tables drive most tests. Each case sets state under a().mu before the key and reads it under the
 * lock after.
 */
#include "desktop/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "desktop/app_fixture.h"
#include "vr/log.h"

namespace ostrevane::desktop {
namespace {

using namespace std::chrono_literals;

class KeysTest : public AppTest {
 protected:
  // Looks up the row's panel by its spec key. On a missing key, operator[] adds a
  // default-constructed entry. Callers hold a().mu.
  vr::PanelPos& placement(int row) { return a().cfg.Panels[std::string(ui::PanelSpecs[row].Key)]; }
  vr::Config onDisk() { return vr::loadConfig(); }
  // A fixed time, so the learning deadline can be checked exactly: B sets it to 5h + 10s.
  const vr::steadyTime now = vr::steadyTime(5h);
};

TEST_F(KeysTest, PlacementKeysClampSaveAndRaiseTheRevisionEveryTime) {
  // One key press on one row: the placement set before it and the placement expected after.
  struct Case {
    const char* name;
    int row;
    vr::PanelPos start;
    int vk;
    bool shift;
    vr::PanelPos want;
  };
  // Right moves X by 0.02, or 0.005 with shift, and left works the same way. X stays within [-1.5,
  // 1.5], so -1.49 - 0.02 = -1.51 becomes -1.5. Y stops at 1.5 and Z stays within [-3, -0.25].
  // Plus and minus scale Width by 1.05, so 1.0 becomes 1.05 and back again. Width stays within
  // [0.12, 1.5], or up to 3 on the screen panel, so 0.125 / 1.05 ≈ 0.119 rises to 0.12. V switches
  // the panel off, and R restores that panel's own default placement.
  const Case cases[] = {
      {"right", 1, {0, 0, -0.6, 0.4, true}, kVkRight, false, {0.02, 0, -0.6, 0.4, true}},
      {"right with shift is fine", 1, {0, 0, -0.6, 0.4, true}, kVkRight, true, {0.005, 0, -0.6, 0.4, true}},
      {"right stops at 1.5", 1, {1.497, 0, -0.6, 0.4, true}, kVkRight, true, {1.5, 0, -0.6, 0.4, true}},
      {"right at 1.5 stays and still saves", 1, {1.5, 0, -0.6, 0.4, true}, kVkRight, true, {1.5, 0, -0.6, 0.4, true}},
      {"left stops at -1.5", 1, {-1.49, 0, -0.6, 0.4, true}, kVkLeft, false, {-1.5, 0, -0.6, 0.4, true}},
      {"up", 2, {0, 1.49, -0.6, 0.4, false}, kVkUp, false, {0, 1.5, -0.6, 0.4, false}},
      {"down", 2, {0, 0.1, -0.6, 0.4, false}, kVkDown, true, {0, 0.095, -0.6, 0.4, false}},
      {"page up stops at -0.25", 1, {0, 0, -0.26, 0.4, true}, kVkPageUp, false, {0, 0, -0.25, 0.4, true}},
      {"page up at -0.25 stays", 1, {0, 0, -0.25, 0.4, true}, kVkPageUp, false, {0, 0, -0.25, 0.4, true}},
      {"page down stops at -3", 1, {0, 0, -2.99, 0.4, true}, kVkPageDown, false, {0, 0, -3, 0.4, true}},
      {"plus stops at 1.5", 1, {0, 0, -0.6, 1.45, true}, kVkAdd, false, {0, 0, -0.6, 1.5, true}},
      {"plus on the main keyboard", 1, {0, 0, -0.6, 1.0, true}, kVkOemPlus, false, {0, 0, -0.6, 1.05, true}},
      {"plus on the screen panel goes past 1.5", ui::kPanelScreen, {0, 0, -1.6, 1.45, true}, kVkAdd, false,
       {0, 0, -1.6, 1.45 * 1.05, true}},
      {"plus on the screen panel stops at 3", ui::kPanelScreen, {0, 0, -1.6, 2.9, true}, kVkAdd, false,
       {0, 0, -1.6, 3, true}},
      {"minus stops at 0.12", 1, {0, 0, -0.6, 0.125, true}, kVkSubtract, false, {0, 0, -0.6, 0.12, true}},
      {"minus on the main keyboard", 1, {0, 0, -0.6, 1.05, true}, kVkOemMinus, false, {0, 0, -0.6, 1.0, true}},
      {"V switches off", 1, {0.1, 0.2, -0.6, 0.4, true}, kVkV, false, {0.1, 0.2, -0.6, 0.4, false}},
      {"R on the trade panel", ui::kPanelTrade, {0.9, -1, -2, 1.2, false}, kVkR, false, {0, 0, -0.6, 0.38, true}},
      {"R on the screen panel", ui::kPanelScreen, {0.9, -1, -2, 2.2, false}, kVkR, false, {0, 0, -1.6, 1.2, true}},
  };
  // All cases share one app, so each sets its row and start placement under the lock before
  // pressing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(a().mu);
      a().selected = c.row;
      placement(c.row) = c.start;
    }
    // Taken before the key, so the check after can demand exactly one increase, even where a clamp
    // left the placement unchanged.
    const std::uint64_t rev = a().rev;
    key(a(), c.vk, c.shift, now);
    std::lock_guard lock(a().mu);
    const vr::PanelPos& got = placement(c.row);
    EXPECT_NEAR(got.X, c.want.X, 1e-9);
    EXPECT_NEAR(got.Y, c.want.Y, 1e-9);
    EXPECT_NEAR(got.Z, c.want.Z, 1e-9);
    EXPECT_NEAR(got.Width, c.want.Width, 1e-9);
    EXPECT_EQ(got.On, c.want.On);
    EXPECT_EQ(a().rev, rev + 1);
    // The loaded file must hold the same placement, which shows every placement key saves.
    EXPECT_EQ(onDisk().Panels[std::string(ui::PanelSpecs[c.row].Key)], got) << "the file holds the new placement";
  }
}

TEST_F(KeysTest, SettingKeysSaveAndRaiseTheRevision) {
  // Each case edits the config before the key and checks it after. The same check runs on the live
  // config and on the config loaded from disk.
  struct Case {
    const char* name;
    int vk;
    std::function<void(vr::Config&)> before;
    std::function<void(const vr::Config&, const vr::app&)> check;
  };
  // O steps opacity from 0.78 to 0.9. M, S and T flip HideInMaps, SpanshOff and TradeOff. Delete
  // clears the button and its name and leaves a message in joyMsg.
  const Case cases[] = {
      {"O from 0.78", kVkO, [](vr::Config& c) { c.BgAlpha = 0.78; },
       [](const vr::Config& c, const vr::app&) { EXPECT_DOUBLE_EQ(c.BgAlpha, 0.9); }},
      {"M", kVkM, [](vr::Config& c) { c.HideInMaps = true; },
       [](const vr::Config& c, const vr::app&) { EXPECT_FALSE(c.HideInMaps); }},
      {"S", kVkS, [](vr::Config& c) { c.SpanshOff = false; },
       [](const vr::Config& c, const vr::app&) { EXPECT_TRUE(c.SpanshOff); }},
      {"T", kVkT, [](vr::Config& c) { c.TradeOff = true; },
       [](const vr::Config& c, const vr::app&) { EXPECT_FALSE(c.TradeOff); }},
      {"Delete clears the button", kVkDelete,
       [](vr::Config& c) {
         c.JoyButton = 3;
         c.JoyName = "T.16000M";
       },
       [](const vr::Config& c, const vr::app& app) {
         EXPECT_EQ(c.JoyButton, -1);
         EXPECT_EQ(c.JoyName, "");
         EXPECT_EQ(app.joyMsg, "HOTAS button cleared.");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(a().mu);
      c.before(a().cfg);
    }
    const std::uint64_t rev = a().rev;
    key(a(), c.vk, false, now);
    EXPECT_EQ(a().rev, rev + 1);
    std::lock_guard lock(a().mu);
    c.check(a().cfg, a());
    // Passing the loaded file shows the key saved its change, while joyMsg is read from the live
    // app in both runs.
    c.check(onDisk(), a());
  }
}

TEST_F(KeysTest, OpacityCyclesThroughItsStepsWithinTheTolerance) {
  struct Case {
    double from, to;
  };
  for (Case c : {Case{0.78, 0.9}, Case{1.0, 0.6}, Case{0.5, 0.78}, Case{0.775, 0.9}, Case{0.6, 0.78},
                 Case{0.9, 1.0}, Case{0.95, 1.0}}) {
    SCOPED_TRACE(c.from);
    EXPECT_DOUBLE_EQ(nextOpacity(c.from), c.to);
  }
}

TEST_F(KeysTest, KeysThatChangeNoSettingWriteNothing) {
  struct Case {
    const char* name;
    int selected;
    int vk;
    std::function<void(const vr::app&, const keyAfter&)> check;
  };
  // Tab moves one row down and wraps from row 12 to row 0. Digits 1 to 9 pick rows 0 to 8, and 0
  // picks row 9. The other keys set pause, force, manual or a learning deadline, or fill the
  // returned keyAfter. The unknown key changes neither the selection nor keyAfter.
  const Case cases[] = {
      {"Tab wraps from the last row", 12, kVkTab, [](const vr::app& a, const keyAfter&) { EXPECT_EQ(a.selected, 0); }},
      {"Tab", 3, kVkTab, [](const vr::app& a, const keyAfter&) { EXPECT_EQ(a.selected, 4); }},
      {"digit 1", 5, kVk1, [](const vr::app& a, const keyAfter&) { EXPECT_EQ(a.selected, 0); }},
      {"digit 9", 5, kVk9, [](const vr::app& a, const keyAfter&) { EXPECT_EQ(a.selected, 8); }},
      {"digit 0 is row 9", 5, kVk0, [](const vr::app& a, const keyAfter&) { EXPECT_EQ(a.selected, 9); }},
      {"Space pauses", 1, kVkSpace, [](const vr::app& a, const keyAfter&) { EXPECT_TRUE(a.pause); }},
      {"P forces", 1, kVkP, [](const vr::app& a, const keyAfter&) { EXPECT_TRUE(a.force); }},
      {"C steps the context", 1, kVkC, [](const vr::app& a, const keyAfter&) { EXPECT_EQ(a.manual, 1); }},
      {"B starts learning for 10 s", 1, kVkB,
       [](const vr::app& a, const keyAfter&) {
         EXPECT_EQ(a.learning, vr::steadyTime(5h) + 10s);
         EXPECT_EQ(a.joyMsg, "Press the stick or throttle button you want to use (10 s)...");
       }},
      {"L hands back the log", 1, kVkL,
       [](const vr::app&, const keyAfter& after) {
         ASSERT_TRUE(after.openLog);
         EXPECT_EQ(*after.openLog, vr::logPath());
       }},
      {"U asks for a check", 1, kVkU, [](const vr::app&, const keyAfter& after) { EXPECT_TRUE(after.checkUpdates); }},
      {"an unknown key", 1, 'Z', [](const vr::app& a, const keyAfter& after) {
         EXPECT_EQ(a.selected, 1);
         EXPECT_FALSE(after.openLog);
         EXPECT_FALSE(after.checkUpdates);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh app for each case, so rev starts at 0 and no flag from an earlier case carries over.
    makeApp();
    {
      std::lock_guard lock(a().mu);
      a().selected = c.selected;
    }
    keyAfter after = key(a(), c.vk, false, now);
    EXPECT_EQ(a().rev, 0u);
    // No config file may exist afterwards, so none of these keys saved.
    EXPECT_FALSE(std::filesystem::exists(vr::configPath())) << "nothing was saved";
    std::lock_guard lock(a().mu);
    c.check(a(), after);
  }
}

TEST_F(KeysTest, ContextStepsBackToAutomaticAfterFivePresses) {
  // Five C presses step manual through 1 to 4 and then wrap it to 0.
  for (int i = 0; i < 5; ++i) key(a(), kVkC, false, now);
  std::lock_guard lock(a().mu);
  EXPECT_EQ(a().manual, 0);
}

TEST_F(KeysTest, APanelWithoutAnEntryPlacesFromZero) {
  vr::Config cfg = defaultSettings();
  // With the survey entry gone, the right arrow has no stored placement to start from.
  cfg.Panels.erase("survey");
  makeApp(cfg);
  {
    std::lock_guard lock(a().mu);
    a().selected = ui::kPanelSurvey;
  }
  key(a(), kVkRight, false, now);
  std::lock_guard lock(a().mu);
  // The new entry starts from an all-zero, switched-off placement and gets the 0.02 step on X.
  EXPECT_EQ(a().cfg.Panels.at("survey"), (vr::PanelPos{0.02, 0, 0, 0, false}));
}

}  // namespace
}  // namespace ostrevane::desktop
