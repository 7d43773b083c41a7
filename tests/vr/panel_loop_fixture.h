#pragma once
// The panel loop against the stand-in runtime, loaded through our loader: a clock
// the test moves, a SteamVR process the test switches on and off, a renderer that
// draws small pictures the test changes, and the log kept in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ed/state.h"
#include "fakes/fake_d3d.h"
#include "gfx/fonts.h"
#include "ui/panel_specs.h"
#include "vr/app.h"
#include "vr/bridge_fixture.h"
#include "vr/panel_loop.h"
#include "vr/panel_rules.h"

namespace ostrevane::vr {

// Every panel at its default placement, the strip and the AUTO panel on.
inline Config defaultSettings() {
  Config cfg;
  for (const ui::PanelSpec& spec : ui::PanelSpecs) cfg.Panels[std::string(spec.Key)] = defaultPanel(spec.Key);
  return cfg;
}

class FakeLoopClock {
 public:
  loopTime now() const { return now_; }
  void advance(std::chrono::nanoseconds d) {
    now_.wall = now_.wall.Add(d);
    now_.steady += d;
  }

 private:
  loopTime now_{base::Time::FromUnix(1'750'000'000), steadyTime(std::chrono::hours(1))};
};

class PanelLoopTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    if (HasFatalFailure()) return;
    state = ed::NewState();
    makeApp();
  }

  void TearDown() override {
    loop.reset();
    BridgeTest::TearDown();
  }

  // Starts a case of a table afresh: the runtime shut down and reset, a new game
  // state and application object, SteamVR running.
  void freshCase() {
    loop.reset();
    vr->Shutdown();
    runtime.reset();
    device = std::make_unique<fakes::FakeD3D>();
    state = ed::NewState();
    makeApp();
    steamVR = true;
    clock = FakeLoopClock();
    content = {};
    blank.clear();
    renders.clear();
    {
      std::lock_guard lock(logMu_);
      logged_.clear();
    }
    newCalls();
  }

  // A new application object over the same game state, live, with the default settings.
  void makeApp(const gfx::Fonts& fonts = noFonts()) {
    loop.reset();
    application = std::make_unique<app>(defaultSettings(), *state, fonts);
    application->log = [this](std::string_view line) {
      std::lock_guard lock(logMu_);
      logged_.emplace_back(line);
    };
    application->live = true;
  }

  // The stand-in bridge and device, the SteamVR flag, the test's clock and the
  // renderer of small test pictures.
  loopParts parts() {
    loopParts p;
    p.loadBridge = [this]() -> std::expected<std::shared_ptr<openVR>, std::string> { return vr; };
    p.newDevice = [this] { return newD3D(device->createDevice()); };
    p.steamVRRunning = [this] { return steamVR; };
    p.clock = [this] { return clock.now(); };
    p.render = [this](int kind, ed::State&, int context, const gfx::Fonts&, const ui::VROptions&) {
      return drawPicture(kind, context);
    };
    return p;
  }

  PanelLoop& startLoop(loopParts p) {
    loop.reset();
    loop = std::make_unique<PanelLoop>(*application, std::move(p));
    loop->start();
    return *loop;
  }
  PanelLoop& startLoop() { return startLoop(parts()); }

  void tick() { loop->tick(clock.now()); }
  void tickAfter(std::chrono::milliseconds d) {
    clock.advance(d);
    tick();
  }

  // A new picture for the panel, and a new game-state version so that a pass runs.
  void changePicture(int kind) {
    ++content[kind];
    newVersion();
  }
  void newVersion() {
    std::lock_guard lock(state->Mu);
    ++state->Version;
  }
  template <typename Change>
  void changeSettings(Change change) {
    {
      std::lock_guard lock(application->mu);
      change(application->cfg);
    }
    ++application->rev;
  }
  void setPanel(std::string_view key, bool on) {
    changeSettings([&](Config& cfg) { cfg.Panels[std::string(key)].On = on; });
  }

  std::string stateOf(int kind) {
    std::lock_guard lock(application->mu);
    return application->rt[kind].state;
  }
  bool shownOf(int kind) {
    std::lock_guard lock(application->mu);
    return application->rt[kind].shown;
  }
  std::string vrStatus() {
    std::lock_guard lock(application->mu);
    return application->vrStatus;
  }
  // The loop is connected: the VR status it shows is good from its connecting to its
  // disconnecting, and only then.
  bool connected() {
    std::lock_guard lock(application->mu);
    return application->vrGood;
  }
  std::vector<ui::PerfRow> perf() {
    std::lock_guard lock(application->mu);
    return application->perf;
  }
  FakeVrOverlay seen(int kind) {
    auto o = runtime.overlay(overlayKey(ui::PanelSpecs[kind]));
    EXPECT_TRUE(o.has_value()) << "no overlay " << ui::PanelSpecs[kind].Key;
    return o.value_or(FakeVrOverlay{});
  }
  bool overlayExists(int kind) { return runtime.overlay(overlayKey(ui::PanelSpecs[kind])).has_value(); }

  std::vector<std::string> logLines() {
    std::lock_guard lock(logMu_);
    return logged_;
  }
  std::size_t logCount(const std::string& line) {
    auto lines = logLines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }
  // The stand-in's new calls whose text starts with prefix.
  std::size_t newCallsStarting(std::string_view prefix) {
    std::size_t n = 0;
    for (const std::string& call : newCalls()) n += call.starts_with(prefix) ? 1 : 0;
    return n;
  }

  static const gfx::Fonts& noFonts() {
    static const gfx::Fonts fonts;
    return fonts;
  }

  std::unique_ptr<fakes::FakeD3D> device = std::make_unique<fakes::FakeD3D>();
  FakeLoopClock clock;
  bool steamVR = true;
  std::array<int, ui::kPanelCount> content{};
  std::set<int> blank;                          // kinds the renderer draws nothing for
  std::chrono::milliseconds drawCost{0};        // how long each drawn panel takes
  std::vector<std::pair<int, int>> renders;     // (kind, context) of every render
  std::unique_ptr<ed::State> state;
  std::unique_ptr<app> application;
  std::unique_ptr<PanelLoop> loop;

 private:
  std::optional<gfx::Image> drawPicture(int kind, int context) {
    renders.emplace_back(kind, context);
    clock.advance(drawCost);
    if (blank.contains(kind)) return std::nullopt;
    gfx::Image img = gfx::Image::Transparent(8 + kind, 4);
    std::fill(img.Pix.begin(), img.Pix.end(), static_cast<std::uint8_t>(16 * content[kind] + kind + 1));
    return img;
  }

  std::mutex logMu_;
  std::vector<std::string> logged_;
};

}  // namespace ostrevane::vr
