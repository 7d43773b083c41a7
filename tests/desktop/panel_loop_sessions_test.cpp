// Real sessions played through the panel loop, which draws a panel again only when
// something it reads changed: after every pass each panel it drew must be the picture a
// fresh drawing gives, each shown overlay must hold it, and the control window must be
// the picture of a whole paint.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/control_paint.h"
#include "ed/state.h"
#include "fakes/fake_d3d.h"
#include "test_support/draw_support.h"
#include "test_support/fresh_panels.h"
#include "test_support/pass_watch.h"
#include "test_support/session_play.h"
#include "ui/control.h"
#include "ui/panel_specs.h"
#include "vr/app.h"
#include "vr/bridge_fixture.h"
#include "vr/panel_loop.h"

namespace ostrevane::vr {
namespace {

using namespace std::chrono_literals;
using test_support::sessionStep;

constexpr auto kTick = 100ms;

// A stretch of one real journal.
struct sessionCase {
  const char* journal;
  const char* from;  // the game's time at its start
  std::chrono::seconds length;
};

// What a play saw.
struct played {
  std::string difference;  // the first tick at which the loop showed other than afresh; empty: none
  std::uint64_t passes = 0;
  std::uint64_t uploads = 0;
  int repaints = 0;
};

Config everyPanelOn() {
  Config cfg;
  for (const ui::PanelSpec& spec : ui::PanelSpecs) {
    cfg.Panels[std::string(spec.Key)] = defaultPanel(spec.Key);
    cfg.Panels[std::string(spec.Key)].On = spec.Key != "screen";
  }
  return cfg;
}

bool samePixels(const gfx::Image& a, const gfx::Image& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Pix.size() == b.Pix.size() &&
         std::memcmp(a.Pix.data(), b.Pix.data(), a.Pix.size()) == 0;
}

// The control window painted now, in place into reuse or whole without one, with the
// performance rows' figures (which follow the work done) blanked.
gfx::Image paintMasked(app& a, steadyTime now, ui::ControlReuse* reuse) {
  std::vector<ui::PerfRow> rows;
  {
    std::lock_guard lock(a.mu);
    rows = a.perf;
    for (ui::PerfRow& row : a.perf) row.Value.assign(1, '#');
  }
  gfx::Image picture;
  if (reuse) {
    desktop::repaintControl(a, 1240, 820, 96, now, {}, *reuse);
    picture = reuse->Picture.Img;
  } else {
    picture = desktop::drawControl(a, 1240, 820, 96, now, {});
  }
  std::lock_guard lock(a.mu);
  a.perf = std::move(rows);
  return picture;
}

class PanelLoopSessionsTest : public BridgeTest {
 protected:
  void playAgainstFresh(const sessionCase& c);

  // Plays the stretch through the loop with the stand-in runtime and device, and after
  // every pass holds what it shows against the panels drawn afresh and a whole paint.
  played play(const std::vector<sessionStep>& steps, const sessionCase& c) {
    runtime.reset();
    std::unique_ptr<ed::State> state = ed::NewState();
    test_support::SessionPlayer player(steps);
    // The clock stands a little off the whole seconds, as a real one does.
    const base::Time start = test_support::stretchStart(steps, c.from).Add(37ms);
    player.catchUp(*state, start);

    fakes::FakeD3D device;
    app a(everyPanelOn(), *state, gfx::testFonts());
    a.log = [](std::string_view) {};
    a.live = true;
    a.selected = ui::kPanelRoute;
    loopTime now{start, steadyTime(1h)};
    loopParts parts;
    parts.loadBridge = [this]() -> std::expected<std::shared_ptr<openVR>, std::string> { return vr; };
    parts.newDevice = [&device] { return newD3D(device.createDevice()); };
    parts.steamVRRunning = [] { return true; };
    test_support::PassWatch passes;
    parts.clock = passes.watching([&now] { return now; });
    PanelLoop loop(a, std::move(parts));
    loop.start();
    // The window is painted again in place, as the program paints it.
    ui::ControlReuse reuse;
    std::shared_ptr<const gfx::Image> window;

    played out;
    const int ticks = static_cast<int>(c.length / kTick);
    for (int t = 0; t < ticks && out.difference.empty(); ++t) {
      if (t == ticks / 2) {
        // Halfway the dedicated panels go off, so that the AUTO panel shows for itself.
        {
          std::lock_guard lock(a.mu);
          for (const char* key : {"survey", "bio", "combat", "trade"}) a.cfg.Panels[key].On = false;
        }
        ++a.rev;
      }
      player.applyUntil(*state, now.wall);
      loop.tick(now);
      if (a.dirty.exchange(false)) {
        window = std::make_shared<gfx::Image>(paintMasked(a, now.steady, &reuse));
        ++out.repaints;
      }
      if (passes.passed()) {
        std::string difference = test_support::differenceFromFresh(a, now.wall);
        if (difference.empty() && (!window || !samePixels(*window, paintMasked(a, now.steady, nullptr))))
          difference = "the control window is not the picture of a whole paint";
        if (!difference.empty()) out.difference = "tick " + std::to_string(t) + ": " + difference;
      }
      now.wall = now.wall.Add(kTick);
      now.steady += kTick;
    }
    out.passes = passes.passes();
    for (const ui::PanelSpec& spec : ui::PanelSpecs) {
      const auto o = runtime.overlay(overlayKey(spec));
      if (o) out.uploads += o->textureUploads + o->rawUploads;
    }
    return out;
  }
};

// Plays the stretch and expects a commander to see what a pass drawing everything shows.
void PanelLoopSessionsTest::playAgainstFresh(const sessionCase& c) {
  std::string path = OSTREVANE_REAL_JOURNALS;
  path.append("/").append(c.journal);
  const std::vector<sessionStep> steps = test_support::sessionStepsOf(path);
  ASSERT_FALSE(steps.empty()) << "no journal " << c.journal;

  const played seen = play(steps, c);
  EXPECT_EQ(seen.difference, "");
  EXPECT_GT(seen.uploads, 10u) << "the stretch changes the panels";
  EXPECT_LE(static_cast<std::uint64_t>(seen.repaints), seen.passes)
      << "the control window repaints only when a pass changed what it shows";
}

// Each stretch covers its kind. The sanitizers' unoptimised builds, a hundred times
// slower, play a short stretch of the events that make the kind.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShort = true;
#else
constexpr bool kShort = false;
#endif

TEST_F(PanelLoopSessionsTest, ExplorationWithSamplingShowsTheSame) {
  // Flights low over a planet, landings, samples taken on foot, drives in the SRV.
  playAgainstFresh(kShort ? sessionCase{"Journal.2023-02-24T081055.01.log", "2023-02-24T09:06:50Z", 10s}
                          : sessionCase{"Journal.2023-02-24T081055.01.log", "2023-02-24T09:04:30Z", 5min});
}

TEST_F(PanelLoopSessionsTest, CombatShowsTheSame) {
  // A drop from supercruise into a fight with its attacks and bounties, with massacre
  // missions open whose time left counts down.
  playAgainstFresh(kShort ? sessionCase{"Journal.2023-04-18T074154.01.log", "2023-04-18T10:15:35Z", 30s}
                          : sessionCase{"Journal.2023-04-18T074154.01.log", "2023-04-18T10:12:50Z", 4min});
}

TEST_F(PanelLoopSessionsTest, TradeShowsTheSame) {
  // Supercruise to a station, docking, buying and selling, leaving.
  playAgainstFresh(kShort ? sessionCase{"Journal.2024-04-15T002209.01.log", "2024-04-14T23:26:10Z", 30s}
                          : sessionCase{"Journal.2024-04-15T002209.01.log", "2024-04-14T23:24:50Z", 6min});
}

TEST_F(PanelLoopSessionsTest, MiningShowsTheSame) {
  // Prospectors and collectors launched in a ring, asteroids prospected, tons refined.
  playAgainstFresh(kShort ? sessionCase{"Journal.2025-06-07T073534.01.log", "2025-06-07T06:15:05Z", 20s}
                          : sessionCase{"Journal.2025-06-07T073534.01.log", "2025-06-07T06:12:30Z", 5min});
}

}  // namespace
}  // namespace ostrevane::vr
