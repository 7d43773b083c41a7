#include "ui/mining.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/mining.h"
#include "ed/state.h"
#include "ed/trade.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::Align;

constexpr double kTimerMaxW = 140, kTimerGap = 10;
constexpr double kMaterialH = 32, kMaterialCheck = 30;
constexpr double kRefinedClear = 70;  // the materials keep this far off the bottom
constexpr std::int64_t kFewLimpets = 3;
constexpr auto kLastMinute = std::chrono::seconds(60);

constexpr TextStyle kMaterialName{Typeface::Hud, 20, gfx::ColorText, 0};
constexpr TextStyle kRefined{Typeface::Hud, 16, gfx::ColorBlue, 1};

// The journal's percentages; one that is not a number or lies outside 0..100 comes from
// a damaged line and reads as its nearest end.
double percentOf(double v) { return gfx::clampf(v, 0, 100); }

// "20 T LEFT" (red when a tenth of the hold or less is left), or "HOLD —" while the hold's
// size is not known; returns its width.
double drawHold(gfx::Canvas& c, const ed::State& s, double x, double baseline) {
  const std::int64_t cap = s.CargoCap;
  if (cap <= 0) return drawText(c, kVRFigure, "HOLD —", x, baseline);
  const std::int64_t used = std::max<std::int64_t>(0, ed::HoldUsed(s));
  const std::int64_t left = used >= cap ? 0 : cap - used;
  const bool low = cap / 10 >= left;
  return drawText(c, kVRFigure.In(low ? gfx::ColorRed : gfx::ColorText),
                  base::FormatInt(left) + " T LEFT", x, baseline);
}

// A collector's timer as its row shows it.
struct collectorTimer {
  std::string text;
  gfx::Color ink;
  double fill;
};

// The time left of a known working life (red in its last minute), or the time since launch
// on a full bar.
collectorTimer timerOf(base::Duration d, base::Duration life) {
  if (life <= base::Duration::zero()) return {"OUT " + mmss(d), gfx::ColorAccentSoft, 1};
  return {mmss(d), d < kLastMinute ? gfx::ColorRed : gfx::ColorAccent,
          double(d.count()) / double(life.count())};
}

// The width of each of n bars side by side in room.
double barWidth(double room, std::size_t n) {
  return std::min(kTimerMaxW, (room - double(n - 1) * kTimerGap) / double(n));
}

// Whether the first n timers' texts, of these widths, each at its bar's left end, stay clear
// of the next one's and the last inside room.
bool timersFit(const std::vector<double>& widths, std::size_t n, double room) {
  const double step = barWidth(room, n) + kTimerGap;
  for (std::size_t j = 0; j < n; ++j) {
    const double clear = j + 1 < n ? step : room - step * double(j);
    if (widths[j] > clear) return false;
  }
  return true;
}

// One bar per working collector, nearest to expiry first, as many as leave their texts clear
// of each other; the rest are counted at the row's end in the style of the first left out.
void drawCollectors(gfx::Canvas& c, const std::vector<base::Duration>& durations,
                    base::Duration life, double x, double f, double w) {
  std::vector<collectorTimer> timers;
  std::vector<double> widths;
  timers.reserve(durations.size());
  widths.reserve(durations.size());
  for (const base::Duration d : durations) {
    timers.push_back(timerOf(d, life));
    widths.push_back(measureText(c, kVRSmallFigure, timers.back().text));
  }
  std::size_t shown = timers.size();
  double room = w;
  while (shown > 0 && !timersFit(widths, shown, room)) {
    --shown;
    const TextStyle more = kVRSmallFigure.In(timers[shown].ink);
    room = w - measureText(c, more, plusMore(int(timers.size() - shown))) - kTimerGap;
  }
  const double bar = shown > 0 ? barWidth(room, shown) : 0;
  for (std::size_t j = 0; j < shown; ++j) {
    const collectorTimer& t = timers[j];
    const double xj = x + (bar + kTimerGap) * double(j);
    vrTrack(c, {xj, f, bar, 8}, t.ink, 0.18, t.fill);
    drawText(c, kVRSmallFigure.In(t.ink), t.text, xj, f + 32);
  }
  if (shown < timers.size())
    drawMore(c, kVRSmallFigure.In(timers[shown].ink), int(timers.size() - shown), x + w, f + 32,
             Align::Right);
}

// "HIGH CONTENT  ·  37% LEFT  ·  CORE LOW TEMPERATURE DIAMONDS".
std::string prospectLine(const ed::Prospect& p) {
  std::string line;
  if (!p.Content.empty()) line = p.Content + " CONTENT  ·  ";
  line += percentText(percentOf(p.Remaining), 0) + " LEFT";
  if (!p.Motherlode.empty()) line += "  ·  CORE " + base::ToUpper(p.Motherlode);
  return line;
}

// The rock's line and its materials while they fit above the refined line.
void drawProspect(gfx::Canvas& c, const ed::Prospect& p, double x, double f, double w,
                  double bottom) {
  drawFitted(c, kVRLabel, prospectLine(p), x, f + 18, w);
  RowCursor rows(f + 30, bottom - kRefinedClear);
  for (const ed::ProspectMat& m : p.Materials) {
    const auto top = rows.Row(kMaterialCheck);
    if (!top) break;
    rows.Skip(kMaterialH - kMaterialCheck);
    RightCluster right(c, x + w, 0);
    right.Add(kVRRowName.In(gfx::ColorCream), percentText(percentOf(m.Pct), 1), *top + 24);
    drawFitted(c, kMaterialName, m.Label, x, *top + 23, right.Room(x, 20));
  }
}

// "REFINED  PALLADIUM 12 T  ·  PLATINUM 3 T".
std::string refinedLine(const std::vector<ed::Refined>& refined) {
  std::string line = "REFINED  ";
  for (std::size_t i = 0; i < refined.size(); ++i) {
    if (i > 0) line += "  ·  ";
    line += base::ToUpper(refined[i].Label) + " " + base::FormatInt(refined[i].Tons) + " T";
  }
  return line;
}

}  // namespace

void vrMining(gfx::Canvas& c, ed::State& s, base::Time now, gfx::Rect area) {
  if (!ed::MiningActive(s, now)) {
    vrEmptyPanel(c, area, "MINING", "", "Not mining right now",
                 "LAUNCH A PROSPECTOR OR COLLECTOR AND THIS FILLS IN");
    return;
  }
  const ed::Mining& session = *s.Mining;
  const double x = area.X, w = area.W, bottom = area.Y + area.H;
  const double y =
      vrTab(c, "MINING", base::FormatInt(ed::TonsRefined(session)) + " T REFINED",
            gfx::ColorAccent, x, area.Y, w);

  const double e = drawHold(c, s, x, y + 30);
  const std::int64_t limpets = ed::Limpets(s);
  drawText(c, kVRFigure.In(limpets <= kFewLimpets ? gfx::ColorRed : gfx::ColorAccentSoft),
           base::FormatInt(limpets) + " LIMPETS", x + e + 28, y + 30);

  double f = y + 44;
  const std::vector<base::Duration> timers = ed::ActiveCollectors(s, now);
  if (!timers.empty()) {
    drawCollectors(c, timers, s.Collector.Life, x, f, w);
    f += 46;
  }
  if (session.Prospect) {
    drawProspect(c, *session.Prospect, x, f, w, bottom);
  }
  if (const std::vector<ed::Refined> refined = ed::RefinedList(session); !refined.empty())
    drawFitted(c, kRefined, refinedLine(refined), x, bottom - 8, w);
}

std::string mmss(base::Duration d) {
  // The magnitude as unsigned, so that the most negative duration has one too.
  const std::uint64_t ns = d.count() < 0 ? 0 - std::uint64_t(d.count()) : std::uint64_t(d.count());
  const std::uint64_t seconds = (ns + 500'000'000) / 1'000'000'000;
  const std::uint64_t rest = seconds % 60;
  return base::FormatInt(std::int64_t(seconds / 60)) + ":" + (rest < 10 ? "0" : "") +
         base::FormatInt(std::int64_t(rest));
}

PanelReads vrMiningReads(const ed::State& s, base::Time now) {
  PanelReads reads{.Game = true};
  if (!ed::MiningActive(s, now)) return reads;
  // A launch that has expired is forgotten when the collectors are next drawn.
  const bool collecting = !s.Mining->launches.empty();
  reads.ClockChange = collecting ? now : s.Mining->Last.Add(ed::kMiningSessionGap);
  return reads;
}

}  // namespace ostrevane::ui
