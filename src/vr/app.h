#pragma once
// The application object: one per process, shared by the window thread and the
// background tasks. Fields marked "mu" are read and written only under mu; atomics
// are read and written without it; "fixed" fields are set before any task starts.
//
// Lock order across the application: drawMu, then State's Mu. mu is never held
// while either is taken, nor taken while either is held; inside mu only the OpenVR
// lock, the updater's own mutex and the window-enumeration lock (capture::enumMu)
// may be taken, and mu is never taken while enumMu is held.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/pins.h"
#include "gfx/image.h"
#include "ui/panel_specs.h"
#include "ui/control.h"
#include "ui/panels.h"
#include "ui/planner_view.h"
#include "update/updater.h"
#include "vr/config.h"
#include "vr/d3d.h"
#include "vr/openvr.h"

namespace ostrevane::ed {
struct State;
}
namespace ostrevane::trade {
class Client;
}
namespace ostrevane::spansh {
class Client;
}

namespace ostrevane::vr {

// The drawing lock: held around every drawing call into the panel renderer (the
// panel loop's render pass, the control-window paint, the icon drawing), because
// the renderer keeps shared rasteriser scratch and a shared face cache.
extern std::mutex drawMu;

using steadyTime = std::chrono::steady_clock::time_point;

// What the screen panel shows: a window, a monitor, or nothing.
struct screenTarget {
  std::uintptr_t hwnd = 0;  // the window; 0 for a monitor target or none
  std::uintptr_t hmon = 0;  // the monitor, used only when hwnd is 0
  std::string label;        // the window's title when it was listed, or the monitor's name
  std::string exe;          // lower-case file name of the window's executable ("?" when unknown)

  bool zero() const { return hwnd == 0 && hmon == 0; }
  bool operator==(const screenTarget&) const = default;
};

// The screen panel's target and capture status.
struct screenState {
  screenTarget target;
  std::string status;  // the status line, also the screen row's state while it is not shown
  bool good = false;   // a working capture
  double fps = 0;      // frames handed to the overlay in the last 2 s, halved
  int w = 0;           // size of the output texture at the last frame handed over
  int h = 0;
  bool held = false;   // the status is a launcher's failure, kept while no target is picked
};

// The run-time record of one panel, indexed like the catalogue.
struct panelRT {
  std::shared_ptr<Overlay> ov;           // while connected; written by the panel loop under mu
  gpuTex tex;                            // panel loop only: the texture-path texture
  std::shared_ptr<const gfx::Image> uploaded;  // panel loop only: the last upload; none since connecting
  std::optional<steadyTime> lastUp;      // panel loop only: the last upload
  bool dirty = false;                    // panel loop only: an upload is pending
  bool shown = false;                    // mu: the overlay is meant to be visible
  std::shared_ptr<const gfx::Image> img;  // mu: the last picture drawn, the control window's preview
  std::string state;                     // mu: the panel's state text
};

// The options of one render pass, with the pins list that options.Pins borrows.
struct renderOptions {
  ui::VROptions options;
  std::shared_ptr<const std::vector<ed::Pin>> pins;
};

// The log's writer: vrLog, unless a test listens.
using logFn = std::function<void(std::string_view)>;

// The AUTO panel's forced context after manual, in the order automatic, exploration,
// combat, trade, hidden, then automatic again.
int nextManualContext(int manual);

struct app {
  app(Config settings, ed::State& state, const gfx::Fonts& panelFonts);
  // With the updater's operations (tests hand in their own).
  app(Config settings, ed::State& state, const gfx::Fonts& panelFonts, update::Operations updates);
  app(const app&) = delete;
  app& operator=(const app&) = delete;

  // The control window's handle, recorded by its first message; 0 until then.
  // Atomic: the update task may read it before the window exists.
  std::atomic<std::uintptr_t> hwnd{0};
  std::mutex mu;
  Config cfg;                           // mu
  std::atomic<std::uint64_t> rev{0};    // settings revision; raise it after changing cfg
  ed::State& st;                        // fixed (its contents under its own Mu)
  const gfx::Fonts& fonts;          // fixed
  trade::Client* tc = nullptr;          // fixed; null: no trade lookups
  spansh::Client* sp = nullptr;         // fixed; null: no Spansh lookups
  std::atomic<bool> dirOK{false};       // the journal folder exists and has been replayed
  // The replay of the journal folder while it runs: nothing is drawn from the state
  // until it is whole, and the control window shows how far it is.
  std::atomic<bool> replaying{false};
  std::atomic<std::uint64_t> replayDone{0};   // journals read
  std::atomic<std::uint64_t> replayTotal{0};  // of the journals listed
  std::atomic<bool> live{false};        // the game is live
  std::atomic<std::uint64_t> trev{0};   // lookup revision
  std::atomic<bool> force{false};       // panels forced on without a live game
  std::atomic<bool> pause{false};       // all panels paused
  std::string dir;                      // fixed: the journal folder
  screenState scr;                      // mu
  std::atomic<bool> scrWant{false};     // capture wanted (written by the panel loop)
  std::atomic<bool> scrFrame{false};    // a captured frame has reached the screen overlay
  std::atomic<std::uint64_t> scrRev{0};  // the screen panel's change count
  std::vector<screenTarget> scrList;    // mu: the windows the screen picker offers, at most 14
  std::optional<steadyTime> scrAt;      // mu: when scrList was last refreshed
  std::shared_ptr<const std::vector<ed::Pin>> pins;  // mu; replaced, never changed in place
  std::atomic<std::uint64_t> pinsRev{0};
  ui::EngView eng;                      // mu: the blueprint planner's view
  bool planner = false;                 // mu: the control window shows the blueprint planner
  int manual = ui::kContextAuto;        // mu: the AUTO panel's forced ui::VRContext (hidden: not shown)
  int selected = ui::kPanelAuto;        // mu: the control window's selected row, a ui::PanelKind
  std::string vrStatus = "WAITING FOR STEAMVR";  // mu
  bool vrGood = false;                  // mu
  std::array<panelRT, ui::kPanelCount> rt;
  int ctx = ui::kContextAuto;           // mu: the ui::VRContext of the panel loop's last render pass
  std::vector<ui::PerfRow> perf;        // mu: the panel loop's performance rows
  ui::ControlHits hits;                 // mu: the clickable rectangles of the last paint
  steadyTime learning{};                // mu: joystick learning lasts while now is before it
  std::string joyMsg;                   // mu: the joystick message shown in the control window
  update::State upd;                    // the updater, under its own mutex
  std::atomic<bool> dirty{false};       // the control window should repaint
  std::function<void()> wake;           // fixed: tells the control window that dirty was set; empty: none
  logFn log;                            // fixed
  std::function<void()> repaint;        // fixed: repaints the control window now when it exists; empty: none

  // Asks the control window to repaint: sets dirty and, when it was clear, wakes the
  // window, which clears it again when it draws.
  void refresh();
  // Steps the AUTO panel's forced context: automatic, exploration, combat, trade, hidden.
  void cycleContext();
  // Stores the VR status; a change of text or flag is logged and repaints.
  void setVRStatus(std::string text, bool good);
  // The options of one render pass drawn at now.
  renderOptions opts(base::Time now);
  // Drives the screen panel's overlay, state text and whether capture is wanted.
  void showScreen(panelRT& rec, bool want, bool on, bool inMap, bool connected);
};

}  // namespace ostrevane::vr
