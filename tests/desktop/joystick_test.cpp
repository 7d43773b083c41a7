/*
 * Drives joyTask tick by tick against fake joysticks. It checks that a button can be learnt, that
 * the learnt button cycles the manual context, that an unplugged joystick is found again, and
 * which tick period the task asks for. The fixture owns a clock, and each helper advances it by
 * kJoyPeriod before calling tick, so a press or release takes effect on exactly one tick. Learning
 * needs one tick after the deadline is set before a press can count, which learnThrottle keeps.
 * Tests that restart the app build their own joyTask against the new one.
 */
#include "desktop/joystick.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "desktop/app_fixture.h"
#include "desktop/keys.h"

namespace ostrevane::desktop {
namespace {

using namespace std::chrono_literals;

// Joysticks on ids the test plugs in, unplugs and presses.
class FakeSticks : public joyDevices {
 public:
  // One plugged joystick: the identity ident reports, and a mask in which bit n set means button n
  // is down.
  struct stick {
    joyIdentity who;
    std::uint32_t bits = 0;
  };
  // Keyed by id. An id missing from the map reads as unplugged to both buttons and ident. Writing
  // plugged[id] for a missing id plugs in a stick with an empty identity.
  std::map<int, stick> plugged;

  std::optional<std::uint32_t> buttons(int id) override {
    auto it = plugged.find(id);
    if (it == plugged.end()) return std::nullopt;
    return it->second.bits;
  }
  std::optional<joyIdentity> ident(int id) override {
    auto it = plugged.find(id);
    if (it == plugged.end()) return std::nullopt;
    return it->second.who;
  }
};

// The name carries leading and trailing whitespace, and the first test expects JoyName to come out
// trimmed.
const joyIdentity kThrottle{0x044F, 0xB687, "  TWCS Throttle \t"};
const joyIdentity kStick{0x231D, 0x0200, "VKB Gladiator"};

class JoystickTest : public AppTest {
 protected:
  // The task is emplaced only after AppTest::SetUp has made the app. The stick sits on id 1 and
  // the throttle on id 3, both with no button down.
  void SetUp() override {
    AppTest::SetUp();
    sticks.plugged[1] = {kStick, 0};
    sticks.plugged[3] = {kThrottle, 0};
    task.emplace(a(), sticks);
  }

  void startLearning() {
    std::lock_guard lock(a().mu);
    // The deadline is measured from the fixture clock, so a later clock += kLearnWindow puts the
    // next tick past it.
    a().learning = clock + kLearnWindow;
  }
  void tick() {
    // The clock moves before the call, so each tick sees a time one period after the last.
    clock += kJoyPeriod;
    task->tick(clock);
  }
  void press(int id, int button) {
    // Only the bit changes here; the tick that follows at once is the one that sees the press.
    sticks.plugged[id].bits |= 1u << button;
    tick();
  }
  void release(int id, int button) {
    sticks.plugged[id].bits &= ~(1u << button);
    tick();
  }
  int manual() {
    std::lock_guard lock(a().mu);
    return a().manual;
  }
  vr::Config settings() {
    std::lock_guard lock(a().mu);
    return a().cfg;
  }
  // A restart with button n of the throttle learnt earlier.
  void restartWithThrottleButton(std::int64_t n) {
    // Defaults with mid, pid and button set stand for a config saved by an earlier learn. JoyName
    // keeps its default.
    vr::Config cfg = defaultSettings();
    cfg.JoyMid = kThrottle.mid;
    cfg.JoyPid = kThrottle.pid;
    cfg.JoyButton = n;
    makeApp(cfg);
  }
  // Teaches button n of the throttle on id 3.
  void learnThrottle(int n) {
    startLearning();
    // This tick takes the baseline, so the press on the next tick counts as new.
    tick();
    press(3, n);
    release(3, n);
  }

  // Declared before task, so it is destroyed after the task that was given it.
  FakeSticks sticks;
  std::optional<joyTask> task;
  // Starts an hour in, away from the zero steadyTime that marks learning as over.
  vr::steadyTime clock{1h};
};

TEST_F(JoystickTest, LearnsTheFirstNewPressAndSavesIt) {
  learnThrottle(4);
  vr::Config cfg = settings();
  EXPECT_EQ(cfg.JoyMid, kThrottle.mid);
  EXPECT_EQ(cfg.JoyPid, kThrottle.pid);
  EXPECT_EQ(cfg.JoyName, "TWCS Throttle");
  EXPECT_EQ(cfg.JoyButton, 4);
  EXPECT_EQ(vr::loadConfig().JoyButton, 4) << "the button is saved";
  std::lock_guard lock(a().mu);
  // The config holds the zero-based button 4, while the message counts from one.
  EXPECT_EQ(a().joyMsg, "Set to button 5 on TWCS Throttle.");
  EXPECT_EQ(a().learning, vr::steadyTime{}) << "learning ended";
  EXPECT_TRUE(a().dirty);
  EXPECT_EQ(a().manual, 0) << "the learning press does not cycle";
}

TEST_F(JoystickTest, AButtonHeldWhenLearningStartsCountsOnlyOncePressedAgain) {
  // Button 2 of the stick is already down before learning starts.
  sticks.plugged[1].bits = 1u << 2;
  startLearning();
  tick();  // the baseline
  tick();
  EXPECT_EQ(settings().JoyButton, -1);
  release(1, 2);
  EXPECT_EQ(settings().JoyButton, -1);
  press(1, 2);
  EXPECT_EQ(settings().JoyButton, 2);
  EXPECT_EQ(settings().JoyMid, kStick.mid);
}

TEST_F(JoystickTest, TwoNewButtonsInOneTickLearnTheLowerOne) {
  startLearning();
  tick();
  // Both bits rise in the same tick. Bit 5 is lower than bit 7, so it is the one learnt.
  sticks.plugged[3].bits = (1u << 7) | (1u << 5);
  tick();
  EXPECT_EQ(settings().JoyButton, 5);
}

TEST_F(JoystickTest, LearningThatTimesOutChangesNothing) {
  learnThrottle(1);
  startLearning();
  tick();
  // Moving the clock by the whole window puts the next tick past the deadline. The later press on
  // the stick is then not learnt, and since it is not the bound button it cycles nothing.
  clock += kLearnWindow;
  tick();
  press(1, 0);
  EXPECT_EQ(settings().JoyButton, 1);
  EXPECT_EQ(manual(), 0);
}

TEST_F(JoystickTest, EachPressCyclesOnceAndFivePressesReturnToAutomatic) {
  learnThrottle(0);
  // After 4 the fifth press wraps back to 0, the automatic context.
  const int want[] = {1, 2, 3, 4, 0};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    press(3, 0);
    tick();
    tick();  // held: no more cycles
    EXPECT_EQ(manual(), want[i]);
    release(3, 0);
  }
}

TEST_F(JoystickTest, AnUnpluggedJoystickIsFoundAgainWithinFiveSeconds) {
  learnThrottle(0);
  sticks.plugged.erase(3);
  tick();
  EXPECT_EQ(task->bound(), -1);
  tick();  // searched, not found
  sticks.plugged[3] = {kThrottle, 0};
  press(3, 0);
  release(3, 0);
  EXPECT_EQ(manual(), 0) << "searched again only 5 s after the last search";
  // A tick looks for the throttle again only once the search gap has passed since the last search.
  clock += kJoySearchGap;
  tick();
  EXPECT_EQ(task->bound(), 3);
  press(3, 0);
  EXPECT_EQ(manual(), 1);
}

TEST_F(JoystickTest, TheSameModelAtAnotherIdStillWorksAfterARestart) {
  restartWithThrottleButton(6);
  sticks.plugged.erase(3);
  sticks.plugged[0] = {kThrottle, 0};
  joyTask fresh(a(), sticks);
  // The first tick binds by mid and pid, even though the throttle now sits on id 0.
  fresh.tick(clock);
  EXPECT_EQ(fresh.bound(), 0);
  sticks.plugged[0].bits = 1u << 6;
  fresh.tick(clock + kJoyPeriod);
  EXPECT_EQ(manual(), 1);
}

TEST_F(JoystickTest, ButtonsBeyondThirtyOneNeverFireAndAClearedButtonUnbinds) {
  restartWithThrottleButton(32);
  joyTask fresh(a(), sticks);
  // A 32-bit mask ends at bit 31, so button 32 matches no bit, and rising edges on every bit leave
  // manual at 0.
  sticks.plugged[3].bits = 0xFFFFFFFF;
  fresh.tick(clock);
  sticks.plugged[3].bits = 0;
  fresh.tick(clock + kJoyPeriod);
  sticks.plugged[3].bits = 0xFFFFFFFF;
  fresh.tick(clock + 2 * kJoyPeriod);
  EXPECT_EQ(manual(), 0);

  key(a(), kVkDelete, false, clock);
  EXPECT_EQ(settings().JoyButton, -1);
}

// The task ticks fast only while it has a joystick to read: learning, or a bound one.
TEST_F(JoystickTest, TicksSlowlyWhileThereIsNothingToRead) {
  // Each call advances by kJoyPeriod whatever the previous tick returned, and yields the period
  // the task asks for next.
  auto next = [&] {
    clock += kJoyPeriod;
    return task->tick(clock);
  };
  EXPECT_EQ(next(), kJoyIdlePeriod) << "no button taught";
  startLearning();
  EXPECT_EQ(next(), kJoyPeriod) << "the baseline";
  EXPECT_EQ(next(), kJoyPeriod) << "waiting for a press";
  sticks.plugged[3].bits = 1u << 4;
  EXPECT_EQ(next(), kJoyPeriod) << "learnt and bound";
  EXPECT_EQ(next(), kJoyPeriod) << "read while bound";
  sticks.plugged.erase(3);
  EXPECT_EQ(next(), kJoyIdlePeriod) << "unplugged";
  EXPECT_EQ(next(), kJoyIdlePeriod) << "searched for again, not found";
}

}  // namespace
}  // namespace ostrevane::desktop
