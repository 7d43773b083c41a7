/*
 * Checks how panel_perf turns upload facts and a history of frame counters into the rows of the
 * performance panel, and how recordStats keeps that history. Rows compares perfRows against whole
 * expected row lists for each case. StatsHistoryKeepsOneProcessAndAbout61Seconds feeds recordStats
 * answers at chosen times and checks the history's size and its oldest sample.
 */
#include "vr/panel_perf.h"

#include <gtest/gtest.h>

#include "vr/perf_row_print.h"

namespace ostrevane::vr {
namespace {

using std::chrono::seconds;
using Rows = std::vector<ui::PerfRow>;

// A fixed starting instant, so every sample's time is a known offset from it.
const steadyTime t0 = steadyTime(std::chrono::hours(5));

const ui::PerfRow kGpuPath{"Panel upload path", "GPU TEXTURE", "good"};
const ui::PerfRow kPriority{"Process priority", "BELOW NORMAL", "good"};
const ui::PerfRow kWaiting{"Dropped frames", "WAITING FOR STEAMVR STATS", ""};

// These two helpers build the rows whose label is fixed and whose value each case chooses.
ui::PerfRow updates(const char* value) { return {"Panel updates (only when something changes)", value, ""}; }
ui::PerfRow drawing(const char* value) { return {"Drawing time per update (background thread)", value, ""}; }

// Every sample is marked OK and stamped one second after the one before it, starting at t0.
statHistory history(std::initializer_list<FrameStats> samples) {
  statHistory h;
  int i = 0;
  for (FrameStats s : samples) {
    s.OK = true;
    h.push_back({t0 + seconds(i++), s});
  }
  return h;
}

TEST(PanelPerfTest, Rows) {
  struct Case {
    const char* name;
    perfFacts facts;
    statHistory stats;
    Rows rows;
  };
  // Each variant is copied from gpu and changes only the fields its case needs; pathGood false
  // turns the path row's status into "warn".
  const perfFacts gpu{.path = "GPU TEXTURE", .pathGood = true, .uploadsLastMinute = 12, .drawMs = 3.6};
  perfFacts raw = gpu;
  raw.path = "RAW BYTES (SLOWER): TEXTURE REJECTED";
  raw.pathGood = false;
  perfFacts screenIdle = gpu;
  screenIdle.screenOn = true;
  perfFacts screenShowing = screenIdle;
  screenShowing.screenFrame = true;
  screenShowing.screenFps = 29.5;
  screenShowing.screenW = 1920;
  screenShowing.screenH = 1080;

  // Only the first and last samples count: 1000 to 1900 presents gives 900 shown, 5 to 14 gives 9
  // dropped (1.0%, good) and 0 to 90 gives 90 reprojected (10.0%, warn). 11 in 1000 (1.1%) is a
  // warning but 50 reprojected (5.0%) is not. Wrapped 32-bit counters count across zero:
  // 0xFFFFFF00 to 0x64 is 356 and 0xFFFFFFF0 to 0x10 is 32 (9.0%). Zero presents gives 0.0% rather
  // than a division by zero. A single sample still leaves the dropped row waiting.
  const Case cases[] = {
      {"no statistics yet", gpu, {}, {kGpuPath, updates("12 / MIN"), drawing("3.6 MS"), kPriority, kWaiting}},
      {"one sample",
       raw,
       history({{7, 100, 0, 0}}),
       {{"Panel upload path", "RAW BYTES (SLOWER): TEXTURE REJECTED", "warn"}, updates("12 / MIN"), drawing("3.6 MS"),
        kPriority, kWaiting}},
      {"screen on without a frame",
       screenIdle,
       {},
       {kGpuPath, updates("12 / MIN"), drawing("3.6 MS"), kPriority,
        {"Screen (updates only when its picture changes)", "IDLE", ""}, kWaiting}},
      {"screen showing",
       screenShowing,
       {},
       {kGpuPath, updates("12 / MIN"), drawing("3.6 MS"), kPriority,
        {"Screen (updates only when its picture changes)",
         "30 FPS (MAX 30)  \u00b7  1920 x 1080  \u00b7  GPU ONLY", ""},
        kWaiting}},
      {"frames dropped and reprojected",
       gpu,
       history({{7, 1000, 5, 0}, {7, 1400, 6, 10}, {7, 1900, 14, 90}}),
       {kGpuPath, updates("12 / MIN"), drawing("3.6 MS"), kPriority, {"Game frames shown", "900", ""},
        {"Dropped frames", "9 (1.0%)", "good"}, {"Reprojected frames", "90 (10.0%)", "warn"}}},
      {"just over the dropped limit, just at the reprojected one",
       gpu,
       history({{7, 0, 0, 0}, {7, 1000, 11, 50}}),
       {kGpuPath, updates("12 / MIN"), drawing("3.6 MS"), kPriority, {"Game frames shown", "1000", ""},
        {"Dropped frames", "11 (1.1%)", "warn"}, {"Reprojected frames", "50 (5.0%)", ""}}},
      {"counters that wrapped",
       gpu,
       history({{7, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFFFFF0u}, {7, 0x64, 3, 0x10}}),
       {kGpuPath, updates("12 / MIN"), drawing("3.6 MS"), kPriority, {"Game frames shown", "356", ""},
        {"Dropped frames", "4 (1.1%)", "warn"}, {"Reprojected frames", "32 (9.0%)", "warn"}}},
      {"no frames presented",
       gpu,
       history({{7, 50, 2, 2}, {7, 50, 2, 2}}),
       {kGpuPath, updates("12 / MIN"), drawing("3.6 MS"), kPriority, {"Game frames shown", "0", ""},
        {"Dropped frames", "0 (0.0%)", "good"}, {"Reprojected frames", "0 (0.0%)", ""}}},
  };
  // The trace carries the case's name, so a failure points at its case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(perfRows(c.facts, c.stats), c.rows);
  }
}

TEST(PanelPerfTest, StatsHistoryKeepsOneProcessAndAbout61Seconds) {
  statHistory h;
  recordStats(h, {7, 100, 0, 0, true}, t0);
  recordStats(h, {7, 200, 0, 0, false}, t0 + seconds(1));
  ASSERT_EQ(h.size(), 1u) << "an answer that is not OK adds nothing";

  recordStats(h, {7, 300, 1, 0, true}, t0 + seconds(2));
  // At t0 + 61 s the first sample is exactly 61 s old and is kept.
  recordStats(h, {7, 400, 1, 0, true}, t0 + seconds(61));
  ASSERT_EQ(h.size(), 3u) << "a sample exactly 61 s old stays";
  EXPECT_EQ(h.front().at, t0);

  // One millisecond later the t0 sample ages out, even though this not-OK answer adds nothing,
  // which leaves the 300-present sample first.
  recordStats(h, {7, 500, 1, 0, false}, t0 + seconds(61) + std::chrono::milliseconds(1));
  ASSERT_EQ(h.size(), 2u) << "older samples go even when the answer adds none";
  EXPECT_EQ(h.front().stats.Presents, 300u);

  // A different Pid drops every earlier sample, because counters from another process cannot be
  // compared with them.
  recordStats(h, {9, 5, 0, 0, true}, t0 + seconds(62));
  ASSERT_EQ(h.size(), 1u) << "another process's counters start a new history";
  EXPECT_EQ(h.front().stats.Pid, 9u);
  EXPECT_EQ(h.front().at, t0 + seconds(62));
}

}  // namespace
}  // namespace ostrevane::vr
