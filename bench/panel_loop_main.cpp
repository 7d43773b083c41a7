// The panel loop's work over a stretch of a real session, played natively against the
// stand-in runtime with a clock of its own: the processor time of its passes and of the
// control-window paints they ask for, per pass and per minute of the session, with its
// draws and those that gave the pixels the panel already had, beside the floor: a play of
// its own that draws only the panels whose pictures changed, at the passes they changed
// in, and does nothing else.
//
//   build/linux/bench/panel_loop [journal file name] [start] [minutes] [all|default]
//
// The stretch starts at the game time given (RFC 3339), or 30 s before the first line of
// the event named; by default a quarter of an hour of flights, landings and samples on
// foot of an exploration evening, with all twelve panels on.

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread_time.h"
#include "desktop/control_paint.h"
#include "ed/state.h"
#include "fakes/fake_d3d.h"
#include "fakes/fake_runtime.h"
#include "gfx/fonts.h"
#include "test_support/fresh_panels.h"
#include "test_support/pass_watch.h"
#include "test_support/session_play.h"
#include "ui/control.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"
#include "vr/app.h"
#include "vr/openvr_loader_file.h"
#include "vr/panel_loop.h"
#include "vr/panel_rules.h"

namespace ostrevane::bench {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using test_support::sessionStep;

constexpr auto kTick = 100ms;

struct stretch {
  std::string journal = "Journal.2023-02-24T081055.01.log";
  std::string from = "2023-02-24T08:56:00Z";
  double minutes = 15;
  bool allPanels = true;
};

// One panel's draws in a play.
struct panelDraws {
  std::uint64_t draws = 0;
  std::uint64_t unchanged = 0;          // the same pixels as the panel's picture before
  std::uint64_t unchangedAtStatus = 0;  // of those, at a pass after status snapshots alone
};

// What the loop's play cost, and the passes at which each panel's picture changed.
struct cost {
  std::uint64_t passes = 0;
  std::uint64_t repaints = 0;
  nanoseconds work{0};         // the loop's ticks and the paints they asked for
  nanoseconds drawing{0};      // all drawing
  nanoseconds bookkeeping{0};  // the bench's own, inside the loop's ticks
  nanoseconds painting{0};     // the control window's paints
  std::array<panelDraws, ui::kPanelScreen> panels{};
  std::vector<std::vector<int>> changedAt;  // per tick, the panels drawn with new pixels
};

double ms(nanoseconds d) { return static_cast<double>(d.count()) / 1e6; }

vr::Config settings(bool allPanels) {
  vr::Config cfg;
  for (const ui::PanelSpec& spec : ui::PanelSpecs) {
    vr::PanelPos p = vr::defaultPanel(spec.Key);
    if (allPanels) p.On = spec.Key != "screen";
    cfg.Panels[std::string(spec.Key)] = p;
  }
  return cfg;
}

long ticksOf(const stretch& s) { return static_cast<long>(s.minutes * 60 * 1000 / static_cast<double>(kTick.count())); }

// Follows which kinds of step a play applied since its last pass.
class stepCounter {
 public:
  explicit stepCounter(const std::vector<sessionStep>& steps, base::Time start) : steps_(steps) {
    while (next_ < steps_.size() && steps_[next_].at.Before(start)) ++next_;
  }
  // Counts the steps before until, as the player applies them.
  void countUntil(base::Time until) {
    for (; next_ < steps_.size() && steps_[next_].at.Before(until); ++next_) {
      (steps_[next_].kind == sessionStep::Kind::Line ? lines_ : statuses_) += 1;
    }
  }
  // Only status snapshots came since the last pass.
  bool statusAlone() const { return lines_ == 0 && statuses_ > 0; }
  // A pass ran: counting starts again for the next one.
  void passed() { lines_ = statuses_ = 0; }

 private:
  const std::vector<sessionStep>& steps_;
  std::size_t next_ = 0;
  int lines_ = 0, statuses_ = 0;
};

cost playTheLoop(const std::vector<sessionStep>& steps, const stretch& s, const gfx::Fonts& fonts,
                 std::shared_ptr<vr::openVR> bridge) {
  std::unique_ptr<ed::State> state = ed::NewState();
  test_support::SessionPlayer player(steps);
  const base::Time start = test_support::stretchStart(steps, s.from).Add(37ms);
  player.catchUp(*state, start);
  stepCounter counted(steps, start);

  fakes::FakeD3D device;
  vr::app a(settings(s.allPanels), *state, fonts);
  a.log = [](std::string_view) {};
  a.live = true;
  vr::loopTime now{start, vr::steadyTime(1h)};
  cost c;
  bool statusAlone = false;
  std::vector<int> changedNow;
  std::array<std::shared_ptr<const gfx::Image>, ui::kPanelScreen> last;
  vr::loopParts parts;
  parts.loadBridge = [bridge]() -> std::expected<std::shared_ptr<vr::openVR>, std::string> { return bridge; };
  parts.newDevice = [&device] { return vr::newD3D(device.createDevice()); };
  parts.steamVRRunning = [] { return true; };
  test_support::PassWatch passes;
  parts.clock = passes.watching([&now] { return now; });
  parts.render = [&](int kind, ed::State& st, int context, const gfx::Fonts& f, const ui::VROptions& o) {
    const nanoseconds before = base::ThreadProcessorTime();
    std::optional<gfx::Image> picture = ui::RenderVRPanel(kind, st, context, f, o);
    const nanoseconds drawnAt = base::ThreadProcessorTime();
    c.drawing += drawnAt - before;
    panelDraws& counts = c.panels[static_cast<std::size_t>(kind)];
    ++counts.draws;
    auto& previous = last[static_cast<std::size_t>(kind)];
    if (picture && previous && vr::samePicture(*previous, *picture)) {
      ++counts.unchanged;
      if (statusAlone) ++counts.unchangedAtStatus;
    } else if (picture) {
      changedNow.push_back(kind);
      previous = std::make_shared<const gfx::Image>(*picture);
    }
    // The bench's own comparing and copying is no work of the loop's.
    c.bookkeeping += base::ThreadProcessorTime() - drawnAt;
    return picture;
  };
  vr::PanelLoop loop(a, std::move(parts));
  loop.start();
  ui::ControlReuse reuse;

  for (long t = 0; t < ticksOf(s); ++t) {
    player.applyUntil(*state, now.wall);
    counted.countUntil(now.wall);
    statusAlone = counted.statusAlone();
    const nanoseconds before = base::ThreadProcessorTime();
    loop.tick(now);
    if (a.dirty.exchange(false)) {
      const nanoseconds painted = base::ThreadProcessorTime();
      desktop::repaintControl(a, 1240, 820, 96, now.steady, {}, reuse);
      c.painting += base::ThreadProcessorTime() - painted;
      ++c.repaints;
    }
    c.work += base::ThreadProcessorTime() - before;
    if (passes.passed()) counted.passed();
    c.changedAt.push_back(std::move(changedNow));
    changedNow.clear();
    now.wall = now.wall.Add(kTick);
    now.steady += kTick;
  }
  c.passes = passes.passes();
  c.work -= c.bookkeeping;
  return c;
}

// The floor: the same stretch played again, drawing at each tick only the panels whose
// pixels changed there in the loop's play; the processor time of those draws alone.
nanoseconds playTheFloor(const std::vector<sessionStep>& steps, const stretch& s, const gfx::Fonts& fonts,
                         const std::vector<std::vector<int>>& changedAt) {
  std::unique_ptr<ed::State> state = ed::NewState();
  test_support::SessionPlayer player(steps);
  const base::Time start = test_support::stretchStart(steps, s.from).Add(37ms);
  player.catchUp(*state, start);
  vr::app a(settings(s.allPanels), *state, fonts);
  base::Time now = start;
  nanoseconds drawing{0};
  for (const std::vector<int>& kinds : changedAt) {
    player.applyUntil(*state, now);
    if (!kinds.empty()) {
      const test_support::passSetting pass = test_support::passSettingAt(a, now);
      std::lock_guard lock(vr::drawMu);
      std::lock_guard stateLock(state->Mu);
      for (int kind : kinds) {
        const nanoseconds before = base::ThreadProcessorTime();
        std::optional<gfx::Image> picture = test_support::drawAfresh(a, kind, pass);
        drawing += base::ThreadProcessorTime() - before;
      }
    }
    now = now.Add(kTick);
  }
  return drawing;
}

void report(const cost& c, nanoseconds floor, std::uint64_t floorDraws, double minutes) {
  panelDraws all;
  for (const panelDraws& p : c.panels) {
    all.draws += p.draws;
    all.unchanged += p.unchanged;
    all.unchangedAtStatus += p.unchangedAtStatus;
  }
  const double passes = static_cast<double>(std::max<std::uint64_t>(c.passes, 1));
  std::printf("%-10s %7s %7s %10s %10s %8s %11s %12s %9s\n", "", "passes", "draws", "unchanged", "at status",
              "repaints", "ms / pass", "ms / minute", "of floor");
  std::printf("%-10s %7llu %7llu %10llu %10llu %8llu %11.3f %12.1f %8.1fx   drawing %.1f, paints %.1f, rest %.1f ms / minute\n",
              "the loop", static_cast<unsigned long long>(c.passes), static_cast<unsigned long long>(all.draws),
              static_cast<unsigned long long>(all.unchanged), static_cast<unsigned long long>(all.unchangedAtStatus),
              static_cast<unsigned long long>(c.repaints), ms(c.work) / passes, ms(c.work) / minutes,
              ms(c.work) / std::max(ms(floor), 1e-9), ms(c.drawing) / minutes, ms(c.painting) / minutes,
              ms(c.work - c.drawing - c.painting) / minutes);
  std::printf("%-10s %7s %7llu %10s %10s %8s %11.3f %12.1f\n", "floor", "", static_cast<unsigned long long>(floorDraws),
              "", "", "", ms(floor) / passes, ms(floor) / minutes);
  std::printf("by panel: draws (unchanged, of those at status snapshots alone)\n");
  for (std::size_t k = 0; k < c.panels.size(); ++k) {
    const panelDraws& p = c.panels[k];
    std::printf("  %-12s %6llu (%llu, %llu)\n", std::string(ui::PanelSpecs[k].Key).c_str(),
                static_cast<unsigned long long>(p.draws), static_cast<unsigned long long>(p.unchanged),
                static_cast<unsigned long long>(p.unchangedAtStatus));
  }
}

}  // namespace
}  // namespace ostrevane::bench

int main(int argc, char** argv) {
  using namespace ostrevane;
  bench::stretch s;
  if (argc > 1) s.journal = argv[1];
  if (argc > 2) s.from = argv[2];
  if (argc > 3) s.minutes = std::atof(argv[3]);
  if (argc > 4) s.allPanels = std::string(argv[4]) != "default";

  const auto steps = test_support::sessionStepsOf(std::string(OSTREVANE_REAL_JOURNALS) + "/" + s.journal);
  if (steps.empty() || test_support::stretchStart(steps, s.from).IsZero()) {
    std::fprintf(stderr, "no stretch from %s in %s\n", s.from.c_str(), s.journal.c_str());
    return 1;
  }
  auto fonts = gfx::LoadFonts();
  if (!fonts) {
    std::fprintf(stderr, "fonts: %s\n", fonts.error().c_str());
    return 1;
  }
  fakes::TempFolder work, loader;
  fakes::FakeRuntime runtime{work.path()};
  if (!runtime.error().empty()) {
    std::fprintf(stderr, "%s\n", runtime.error().c_str());
    return 1;
  }
  auto bridge = vr::loadOpenVR(vr::embeddedLoader(), loader.path());
  if (!bridge) {
    std::fprintf(stderr, "bridge: %s\n", bridge.error().c_str());
    return 1;
  }

  std::printf("%s, %.1f min from %s, %s\n", s.journal.c_str(), s.minutes, s.from.c_str(),
              s.allPanels ? "all twelve panels on" : "the default two panels on");
  const bench::cost loop = bench::playTheLoop(steps, s, *fonts, *bridge);
  (*bridge)->Shutdown();
  std::uint64_t floorDraws = 0;
  for (const auto& kinds : loop.changedAt) floorDraws += kinds.size();
  const std::chrono::nanoseconds floor = bench::playTheFloor(steps, s, *fonts, loop.changedAt);
  bench::report(loop, floor, floorDraws, s.minutes);
  return 0;
}
