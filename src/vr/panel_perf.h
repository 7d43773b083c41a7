#pragma once
// The panel loop's performance figures: the history of the compositor's counters
// and the rows the control window lists.

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "vr/app.h"
#include "vr/openvr.h"

namespace ostrevane::vr {

// One timed reading of the compositor's counters.
struct statSample {
  steadyTime at;
  FrameStats stats;
};

// Samples of about the last 61 s, oldest first.
using statHistory = std::deque<statSample>;

inline constexpr std::chrono::seconds kStatsWindow{61};

// Adds an answer of the compositor taken at now: none when it is not OK; the
// history restarts when the counters belong to another process. Then drops the
// samples more than 61 s old.
void recordStats(statHistory& history, const FrameStats& answer, steadyTime now);

// What the performance rows show.
struct perfFacts {
  std::string_view path;      // "GPU TEXTURE" or "RAW BYTES (SLOWER): ..."
  bool pathGood = false;
  std::size_t uploadsLastMinute = 0;
  double drawMs = 0;          // the average drawing time of a render pass
  bool screenOn = false;
  bool screenFrame = false;   // a captured frame has reached the screen overlay
  double screenFps = 0;
  int screenW = 0;
  int screenH = 0;
};

std::vector<ui::PerfRow> perfRows(const perfFacts& f, const statHistory& history);

}  // namespace ostrevane::vr
