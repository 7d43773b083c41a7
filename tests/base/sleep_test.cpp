/*
 * Tests the sleep helpers. SleepFor and SleepUntil wait at least the time asked, measured on
 * steady_clock, and return at once for a negative length or a past deadline. SleepUnlessStopped
 * returns true when the whole time passes and false when its stop token is stopped before or
 * during the wait.
 */
#include "base/sleep.h"

#include <gtest/gtest.h>

#include <thread>

namespace ostrevane::base {
namespace {

using namespace std::chrono_literals;

TEST(Sleep, SleepsAtLeastAsLongAsAsked) {
  for (auto d : {1ms, 15ms, 40ms}) {
    auto start = std::chrono::steady_clock::now();
    SleepFor(d);
    EXPECT_GE(std::chrono::steady_clock::now() - start, d);
    start = std::chrono::steady_clock::now();
    SleepUntil(start + d);
    EXPECT_GE(std::chrono::steady_clock::now() - start, d);
  }
  SleepFor(-1s);  // nothing to wait for
  SleepUntil(std::chrono::steady_clock::now() - 1s);
}

TEST(Sleep, AStopRequestEndsTheSleep) {
  std::stop_source none;
  EXPECT_TRUE(SleepUnlessStopped(2ms, none.get_token())) << "not stopped: the whole time passes";

  std::stop_source before;
  before.request_stop();
  EXPECT_FALSE(SleepUnlessStopped(1h, before.get_token()));

  // A stop while sleeping: an hour would outlast the test's time limit.
  std::stop_source during;
  // The jthread joins when the test's scope ends, after the sleep has already returned.
  std::jthread stopper([&] {
    std::this_thread::sleep_for(20ms);
    during.request_stop();
  });
  EXPECT_FALSE(SleepUnlessStopped(1h, during.get_token()));
}

}  // namespace
}  // namespace ostrevane::base
