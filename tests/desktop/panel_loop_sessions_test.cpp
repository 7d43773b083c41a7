// Real sessions played through the panel loop twice, once drawing, hashing and repainting
// everything at every pass and once drawing only what changed: a commander must see the
// same in both, tick by tick.

#include <gtest/gtest.h>

#include <array>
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
#include "test_support/session_play.h"
#include "ui/control.h"
#include "ui/panel_specs.h"
#include "vr/app.h"
#include "vr/bridge_fixture.h"
#include "vr/panel_loop.h"
#include "vr/panel_rules.h"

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

// What a commander sees at one tick: each panel's state text and preview, the overlays'
// uploads, and the control window's last picture with the performance figures blanked.
struct seen {
  std::vector<std::string> uploads;  // "tick panel picture" of every upload, in order
  std::vector<std::string> ticks;    // per tick: state texts and preview hashes of every panel
  std::vector<std::string> window;   // per tick: the hash of the control window's last picture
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

class PanelLoopSessionsTest : public BridgeTest {
 protected:
  void playBothWays(const sessionCase& c);

  // Plays the stretch through a loop in mode, with the stand-in runtime and device.
  seen play(const std::vector<sessionStep>& steps, const sessionCase& c, passMode mode) {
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
    parts.clock = [&now] { return now; };
    parts.mode = mode;
    PanelLoop loop(a, std::move(parts));
    loop.start();
    // As before the window was drawn whole at every paint; now it is painted again in place.
    ui::ControlReuse reuse;
    ui::ControlReuse* paintReuse = mode == passMode::changes ? &reuse : nullptr;

    seen out;
    std::vector<std::uint32_t> uploads(ui::kPanelCount, 0);
    std::string window = "none";
    const int ticks = static_cast<int>(c.length / kTick);
    for (int t = 0; t < ticks; ++t) {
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
      record(a, t, uploads, out);
      if (a.dirty.exchange(false)) {
        window = paintMasked(a, now.steady, paintReuse);
        ++out.repaints;
      }
      out.window.push_back(window);
      now.wall = now.wall.Add(kTick);
      now.steady += kTick;
    }
    return out;
  }

  // A picture's hash, worked out once for each picture.
  struct hashed {
    std::shared_ptr<const gfx::Image> img;
    std::string hash = "-";
  };
  static const std::string& hashOf(hashed& last, const std::shared_ptr<const gfx::Image>& img) {
    if (img != last.img) last = {img, img ? quickHash(*img) : "-"};
    return last.hash;
  }
  // A hash of a picture's size and bytes, eight bytes at a time: the plays hash every
  // picture they see.
  static std::string quickHash(const gfx::Image& img) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (std::uint64_t(img.Width) << 32 | std::uint32_t(img.Height));
    const std::size_t words = img.Pix.size() / 8;
    for (std::size_t i = 0; i < words; ++i) {
      std::uint64_t w;
      std::memcpy(&w, img.Pix.data() + i * 8, 8);
      h = (h ^ w) * 0x100000001B3ull;
      h ^= h >> 29;
    }
    for (std::size_t i = words * 8; i < img.Pix.size(); ++i) h = (h ^ img.Pix[i]) * 0x100000001B3ull;
    return std::to_string(h);
  }

  void record(app& a, int t, std::vector<std::uint32_t>& uploads, seen& out) {
    std::string tick;
    std::lock_guard lock(a.mu);
    for (int m = 0; m < ui::kPanelCount; ++m) {
      const panelRT& rec = a.rt[m];
      tick += std::string(ui::PanelSpecs[m].Key) + " " + rec.state + " " + hashOf(previews_[m], rec.img) +
              (rec.shown ? " shown" : "") + "\n";
      const auto o = runtime.overlay(overlayKey(ui::PanelSpecs[m]));
      const std::uint32_t count = o ? o->textureUploads + o->rawUploads : 0;
      if (count != uploads[m]) {
        uploads[m] = count;
        out.uploads.push_back(std::to_string(t) + " " + std::string(ui::PanelSpecs[m].Key) + " " +
                              hashOf(uploaded_[m], rec.uploaded));
      }
    }
    out.ticks.push_back(std::move(tick));
  }

  std::array<hashed, ui::kPanelCount> previews_, uploaded_;

  // The control window's picture as it would paint now, with the performance rows'
  // figures (which follow the work done) blanked.
  static std::string paintMasked(app& a, steadyTime now, ui::ControlReuse* reuse) {
    std::vector<ui::PerfRow> rows;
    {
      std::lock_guard lock(a.mu);
      rows = a.perf;
      for (ui::PerfRow& row : a.perf) row.Value.assign(1, '#');
    }
    std::string hash;
    if (reuse) {
      desktop::repaintControl(a, 1240, 820, 96, now, {}, *reuse);
      hash = quickHash(reuse->Picture.Img);
    } else {
      hash = quickHash(desktop::drawControl(a, 1240, 820, 96, now, {}));
    }
    {
      std::lock_guard lock(a.mu);
      a.perf = std::move(rows);
    }
    return hash;
  }
};

// The first tick at which two plays differ, named for the failure message.
::testing::AssertionResult sameSeen(const seen& today, const seen& changed) {
  for (std::size_t i = 0; i < std::min(today.uploads.size(), changed.uploads.size()); ++i) {
    if (today.uploads[i] != changed.uploads[i])
      return ::testing::AssertionFailure() << "upload " << i << " differs: every pass \"" << today.uploads[i]
                                           << "\", on change \"" << changed.uploads[i] << "\"";
  }
  if (today.uploads.size() != changed.uploads.size())
    return ::testing::AssertionFailure() << today.uploads.size() << " uploads every pass, " << changed.uploads.size()
                                         << " on change";
  for (std::size_t t = 0; t < today.ticks.size(); ++t) {
    if (today.ticks[t] != changed.ticks[t])
      return ::testing::AssertionFailure() << "panels at tick " << t << " differ:\nevery pass:\n"
                                           << today.ticks[t] << "on change:\n" << changed.ticks[t];
    if (today.window[t] != changed.window[t])
      return ::testing::AssertionFailure() << "control window at tick " << t << " differs";
  }
  return ::testing::AssertionSuccess();
}

// Plays the stretch both ways and expects a commander to see the same.
void PanelLoopSessionsTest::playBothWays(const sessionCase& c) {
  std::string path = OSTREVANE_REAL_JOURNALS;
  path.append("/").append(c.journal);
  const std::vector<sessionStep> steps = test_support::sessionStepsOf(path);
  ASSERT_FALSE(steps.empty()) << "no journal " << c.journal;

  const seen today = play(steps, c, passMode::everyPass);
  const seen changed = play(steps, c, passMode::changes);
  EXPECT_TRUE(sameSeen(today, changed));
  EXPECT_GT(today.uploads.size(), 10u) << "the stretch changes the panels";
  EXPECT_LE(changed.repaints, today.repaints) << "the control window repaints only when it shows a change";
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
  playBothWays(kShort ? sessionCase{"Journal.2023-02-24T081055.01.log", "2023-02-24T09:06:50Z", 10s}
                      : sessionCase{"Journal.2023-02-24T081055.01.log", "2023-02-24T09:04:30Z", 5min});
}

TEST_F(PanelLoopSessionsTest, CombatShowsTheSame) {
  // A drop from supercruise into a fight with its attacks and bounties.
  playBothWays(kShort ? sessionCase{"Journal.2023-04-18T074154.01.log", "2023-04-18T10:15:35Z", 30s}
                      : sessionCase{"Journal.2023-04-18T074154.01.log", "2023-04-18T10:12:50Z", 4min});
}

TEST_F(PanelLoopSessionsTest, TradeShowsTheSame) {
  // Supercruise to a station, docking, buying and selling, leaving.
  playBothWays(kShort ? sessionCase{"Journal.2024-04-15T002209.01.log", "2024-04-14T23:26:10Z", 30s}
                      : sessionCase{"Journal.2024-04-15T002209.01.log", "2024-04-14T23:24:50Z", 6min});
}

}  // namespace
}  // namespace ostrevane::vr
