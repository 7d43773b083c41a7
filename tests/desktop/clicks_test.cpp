/*
 * ClicksTest fills app.hits with fixed rectangles, then click() maps a point to the first matching
 * control. The ports record each outward call as a string in calls, so a test compares the whole
 * sequence of calls. Check box i spans y 114 + 40 * i to 152 + 40 * i. The launcher and source
 * lists hold three rectangles each while only two launchers or windows exist, which tests that
 * clicks past the end are ignored. openPlanner sets planner and Typing under mu, as a click on the
 * planner button would.
 */
#include "desktop/clicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/app_fixture.h"

namespace ostrevane::desktop {
namespace {

class ClicksTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::lock_guard lock(a().mu);
    ui::ControlHits& h = a().hits;
    h.Update = {900, 20, 28, 28};
    h.Planner = {700, 22, 150, 28};
    for (int i = 0; i < ui::kPanelCount; ++i) {
      h.Checks.push_back({12, 114.0 + 40 * i, 34, 38});
      h.Names.push_back({46, 114.0 + 40 * i, 400, 38});
    }
    // Three rectangles against launchers = 2, so the third must be ignored.
    h.Launch = {{600, 200, 50, 24}, {660, 200, 80, 24}, {750, 200, 80, 24}};
    h.Sources = {{600, 250, 300, 20}, {600, 271, 300, 20}, {600, 292, 300, 20}};
    h.Stop = {850, 170, 50, 22};
    // Entries are tried in order. The search box covers the grade button's area, so a click at
    // 110, 105 must reach the grade.
    h.Eng.Eng = {
        {{100, 100, 40, 20}, ui::kActGrade, "", "", "Frame Shift Drive", "Increased FSD Range", 5, 0},
        {{150, 100, 40, 20}, ui::kActClearAll},
        {{100, 100, 300, 300}, ui::kActSearchBox},  // under the grade: never reached there
        {{500, 500, 20, 20}, ui::kActMoreRolls, "", "", "", "", 0, 7},
    };
  }

  clickPorts ports() {
    clickPorts p;
    p.install = [this] { calls.push_back("install"); };
    p.launch = [this](int i) { calls.push_back("launch " + std::to_string(i)); };
    p.pick = [this](const vr::screenTarget& t) { calls.push_back("pick " + t.label); };
    p.stop = [this] { calls.push_back("stop"); };
    // Records the pin count, plus " null" when empty pins are saved as EmptyPins::Null. Fails with
    // saveError whenever it is set.
    p.savePins = [this](std::span<const ed::Pin> pins, ed::EmptyPins empty) -> std::expected<void, std::string> {
      calls.push_back("save " + std::to_string(pins.size()) + (empty == ed::EmptyPins::Null ? " null" : ""));
      if (!saveError.empty()) return std::unexpected(saveError);
      return {};
    };
    p.log = [this](std::string_view line) { a().log(line); };
    p.launchers = 2;
    return p;
  }
  void clickAt(double x, double y) { click(a(), x, y, ports()); }
  void openPlanner() {
    std::lock_guard lock(a().mu);
    a().planner = true;
    a().eng.Typing = true;
  }

  std::vector<std::string> calls;
  std::string saveError;
};

TEST_F(ClicksTest, ACheckBoxSwitchesThePanelSelectsItsRowAndSaves) {
  // y 279 lies in check row 4 (274 to 312), so panel 4, "combat", switches on and is saved.
  clickAt(20, 114 + 40 * 4 + 5);
  EXPECT_EQ(a().rev, 1u);
  std::lock_guard lock(a().mu);
  EXPECT_EQ(a().selected, 4);
  EXPECT_TRUE(a().cfg.Panels.at("combat").On);
  EXPECT_TRUE(vr::loadConfig().Panels.at("combat").On);
}

TEST_F(ClicksTest, ANameOnlySelects) {
  // x 200 is on the name of row 11 (y 554 to 592). The config is unchanged and rev stays 0.
  clickAt(200, 114 + 40 * 11 + 1);
  EXPECT_EQ(a().rev, 0u);
  std::lock_guard lock(a().mu);
  EXPECT_EQ(a().selected, 11);
  EXPECT_FALSE(a().cfg.Panels.at("engineering").On);
}

TEST_F(ClicksTest, TheBadgeAndThePlannerButtonComeFirst) {
  // 910, 30 falls in the update badge (900 to 928) and 710, 30 in the planner button (700 to 850).
  clickAt(910, 30);
  EXPECT_EQ(calls, (std::vector<std::string>{"install"}));
  clickAt(710, 30);
  std::lock_guard lock(a().mu);
  EXPECT_TRUE(a().planner);
  EXPECT_TRUE(a().eng.Typing) << "opening the planner puts the cursor into its search";
}

TEST_F(ClicksTest, ThePlannerWaitsForTheWholeReplay) {
  a().replaying = true;
  // With replaying set, the planner button does nothing.
  clickAt(710, 30);
  {
    std::lock_guard lock(a().mu);
    EXPECT_FALSE(a().planner) << "its counts would show a half-replayed history";
  }
  a().replaying = false;
  clickAt(710, 30);
  std::lock_guard lock(a().mu);
  EXPECT_TRUE(a().planner);
}

TEST_F(ClicksTest, ThePlannerTakesOnlyItsOwnAreasAndTheBadgeAndButton) {
  openPlanner();
  clickAt(20, 114 + 5);  // a check box behind the planner
  EXPECT_EQ(a().rev, 0u);
  clickAt(910, 30);
  EXPECT_EQ(calls, (std::vector<std::string>{"install"}));
  clickAt(710, 30);
  std::lock_guard lock(a().mu);
  EXPECT_FALSE(a().planner);
  EXPECT_FALSE(a().eng.Typing);
}

TEST_F(ClicksTest, APinChangeSavesThePinsFileAndRaisesThePinsRevision) {
  openPlanner();
  // 110, 105 is inside the grade rectangle, so one pin is added and saved.
  clickAt(110, 105);
  EXPECT_EQ(calls, (std::vector<std::string>{"save 1"}));
  EXPECT_EQ(a().pinsRev, 1u);
  {
    std::lock_guard lock(a().mu);
    ASSERT_NE(a().pins, nullptr);
    EXPECT_EQ(a().pins->size(), 1u);
    EXPECT_EQ(a().eng.Pins.size(), 1u);
    EXPECT_FALSE(a().eng.Typing) << "a planner click ends typing";
  }
  // Falls in CLEAR ALL (150 to 190). The empty list is saved as null, and pinsRev rises again.
  clickAt(160, 105);  // CLEAR ALL
  EXPECT_EQ(calls.back(), "save 0 null");
  EXPECT_EQ(a().pinsRev, 2u);
  std::lock_guard lock(a().mu);
  EXPECT_TRUE(a().pins->empty());
}

TEST_F(ClicksTest, AFailedPinsSaveIsLoggedAndTheChangeKept) {
  openPlanner();
  saveError = "access denied";
  clickAt(110, 105);
  // The revision still rises when the save fails; only the log records the failure.
  EXPECT_EQ(a().pinsRev, 1u);
  EXPECT_EQ(logLines().back(), "couldn't save the pins: access denied");
}

TEST_F(ClicksTest, AClickOutsideEveryPlannerAreaStillEndsTyping) {
  openPlanner();
  clickAt(800, 800);
  EXPECT_TRUE(calls.empty());
  std::lock_guard lock(a().mu);
  EXPECT_FALSE(a().eng.Typing);
  EXPECT_TRUE(a().planner);
}

TEST_F(ClicksTest, APinButtonBeyondThePinsChangesNothing) {
  openPlanner();
  // Falls in the more-rolls button whose last field is 7. No pin exists there, so nothing is
  // saved.
  clickAt(505, 505);  // "+" of pin 7, with no pins
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(a().pinsRev, 0u);
}

TEST_F(ClicksTest, ThePickerCountsOnlyWhileTheScreenRowIsSelectedAndWithinItsLists) {
  {
    std::lock_guard lock(a().mu);
    a().scrList = {{0x10, 0, "Notepad", "notepad.exe"}, {0x20, 0, "VLC", "vlc.exe"}};
    a().selected = 3;
  }
  // These three clicks hit launcher 0, source 0 and stop. With selected at 3 they must all be
  // ignored.
  clickAt(610, 205);
  clickAt(610, 255);
  clickAt(860, 175);
  EXPECT_TRUE(calls.empty()) << "the screen row is not selected";
  {
    std::lock_guard lock(a().mu);
    a().selected = ui::kPanelScreen;
  }
  clickAt(610, 205);
  clickAt(670, 205);
  clickAt(760, 205);  // a third launcher rectangle, with two launchers
  // y 272 is in source 1 (271 to 291), the VLC window, and y 295 is in source 2, past the two
  // listed windows.
  clickAt(610, 272);
  clickAt(610, 295);  // a third window rectangle, with two windows listed
  // 860, 175 lies in the stop rectangle (850 to 900, 170 to 192).
  clickAt(860, 175);
  EXPECT_EQ(calls, (std::vector<std::string>{"launch 0", "launch 1", "pick VLC", "stop"}));
}

}  // namespace
}  // namespace ostrevane::desktop
