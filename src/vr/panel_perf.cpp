/*
 * Keeps a rolling history of the compositor's frame counters and turns it, together with the
 * loop's own figures, into the performance rows the control window lists. recordStats appends each
 * OK answer, restarts the history when the process id changes and trims samples older than
 * kStatsWindow. perfRows reads only the oldest and newest samples, so the frame shares it reports
 * span at most the last 61 s.
 */
#include "vr/panel_perf.h"

#include <cstdint>

#include "base/format.h"

namespace ostrevane::vr {
namespace {

constexpr int kScreenMaxFps = 30;

// A whole of zero, when no frame was presented in the window, gives 0% rather than a division by
// zero.
double percentOf(std::uint32_t part, std::uint32_t whole) {
  return whole == 0 ? 0 : static_cast<double>(part) / whole * 100;
}

}  // namespace

void recordStats(statHistory& history, const FrameStats& answer, steadyTime now) {
  if (answer.OK) {
    // A new Pid means another process's counters, and differences against the old ones would mean
    // nothing, so the history starts over.
    if (!history.empty() && history.back().stats.Pid != answer.Pid) history.clear();
    history.push_back({now, answer});
  }
  while (!history.empty() && now - history.front().at > kStatsWindow) history.pop_front();
}

std::vector<ui::PerfRow> perfRows(const perfFacts& f, const statHistory& history) {
  std::vector<ui::PerfRow> rows = {
      {"Panel upload path", std::string(f.path), f.pathGood ? "good" : "warn"},
      {"Panel updates (only when something changes)", base::Sprintf("%d / MIN", f.uploadsLastMinute), ""},
      {"Drawing time per update (background thread)", base::Sprintf("%.1f MS", f.drawMs), ""},
      {"Process priority", "BELOW NORMAL", "good"},
  };
  if (f.screenOn) {
    std::string value = f.screenFrame ? base::Sprintf("%.0f FPS (MAX %d)  \u00b7  %d x %d  \u00b7  GPU ONLY",
                                                      f.screenFps, kScreenMaxFps, f.screenW, f.screenH)
                                      : "IDLE";
    rows.push_back({"Screen (updates only when its picture changes)", value, ""});
  }
  // A difference needs two samples, so with one or none the row only says it still waits.
  if (history.size() < 2) {
    rows.push_back({"Dropped frames", "WAITING FOR STEAMVR STATS", ""});
    return rows;
  }
  // Unsigned 32-bit differences stay right across a counter's wrap.
  const FrameStats& oldest = history.front().stats;
  const FrameStats& newest = history.back().stats;
  std::uint32_t presents = newest.Presents - oldest.Presents;
  std::uint32_t dropped = newest.Dropped - oldest.Dropped;
  std::uint32_t reprojected = newest.Reprojected - oldest.Reprojected;
  // Example: 1000 presents and 15 dropped give 1.5%, above 1, so the dropped row is marked warn.
  double droppedPct = percentOf(dropped, presents);
  double reprojectedPct = percentOf(reprojected, presents);
  rows.push_back({"Game frames shown", base::Sprintf("%.0f", static_cast<double>(presents)), ""});
  rows.push_back({"Dropped frames", base::Sprintf("%d (%.1f%%)", dropped, droppedPct), droppedPct > 1 ? "warn" : "good"});
  rows.push_back({"Reprojected frames", base::Sprintf("%d (%.1f%%)", reprojected, reprojectedPct),
                  reprojectedPct > 5 ? "warn" : ""});
  return rows;
}

}  // namespace ostrevane::vr
