#pragma once
// The VR panel loop: one background task that connects to SteamVR, keeps one
// overlay per catalogue panel, decides on every tick whether the panels must be drawn
// again, draws them from the game state, uploads each changed picture and shows or
// hides its overlay, and keeps what the control window shows about it in app.
//
// PanelLoop is the task's state and its steps over injected parts; tests drive
// tick with a clock of their own. startPanelLoop runs it on a thread of its own.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "base/time.h"
#include "vr/app.h"
#include "vr/d3d.h"
#include "vr/openvr.h"
#include "vr/panel_perf.h"
#include "vr/panel_rules.h"
#include "vr/steamvr_process.h"

namespace ostrevane::vr {

// One reading of the loop's clock: wall time for what the panels show and for the
// render key's clock part, steady time for every interval the loop paces.
struct loopTime {
  base::Time wall;
  steadyTime steady;
};
using loopClock = std::function<loopTime()>;

// The system's clocks.
loopTime systemLoopTime();

// Draws one panel kind with a context for a render pass (ui::RenderVRPanel).
using panelRenderer = std::function<std::optional<gfx::Image>(int kind, ed::State& st, int context,
                                                             const gfx::Fonts& fonts, const ui::VROptions& o)>;

// What the loop is built from.
struct loopParts {
  std::function<std::expected<std::shared_ptr<openVR>, std::string>()> loadBridge;  // loadOpenVR
  std::function<std::expected<d3d, std::string>()> newDevice;                        // newD3D
  SteamVRProbe steamVRRunning;
  loopClock clock = systemLoopTime;
  panelRenderer render;  // empty: ui::RenderVRPanel
};

#ifdef _WIN32
// The loader written out and loaded, the panel device through d3d11.dll, the
// process snapshot and the system's clocks.
loopParts systemLoopParts();
#endif

// The render key: the panels are drawn again when any part of it changes.
struct renderKey {
  std::uint64_t version = 0;  // Version of State
  std::uint64_t trev = 0;
  std::uint64_t rev = 0;
  bool live = false;
  bool force = false;
  bool pause = false;
  int manual = 0;
  int selected = 0;
  bool connected = false;
  std::uint64_t scrRev = 0;
  std::uint64_t pinsRev = 0;
  std::int64_t tick = 0;  // slowTick

  bool operator==(const renderKey&) const = default;
};

// What a tick reads under mu: the settings with the revision they belong to, and
// the manual context and selected row.
struct settingsSnapshot {
  Config cfg;
  std::uint64_t rev = 0;
  int manual = 0;
  int selected = 0;
};
// Brings snap up to date under mu: the manual context and selected row always, the
// settings only when rev moved since they were copied (every change the loop reads
// raises rev, and copying them on every tick was most of an idle tick's work).
void refreshSnapshot(app& a, std::optional<settingsSnapshot>& snap);

inline constexpr std::chrono::milliseconds kTickPeriod{100};
// While nothing but the clock has changed for kQuietAfter and no upload waits, ticks
// come this far apart: each wake-up of an idle program costs, and the first change
// after a quiet spell is still drawn within a quarter of a second.
inline constexpr std::chrono::milliseconds kQuietTickPeriod{250};
inline constexpr std::chrono::seconds kQuietAfter{2};

// The next tick's time on the grid of period from scheduled: ticks a pass overran
// are dropped rather than run in a burst.
steadyTime nextTick(steadyTime scheduled, steadyTime now, std::chrono::nanoseconds period = kTickPeriod);

class PanelLoop {
 public:
  PanelLoop(app& a, loopParts parts);
  // Releases the panel textures and the device (the process itself never ends the loop).
  ~PanelLoop();
  PanelLoop(const PanelLoop&) = delete;
  PanelLoop& operator=(const PanelLoop&) = delete;

  // Loads the bridge and makes the panel device, once. While the journals replay the
  // device waits for the first tick after the replay: nothing is drawn before, and
  // making it takes processor time from the replay.
  void start();
  // One pass: connect, quit, statistics, snapshot, placement, render key, render pass.
  void tick(const loopTime& now);
  // Destroys the overlays, shuts the runtime down and shows text as the VR status.
  void disconnect(const std::string& text);

  // The time to the next tick after a tick at now: kTickPeriod, or kQuietTickPeriod
  // once the loop has been quiet for kQuietAfter.
  std::chrono::milliseconds period(steadyTime now) const;

 private:
  void connect(const loopTime& now);
  void place(const settingsSnapshot& snap);
  renderKey keyOf(const settingsSnapshot& snap, const loopTime& now) const;
  // What one render pass drew: its contexts, whether a map hides the panels, each panel's
  // picture (none for a panel neither on nor selected) and how many panels it drew again.
  struct passDrawing {
    passContext context;
    bool inMap = false;
    std::array<std::shared_ptr<const gfx::Image>, ui::kPanelScreen> pictures;
    int drawn = 0;
  };
  // The render pass: draw, show and upload, then the figures; the control window is asked
  // to repaint when something it shows changed.
  void renderPass(const settingsSnapshot& snap, const renderKey& key, const loopTime& now);
  // Draws again the panels on or selected whose inputs changed since their last draw.
  passDrawing drawPanels(const settingsSnapshot& snap, const renderKey& key, const renderOptions& options,
                         base::Time now);
  // The screen panel's and each drawn panel's state text, preview, upload and visibility;
  // whether the control window shows any of it anew.
  bool showPanels(const settingsSnapshot& snap, const renderKey& key, const passDrawing& pass, steadyTime now);
  bool showPanel(int kind, const settingsSnapshot& snap, const renderKey& key, const passDrawing& pass,
                 steadyTime now);
  // The context and the performance rows for the control window; whether it shows them anew.
  bool storeFigures(const settingsSnapshot& snap, const renderKey& key, const passDrawing& pass,
                    std::chrono::nanoseconds drawTime, steadyTime now);
  // The picture differs from the panel's last upload.
  bool pictureChanged(int kind, const std::shared_ptr<const gfx::Image>& picture);
  void upload(int kind, const std::shared_ptr<const gfx::Image>& picture, steadyTime now);
  // Whether the control window shows something that this pass changed, beside what the
  // pass wrote into the panel records.
  bool windowFactsChanged(const renderKey& key, bool planner);
  void makeDevice();
  void dropDevice();

  app& a_;
  loopParts parts_;
  std::shared_ptr<openVR> bridge_;  // none: never connects
  std::optional<d3d> device_;       // none: the raw-pixel path
  bool deviceMade_ = false;         // makeDevice ran (device_ may still be none)
  std::string pathText_;
  bool pathGood_ = false;
  bool connected_ = false;
  std::optional<settingsSnapshot> snap_;
  std::optional<steadyTime> lastAttempt_;
  std::optional<steadyTime> lastStats_;
  statHistory stats_;
  std::uint64_t appliedRev_ = std::numeric_limits<std::uint64_t>::max();
  std::optional<renderKey> lastKey_;
  std::optional<steadyTime> lastChange_;  // a key part other than the clock changed, or an upload waited
  std::optional<steadyTime> lastRender_;
  double drawMs_ = 0;
  std::deque<steadyTime> uploadTimes_;
  // Each drawn panel's last picture (none when it drew nothing) and what it was drawn from.
  struct lastDraw {
    std::optional<panelDrawn> from;
    std::shared_ptr<const gfx::Image> img;
  };
  std::array<lastDraw, ui::kPanelScreen> draws_;
  std::optional<renderKey> windowKey_;  // the render key the control window was last asked to show
  std::optional<steadyTime> lastFigures_;  // the performance rows were last stored
};

// The task body: starts the loop and ticks it (every period) until stop is requested.
void runPanelLoop(app& a, loopParts parts, std::stop_token stop);
// Runs the task on a thread of its own.
std::jthread startPanelLoop(app& a, loopParts parts);

}  // namespace ostrevane::vr
