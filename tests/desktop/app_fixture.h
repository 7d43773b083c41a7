/*
 * SetUp points the config, cache and tmp folders into the test's temporary folder before building
 * the state and the application. TearDown destroys the application while that redirection is still
 * in force. makeApp can be called again with other settings to replace the application over the
 * same state. The fakes read answers on every call, so a test can change them between steps, and
 * checks counts the update checks. Logged lines go into logged under logMu, and logLines returns a
 * copy taken under that lock.
 */
#pragma once
// One application object over a fresh game state, with its settings, pins and
// log folders in a temporary folder, an updater whose check and download answer
// at once, and the log kept in memory.

#include <gtest/gtest.h>

#include <atomic>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/folders.h"
#include "ed/state.h"
#include "gfx/fonts.h"
#include "test_support/temp_dir.h"
#include "ui/panel_specs.h"
#include "update/updater.h"
#include "vr/app.h"
#include "vr/config.h"

namespace ostrevane::desktop {

// What the updater's fakes answer.
struct updateAnswers {
  // By default the check answers with an empty CheckResult and the download succeeds.
  update::CheckResult check{std::nullopt};
  std::expected<void, std::string> download{};
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::OverrideFolders({dir.path() / "config", dir.path() / "cache", dir.path() / "tmp"});
    state = ed::NewState();
    makeApp();
  }
  void TearDown() override {
    application.reset();
    base::ClearFolderOverride();
  }

  static vr::Config defaultSettings() {
    vr::Config cfg;
    // Gives every panel spec its default entry, keyed by the spec's Key.
    for (const ui::PanelSpec& spec : ui::PanelSpecs) cfg.Panels[std::string(spec.Key)] = vr::defaultPanel(spec.Key);
    return cfg;
  }

  void makeApp(vr::Config cfg = defaultSettings()) {
    // Destroys the old application first, so it is gone before a new one is built over the same
    // state.
    application.reset();
    application = std::make_unique<vr::app>(std::move(cfg), *state, noFonts(), operations());
    application->log = [this](std::string_view line) {
      std::lock_guard lock(logMu);
      logged.emplace_back(line);
    };
  }

  update::Operations operations() {
    return {
        .check =
            [this](std::stop_token, std::string_view, std::string_view) {
              ++checks;
              return answers.check;
            },
        .download = [this](std::stop_token, const update::Release&, const std::filesystem::path&,
                           const update::Progress&) { return answers.download; },
        .executable = []() -> std::expected<std::filesystem::path, std::string> {
          // A fixed relative path; no file is looked up.
          return std::filesystem::path("app") / "OstrevaneVR.exe";
        },
    };
  }

  std::vector<std::string> logLines() {
    std::lock_guard lock(logMu);
    return logged;
  }

  static const gfx::Fonts& noFonts() {
    // A single default-built Fonts, shared by every application made without fonts.
    static const gfx::Fonts fonts;
    return fonts;
  }

  vr::app& a() { return *application; }

  test_support::TempDir dir;
  std::unique_ptr<ed::State> state;
  updateAnswers answers;
  std::atomic<int> checks{0};
  std::unique_ptr<vr::app> application;
  std::mutex logMu;
  std::vector<std::string> logged;
};

}  // namespace ostrevane::desktop
