// The panel loop's work over a stretch of a real session, played natively against the
// stand-in runtime with a clock of its own: the processor time of its passes and of the
// control-window paints they ask for, per pass and per minute of the session, once
// drawing everything at every pass and the window whole at every paint (as the loop
// did) and once drawing what changed and painting the window again in place,
// beside the floor: the drawing of the panels whose pixels changed, and nothing else.
//
//   build/linux/bench/panel_loop [journal file name] [start] [minutes] [all|default]
//
// The stretch starts at the game time given (RFC 3339), or 30 s before the first line of
// the event named; by default a quarter of an hour of flights, landings and samples on
// foot of an exploration evening, with all twelve panels on.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/thread_time.h"
#include "desktop/control_paint.h"
#include "ed/state.h"
#include "fakes/fake_d3d.h"
#include "fakes/fake_runtime.h"
#include "gfx/fonts.h"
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

constexpr auto kTick = 100ms;

struct stretch {
  std::string journal = "Journal.2023-02-24T081055.01.log";
  std::string from = "2023-02-24T08:56:00Z";
  double minutes = 15;
  bool allPanels = true;
};

// What one play cost.
struct cost {
  std::uint64_t passes = 0;
  std::uint64_t draws = 0;
  std::uint64_t repaints = 0;
  nanoseconds work{0};   // the loop's ticks and the paints they asked for
  nanoseconds floor{0};  // drawing the panels whose pixels changed, nothing else
  std::uint64_t changedDraws = 0;
  nanoseconds drawing{0};  // all drawing
  nanoseconds bookkeeping{0};  // the bench's own, inside the loop's ticks
  nanoseconds painting{0};  // the control window's paints
  std::vector<std::uint64_t> drawsOf = std::vector<std::uint64_t>(ui::kPanelCount);
  std::vector<std::uint64_t> changesOf = std::vector<std::uint64_t>(ui::kPanelCount);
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

cost play(const std::vector<test_support::sessionStep>& steps, const stretch& s, const gfx::Fonts& fonts,
          std::shared_ptr<vr::openVR> bridge, vr::passMode mode) {
  std::unique_ptr<ed::State> state = ed::NewState();
  test_support::SessionPlayer player(steps);
  const base::Time start = test_support::stretchStart(steps, s.from).Add(37ms);
  player.catchUp(*state, start);

  fakes::FakeD3D device;
  vr::app a(settings(s.allPanels), *state, fonts);
  a.log = [](std::string_view) {};
  a.live = true;
  vr::loopTime now{start, vr::steadyTime(1h)};
  cost c;
  std::vector<std::shared_ptr<const gfx::Image>> last(ui::kPanelCount);
  vr::loopParts parts;
  parts.loadBridge = [bridge]() -> std::expected<std::shared_ptr<vr::openVR>, std::string> { return bridge; };
  parts.newDevice = [&device] { return vr::newD3D(device.createDevice()); };
  parts.steamVRRunning = [] { return true; };
  parts.clock = [&now] { return now; };
  parts.mode = mode;
  parts.render = [&](int kind, ed::State& st, int context, const gfx::Fonts& f, const ui::VROptions& o) {
    const nanoseconds before = base::ThreadProcessorTime();
    std::optional<gfx::Image> picture = ui::RenderVRPanel(kind, st, context, f, o);
    const nanoseconds drawnAt = base::ThreadProcessorTime();
    const nanoseconds spent = drawnAt - before;
    ++c.draws;
    c.drawing += spent;
    ++c.drawsOf[static_cast<std::size_t>(kind)];
    auto& previous = last[static_cast<std::size_t>(kind)];
    if (picture && (!previous || !vr::samePicture(*previous, *picture))) {
      c.floor += spent;
      ++c.changedDraws;
      ++c.changesOf[static_cast<std::size_t>(kind)];
      previous = std::make_shared<const gfx::Image>(*picture);
    }
    // The bench's own comparing and copying is no work of the loop's.
    c.bookkeeping += base::ThreadProcessorTime() - drawnAt;
    return picture;
  };
  vr::PanelLoop loop(a, std::move(parts));
  loop.start();
  // As before every paint drew the whole window; now a paint draws again only the preview
  // where nothing else changed.
  ui::ControlReuse reuse;

  const auto ticks = static_cast<long>(s.minutes * 60 * 1000 / static_cast<double>(kTick.count()));
  for (long t = 0; t < ticks; ++t) {
    player.applyUntil(*state, now.wall);
    const nanoseconds before = base::ThreadProcessorTime();
    loop.tick(now);
    if (a.dirty.exchange(false)) {
      const nanoseconds painted = base::ThreadProcessorTime();
      if (mode == vr::passMode::everyPass) {
        desktop::drawControl(a, 1240, 820, 96, now.steady, {});
      } else {
        desktop::repaintControl(a, 1240, 820, 96, now.steady, {}, reuse);
      }
      c.painting += base::ThreadProcessorTime() - painted;
      ++c.repaints;
    }
    c.work += base::ThreadProcessorTime() - before;
    now.wall = now.wall.Add(kTick);
    now.steady += kTick;
  }
  c.passes = loop.passes();
  c.work -= c.bookkeeping;
  return c;
}

void report(const char* name, const cost& c, double minutes, nanoseconds floor) {
  const double passes = static_cast<double>(std::max<std::uint64_t>(c.passes, 1));
  std::printf("%-26s %7llu %7llu %8llu %11.3f %12.1f %9.1fx   drawing %.1f, paints %.1f, rest %.1f ms / minute\n",
              name, static_cast<unsigned long long>(c.passes), static_cast<unsigned long long>(c.draws),
              static_cast<unsigned long long>(c.repaints), ms(c.work) / passes, ms(c.work) / minutes,
              ms(c.work) / std::max(ms(floor), 1e-9), ms(c.drawing) / minutes, ms(c.painting) / minutes,
              ms(c.work - c.drawing - c.painting) / minutes);
  std::printf("%28s", "draws (changed) by panel:");
  for (std::size_t k = 0; k + 1 < c.drawsOf.size(); ++k) {
    std::printf(" %s %llu (%llu)", std::string(ui::PanelSpecs[k].Key).c_str(),
                static_cast<unsigned long long>(c.drawsOf[k]), static_cast<unsigned long long>(c.changesOf[k]));
  }
  std::printf("\n");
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
  const bench::cost today = bench::play(steps, s, *fonts, *bridge, vr::passMode::everyPass);
  runtime.reset();
  const bench::cost changed = bench::play(steps, s, *fonts, *bridge, vr::passMode::changes);
  (*bridge)->Shutdown();

  std::printf("%-26s %7s %7s %8s %11s %12s %10s\n", "", "passes", "draws", "repaints", "ms / pass", "ms / minute",
              "of floor");
  bench::report("every pass (as before)", today, s.minutes, today.floor);
  bench::report("on change", changed, s.minutes, today.floor);
  std::printf("%-26s %7s %7llu %8s %11.3f %12.1f\n", "floor (changed pixels)", "",
              static_cast<unsigned long long>(today.changedDraws), "",
              bench::ms(today.floor) / static_cast<double>(std::max<std::uint64_t>(today.passes, 1)),
              bench::ms(today.floor) / s.minutes);
  return 0;
}
