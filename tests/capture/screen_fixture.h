#pragma once
// The capture task against the stand-in capture objects: an application object
// whose settings go to a folder of the test's own, windows the test opens, closes
// and minimises, the screen overlay's texture hand-offs recorded, and a clock that
// each pass moves on by the pause it asked for.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/folders.h"
#include "capture/screen_loop.h"
#include "ed/state.h"
#include "fakes/fake_capture.h"
#include "gfx/fonts.h"
#include "test_support/temp_dir.h"
#include "ui/panel_specs.h"
#include "vr/app.h"

namespace ostrevane::capture {

class ScreenFixture : public ::testing::Test {
 public:
  void SetUp() override {
    base::OverrideFolders({folder.path() / "config", folder.path() / "cache", folder.path() / "temp"});
    fresh();
  }

  // A new application object, no windows, the stand-in as it started.
  void fresh() {
    loop.reset();
    fake.reset();
    open.clear();
    minimised.clear();
    state = ed::NewState();
    application = std::make_unique<vr::app>(vr::Config{}, *state, noFonts());
    application->log = [this](std::string_view line) {
      std::lock_guard lock(logMu);
      logged.emplace_back(line);
    };
    application->repaint = [this] { ++repaints; };
    application->scrWant = true;
    setOverlay(std::make_shared<vr::Overlay>());
  }

  void TearDown() override {
    loop.reset();
    base::ClearFolderOverride();
    EXPECT_EQ(fake.violations(), std::vector<std::string>());
  }

  screenParts parts() {
    screenParts p;
    p.newEngine = [this]() -> std::expected<wgc, std::string> {
      ++engines;
      return newWGC(fake.system());
    };
    p.isWindow = [this](std::uintptr_t w) {
      if (onIsWindow) onIsWindow();
      return open.contains(w);
    };
    p.isIconic = [this](std::uintptr_t w) { return minimised.contains(w); };
    p.findRemembered = [this](const std::string& exe, const std::string& title,
                              std::int64_t) -> std::optional<vr::screenTarget> {
      searches.emplace_back(exe, title);
      return remembered;
    };
    p.setTexture = [this](const std::shared_ptr<vr::Overlay>& o, void* tex) -> std::expected<void, std::string> {
      handed.emplace_back(o.get(), tex);
      if (!refuseTexture.empty()) return std::unexpected(refuseTexture);
      return {};
    };
    p.clock = [this] { return now; };
    return p;
  }

  ScreenLoop& startLoop() {
    loop = std::make_unique<ScreenLoop>(*application, parts());
    loop->start();
    return *loop;
  }

  // One pass; the clock then moves on by the pause it gave.
  std::chrono::nanoseconds pass() {
    if (!loop) startLoop();
    auto pause = loop->pass(now);
    now += pause;
    return pause;
  }

  void setOverlay(std::shared_ptr<vr::Overlay> o) {
    std::lock_guard lock(application->mu);
    application->rt[ui::kPanelScreen].ov = std::move(o);
  }
  vr::Overlay* overlay() {
    std::lock_guard lock(application->mu);
    return application->rt[ui::kPanelScreen].ov.get();
  }
  vr::screenState screen() {
    std::lock_guard lock(application->mu);
    return application->scr;
  }
  vr::Config settings() {
    std::lock_guard lock(application->mu);
    return application->cfg;
  }
  // A window that is open and the screen panel's target.
  vr::screenTarget showWindow(std::uintptr_t hwnd, const std::string& title, const std::string& exe = "notepad.exe") {
    vr::screenTarget t{hwnd, 0, title, exe};
    open.insert(hwnd);
    setScreenTarget(*application, t);
    return t;
  }
  // Passes until one hands a frame over (at most 10).
  void showFrame(int w = 800, int h = 600) {
    fake.queueFrame(w, h);
    for (int i = 0; i < 10 && fake.framesQueued() > 0; ++i) pass();
  }

  std::vector<std::string> logLines() {
    std::lock_guard lock(logMu);
    return logged;
  }
  std::size_t logCount(const std::string& line) {
    auto lines = logLines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }

  static const gfx::Fonts& noFonts() {
    static const gfx::Fonts fonts;
    return fonts;
  }

  // Declared first, so that the engine is released before the stand-in goes.
  fakes::FakeCapture fake;
  test_support::TempDir folder;
  std::unique_ptr<ed::State> state;
  std::unique_ptr<vr::app> application;
  std::unique_ptr<ScreenLoop> loop;
  vr::steadyTime now{std::chrono::hours(1)};
  std::set<std::uintptr_t> open;
  std::set<std::uintptr_t> minimised;
  std::optional<vr::screenTarget> remembered;
  std::vector<std::pair<std::string, std::string>> searches;
  std::vector<std::pair<vr::Overlay*, void*>> handed;
  std::string refuseTexture;
  std::function<void()> onIsWindow;
  int engines = 0;
  int repaints = 0;

 private:
  std::mutex logMu;
  std::vector<std::string> logged;
};

}  // namespace ostrevane::capture
