/*
 * Runs the VR panel loop on its own thread. Each tick connects to SteamVR when possible, watches
 * for its quit request, samples the compositor's counters, reapplies panel placements after a
 * settings change and, outside a replay, draws and uploads the panels that changed. A settings
 * snapshot taken under app's mutex feeds a renderKey, and that key together with each panel's
 * drawKey decides whether a pass or a panel redraw is needed. Pictures reach the overlays as D3D11
 * textures when a device exists, else as raw bytes, and the control window is refreshed only when
 * something it shows changed. After a quiet spell the tick switches to a separate quiet period.
 */
#include "vr/panel_loop.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "base/sleep.h"
#include "base/unicase.h"
#include "ed/fuel.h"
#include "ed/state.h"
#include "ui/panels.h"
#include "vr/panel_rules.h"

namespace ostrevane::vr {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using namespace std::chrono_literals;

constexpr auto kRetryGap = 3s;           // between connection attempts
constexpr auto kAfterQuit = 10s;         // added to the attempt time after a quit: 13 s in all
constexpr auto kStatsGap = 1s;           // between readings of the compositor's counters
constexpr auto kRenderGap = 250ms;       // between render passes
constexpr auto kUploadWindow = 60s;      // uploads counted per minute
constexpr auto kFiguresGap = 5s;          // between repaints for the performance figures alone
constexpr auto kNoRevision = std::numeric_limits<std::uint64_t>::max();

// The same rows, labels and levels, whatever their values.
bool sameRowsBesideFigures(const std::vector<ui::PerfRow>& a, const std::vector<ui::PerfRow>& b) {
  // Tells a change in a row's label or level, shown at once, from a change in its figures alone,
  // which waits for kFiguresGap; rows of different counts never compare equal.
  return std::ranges::equal(a, b, [](const ui::PerfRow& x, const ui::PerfRow& y) {
    return x.Label == y.Label && x.Level == y.Level;
  });
}

// Taken by value so that its tick can be overwritten: the keys compare equal when they differ only
// in the clock tick, which alone does not count as a change for the quiet period.
bool sameButTheClock(const renderKey& before, renderKey now) {
  now.tick = before.tick;
  return now == before;
}

}  // namespace

loopTime systemLoopTime() { return {base::Now(), std::chrono::steady_clock::now()}; }

void refreshSnapshot(app& a, std::optional<settingsSnapshot>& snap) {
  // The revision is read in the same hold as the settings, so that a change made
  // meanwhile is never recorded as applied with the placements of the old copy.
  std::lock_guard lock(a.mu);
  // A new copy of all the settings is made only when the revision moved; the manual choice and the
  // selected panel are copied on every call.
  if (!snap || snap->rev != a.rev) {
    snap = settingsSnapshot{a.cfg, a.rev, a.manual, a.selected};
    return;
  }
  snap->manual = a.manual;
  snap->selected = a.selected;
}

// Keeps ticks on the grid scheduled + k * period and skips slots already passed instead of running
// them late: with a 100 ms period, scheduled at 0 and now at 350 ms, the next tick is at 400 ms.
steadyTime nextTick(steadyTime scheduled, steadyTime now, std::chrono::nanoseconds period) {
  steadyTime next = scheduled + period;
  if (next > now) return next;
  auto elapsed = (now - scheduled) / period;
  return scheduled + (elapsed + 1) * period;
}

PanelLoop::PanelLoop(app& a, loopParts parts) : a_(a), parts_(std::move(parts)) {
  // Empty render and clock parts fall back to the real panel renderer and the system clock, so
  // callers may supply only the parts they replace.
  if (!parts_.render) parts_.render = ui::RenderVRPanel;
  if (!parts_.clock) parts_.clock = systemLoopTime;
}

PanelLoop::~PanelLoop() {
  // The textures and the device are released only if a device was made.
  if (device_) dropDevice();
}

void PanelLoop::start() {
  // A failed load leaves bridge_ empty, so connect never tries again; drawing for the window goes
  // on.
  if (auto loaded = parts_.loadBridge()) {
    bridge_ = *loaded;
  } else {
    a_.setVRStatus("OPENVR FAILED: " + base::ToUpper(loaded.error()), false);
  }
  // During a replay the device is made by the first tick after the replay ends.
  if (!a_.replaying) makeDevice();
}

void PanelLoop::makeDevice() {
  // Set before the attempt so that a failed device is not retried each tick; the loop then stays
  // on raw uploads.
  deviceMade_ = true;
  if (auto made = parts_.newDevice()) {
    device_ = std::move(*made);
    pathText_ = "GPU TEXTURE";
    pathGood_ = true;
  } else {
    pathText_ = "RAW BYTES (SLOWER): " + base::ToUpper(made.error());
    pathGood_ = false;
    a_.log("no D3D11 device, falling back to SetOverlayRaw: " + made.error());
  }
}

void PanelLoop::tick(const loopTime& now) {
  connect(now);

  // Setting lastAttempt_ into the future makes connect wait kRetryGap beyond that point.
  if (connected_ && bridge_->QuitRequested()) {
    disconnect("STEAMVR CLOSED");
    lastAttempt_ = now.steady + kAfterQuit;
  }

  if (connected_ && (!lastStats_ || now.steady - *lastStats_ >= kStatsGap)) {
    lastStats_ = now.steady;
    recordStats(stats_, bridge_->Stats(), now.steady);
  }

  refreshSnapshot(a_, snap_);
  const settingsSnapshot& snap = *snap_;
  // Placement runs only while connected and once per revision; connect resets appliedRev_ so that
  // new overlays are placed.
  if (connected_ && snap.rev != appliedRev_) {
    place(snap);
    appliedRev_ = snap.rev;
  }

  // Nothing is drawn from a half-replayed state (whose lock the replay holds); the
  // first pass follows the replay's end within a tick.
  if (a_.replaying) {
    lastChange_ = now.steady;
    return;
  }
  if (!deviceMade_) makeDevice();

  renderKey key = keyOf(snap, now);
  // A panel still waiting on an upload forces a pass even when the key is unchanged.
  bool pending = std::ranges::any_of(a_.rt, [](const panelRT& rec) { return rec.dirty; });
  // lastChange_ drives the quiet period: any change except the clock tick, or a pending upload,
  // counts as activity.
  if (!lastKey_ || pending || !sameButTheClock(*lastKey_, key)) lastChange_ = now.steady;
  bool unchanged = lastKey_ && *lastKey_ == key && !pending;
  bool tooSoon = lastRender_ && now.steady - *lastRender_ < kRenderGap;
  // A pass needs a changed key or a pending upload, and never runs within kRenderGap of the last
  // one.
  if (unchanged || tooSoon) return;
  renderPass(snap, key, now);
}

std::chrono::milliseconds PanelLoop::period(steadyTime now) const {
  const bool quiet = lastChange_ && now - *lastChange_ >= kQuietAfter;
  return quiet ? kQuietTickPeriod : kTickPeriod;
}

void PanelLoop::connect(const loopTime& now) {
  if (!bridge_ || connected_) return;
  // At most one attempt per kRetryGap; lastAttempt_ is set before the attempt, so a failed SteamVR
  // check or Init also waits.
  if (lastAttempt_ && now.steady - *lastAttempt_ < kRetryGap) return;
  lastAttempt_ = now.steady;
  if (!parts_.steamVRRunning()) {
    a_.setVRStatus("WAITING FOR STEAMVR", false);
    return;
  }
  if (auto started = bridge_->Init(); !started) {
    a_.setVRStatus(base::ToUpper(started.error()), false);
    return;
  }
  a_.log("connected to SteamVR; creating panels");
  for (std::size_t i = 0; i < ui::PanelSpecs.size(); ++i) {
    const ui::PanelSpec& spec = ui::PanelSpecs[i];
    // Overlays are made in catalogue order and each is stored into app's slot under a.mu, where
    // other tasks read it; a failure disconnects, which destroys those already made.
    auto made = bridge_->CreateOverlay(overlayKey(spec), overlayName(spec));
    if (!made) {
      a_.log("create " + std::string(spec.Key) + ": " + made.error());
      disconnect("COULDN'T CREATE PANELS (SEE LOG)");
      return;
    }
    std::lock_guard lock(a_.mu);
    a_.rt[i].ov = *made;
  }
  connected_ = true;
  a_.setVRStatus("STEAMVR CONNECTED", true);
  // Forces a placement and a full render pass on the next tick.
  appliedRev_ = kNoRevision;
  lastKey_.reset();
}

void PanelLoop::disconnect(const std::string& text) {
  {
    std::lock_guard lock(a_.mu);
    for (panelRT& rec : a_.rt) {
      // Destroy is skipped once the runtime has stopped; all panel state is reset, so a
      // reconnection uploads every picture again.
      if (rec.ov && rec.ov->vr->running) rec.ov->Destroy();
      rec.ov.reset();
      rec.shown = false;
      rec.uploaded.reset();
      rec.dirty = false;
    }
  }
  // The runtime is shut down after its overlays are destroyed, outside a.mu.
  if (bridge_) bridge_->Shutdown();
  connected_ = false;
  stats_.clear();
  a_.setVRStatus(text, false);
}

void PanelLoop::place(const settingsSnapshot& snap) {
  for (std::size_t i = 0; i < ui::PanelSpecs.size(); ++i) {
    const std::string key(ui::PanelSpecs[i].Key);
    const PanelPos p = panelPos(snap.cfg, key);
    // Dereferenced unchecked: place runs only while connected, when connect has filled every slot.
    Overlay& ov = *a_.rt[i].ov;
    if (auto sized = ov.SetWidth(p.Width); !sized) a_.log("width " + key + ": " + sized.error());
    if (auto placed = ov.Place(p.X, p.Y, p.Z); !placed) a_.log("place " + key + ": " + placed.error());
    ov.SetSortOrder(sortOrder(p));
  }
}

renderKey PanelLoop::keyOf(const settingsSnapshot& snap, const loopTime& now) const {
  renderKey k;
  {
    // The State's version needs the State's own mutex.
    std::lock_guard lock(a_.st.Mu);
    k.version = a_.st.Version;
  }
  k.trev = a_.trev;
  k.rev = snap.rev;
  k.live = a_.live;
  k.force = a_.force;
  k.pause = a_.pause;
  k.manual = snap.manual;
  k.selected = snap.selected;
  k.connected = connected_;
  k.scrRev = a_.scrRev;
  k.pinsRev = a_.pinsRev;
  // The only field that moves with the wall clock alone; sameButTheClock masks it.
  k.tick = slowTick(a_.st, now.wall);
  return k;
}

void PanelLoop::renderPass(const settingsSnapshot& snap, const renderKey& key, const loopTime& now) {
  const renderOptions options = a_.opts(now.wall);
  // Measured with the loop clock around drawPanels alone, so showing and uploading are not counted
  // in the draw time.
  const steadyTime drawStart = parts_.clock().steady;
  const passDrawing pass = drawPanels(snap, key, options, now.wall);
  const auto drawTime = parts_.clock().steady - drawStart;
  const bool panelsChanged = showPanels(snap, key, pass, now.steady);
  const bool figuresChanged = storeFigures(snap, key, pass, drawTime, now.steady);
  // The control window is refreshed once per pass, and only when a panel state, a picture or a
  // figure it shows changed.
  if (panelsChanged || figuresChanged) a_.refresh();
  lastRender_ = now.steady;
  lastKey_ = key;
}

PanelLoop::passDrawing PanelLoop::drawPanels(const settingsSnapshot& snap, const renderKey& key,
                                             const renderOptions& options, base::Time now) {
  // Every panel before the screen panel is drawn; the screen panel's picture comes from capture.
  static_assert(ui::kPanelScreen == ui::kPanelCount - 1, "the screen panel must be the catalogue's last entry");
  passDrawing pass;
  // Both locks are held for the whole drawing, so every panel of a pass is drawn from one State.
  std::lock_guard drawing(drawMu);
  std::lock_guard state(a_.st.Mu);
  pass.context = choosePassContext(snap.manual, ui::VRAutoContext(a_.st, now), ui::VRSampling(a_.st), snap.cfg);
  pass.inMap = snap.cfg.HideInMaps && ui::VRInMap(a_.st);
  const ed::Status& status = a_.st.Status;
  const passInputs inputs{
      .game = ed::GameRevision(a_.st),
      .inventory = a_.st.InventoryVersion,
      .fuel = ed::Fuel(a_.st),
      .flags = status.Flags,
      .body = status.Body,
      .onBody = status.HasLatLon,
      .position = {status.Lat, status.Lon, status.Radius},
      .settings = snap.rev,
      .lookups = key.trev,
      .asking = options.options.Trade || options.options.Spansh,
      .pins = key.pinsRev,
      .now = now,
      .context = pass.context.drawn,
      .manual = options.options.Manual,
  };
  for (int m = 0; m < ui::kPanelScreen; ++m) {
    // A panel that is off is still drawn while it is selected in the window, which shows its
    // picture.
    if (!panelOn(snap.cfg, ui::PanelSpecs[m].Key) && snap.selected != m) continue;
    lastDraw& last = draws_[static_cast<std::size_t>(m)];
    const ui::PanelReads reads = ui::VRPanelReads(m, pass.context.drawn, a_.st, options.options);
    drawKey from = drawKeyFor(reads, inputs);
    // drawAgain compares the inputs this panel reads with those of its last drawing; an undrawn
    // panel reuses last.img.
    if (drawAgain(last.from, from, now)) {
      std::optional<gfx::Image> picture = parts_.render(m, a_.st, pass.context.drawn, a_.fonts, options.options);
      // The same pixels keep the last picture, so that it needs no further comparing.
      if (!picture) {
        // A panel that renders nothing has no picture, and showPanel then treats it as not drawn.
        last.img = nullptr;
      } else if (!last.img || !samePicture(*last.img, *picture)) {
        last.img = std::make_shared<const gfx::Image>(std::move(*picture));
      }
      last.from = panelDrawn{std::move(from), now, reads.ClockChange};
      ++pass.drawn;
    }
    pass.pictures[static_cast<std::size_t>(m)] = last.img;
  }
  return pass;
}

bool PanelLoop::showPanels(const settingsSnapshot& snap, const renderKey& key, const passDrawing& pass,
                           steadyTime now) {
  bool windowChanged = false;
  // showPanel comes first in the ||, so every panel is processed even after a change was found.
  for (int m = 0; m < ui::kPanelScreen; ++m) windowChanged = showPanel(m, snap, key, pass, now) || windowChanged;
  panelRT& screen = a_.rt[ui::kPanelScreen];
  std::string before;
  {
    std::lock_guard lock(a_.mu);
    // The screen's state text is copied under a.mu so that any change made by showScreen can be
    // detected.
    before = screen.state;
  }
  const bool on = panelOn(snap.cfg, ui::PanelSpecs[ui::kPanelScreen].Key);
  a_.showScreen(screen, on && !pass.inMap && !key.pause, on, pass.inMap, connected_);
  std::lock_guard lock(a_.mu);
  return windowChanged || screen.state != before;
}

bool PanelLoop::showPanel(int kind, const settingsSnapshot& snap, const renderKey& key, const passDrawing& pass,
                          steadyTime now) {
  const std::string panelKey(ui::PanelSpecs[kind].Key);
  panelRT& rec = a_.rt[kind];
  const std::shared_ptr<const gfx::Image>& picture = pass.pictures[static_cast<std::size_t>(kind)];
  const bool isAuto = kind == ui::kPanelAuto;
  const panelFacts facts{
      .on = panelOn(snap.cfg, panelKey),
      .pause = key.pause,
      .live = key.live || key.force,
      .inMap = pass.inMap,
      .drawn = picture != nullptr,
      .hiddenByButton = isAuto && pass.context.shown == ui::kContextHidden,
      .duplicate = isAuto ? std::string_view(pass.context.duplicate) : std::string_view(),
      .connected = connected_,
  };
  const bool visible = panelVisible(facts);
  bool windowChanged = false;
  {
    std::string text = panelStateText(facts);
    std::lock_guard lock(a_.mu);
    // The window shows the picture of the selected panel only.
    const bool newPicture = kind == snap.selected && picture && picture != rec.img &&
                            (!rec.img || !samePicture(*rec.img, *picture));
    windowChanged = text != rec.state || newPicture;
    rec.state = std::move(text);
    // rec.img keeps the last picture when nothing was drawn, so the window keeps showing it.
    if (picture) rec.img = picture;
  }
  // While disconnected only the window state is kept; rec.ov is null then.
  if (!connected_) return windowChanged;

  if (visible) {
    std::optional<std::chrono::nanoseconds> sinceLast;
    if (rec.lastUp) sinceLast = now - *rec.lastUp;
    // The decision weighs whether the picture differs from the uploaded one, whether an upload is
    // pending, the time since the last upload and whether only raw uploads remain; wait marks the
    // panel dirty, so the next tick runs a pass without a key change.
    switch (uploadDecision(pictureChanged(kind, picture), rec.dirty, sinceLast, !device_)) {
      case uploadStep::upload: upload(kind, picture, now); break;
      case uploadStep::wait: rec.dirty = true; break;
      case uploadStep::none: break;
    }
  } else {
    // A hidden panel drops its pending upload; its picture is compared anew when it becomes
    // visible.
    rec.dirty = false;
  }
  // A panel is shown only once a picture has been handed to it.
  const bool show = visible && rec.uploaded != nullptr;
  if (auto shown = rec.ov->Show(show); !shown) a_.log("show " + panelKey + ": " + shown.error());
  std::lock_guard lock(a_.mu);
  windowChanged = windowChanged || rec.shown != show;
  rec.shown = show;
  return windowChanged;
}

bool PanelLoop::storeFigures(const settingsSnapshot& snap, const renderKey& key, const passDrawing& pass,
                             std::chrono::nanoseconds drawTime, steadyTime now) {
  while (!uploadTimes_.empty() && now - uploadTimes_.front() > kUploadWindow) uploadTimes_.pop_front();
  // The drawing time is that of the passes that drew: a pass that only shows and uploads
  // what was drawn before draws nothing.
  if (pass.drawn > 0) {
    const double drawMicros = static_cast<double>(duration_cast<microseconds>(drawTime).count());
    // An exponential average in which each drawing pass weighs 20%: an average of 10 ms and a 20
    // ms draw give 12 ms.
    drawMs_ = 0.8 * drawMs_ + 0.2 * (drawMicros / 1000);
  }
  std::lock_guard lock(a_.mu);
  const perfFacts facts{
      .path = pathText_,
      .pathGood = pathGood_,
      .uploadsLastMinute = uploadTimes_.size(),
      .drawMs = drawMs_,
      .screenOn = panelOn(snap.cfg, "screen"),
      .screenFrame = a_.scrFrame,
      .screenFps = a_.scr.fps,
      .screenW = a_.scr.w,
      .screenH = a_.scr.h,
  };
  std::vector<ui::PerfRow> rows = perfRows(facts, stats_);
  const bool rowsChanged = !sameRowsBesideFigures(a_.perf, rows);
  bool windowChanged = windowFactsChanged(key, a_.planner) || a_.ctx != pass.context.shown || rowsChanged;
  // The figures change with nearly every pass: they are shown anew at most every
  // kFiguresGap, so that a repaint for anything else (most often the preview) leaves
  // the rest of the window as it was; a row's label or level at once.
  const bool figuresDue = !lastFigures_ || now - *lastFigures_ >= kFiguresGap;
  // a_.perf holds the rows last shown, so figures held back are compared again on the next pass.
  if (a_.perf != rows && (rowsChanged || figuresDue)) {
    a_.perf = std::move(rows);
    lastFigures_ = now;
    windowChanged = true;
  }
  a_.ctx = pass.context.shown;
  return windowChanged;
}

bool PanelLoop::windowFactsChanged(const renderKey& key, bool planner) {
  // The control window shows the flags, the choices and the connection of the key, and,
  // while the planner is open, counts of the State; not the lookups, nor the clock.
  renderKey shown = key;
  shown.trev = 0;
  shown.tick = 0;
  if (!planner) shown.version = 0;
  // windowKey_ is updated on every call, so each change is reported once.
  const bool changed = windowKey_ != shown;
  windowKey_ = shown;
  return changed;
}

bool PanelLoop::pictureChanged(int kind, const std::shared_ptr<const gfx::Image>& picture) {
  panelRT& rec = a_.rt[kind];
  // A panel with nothing uploaded always needs an upload; otherwise pointer identity saves the
  // pixel comparison.
  if (!rec.uploaded) return true;
  return picture != rec.uploaded && !samePicture(*picture, *rec.uploaded);
}

void PanelLoop::upload(int kind, const std::shared_ptr<const gfx::Image>& shared, steadyTime now) {
  panelRT& rec = a_.rt[kind];
  const gfx::Image& picture = *shared;
  std::expected<void, std::string> result;
  // The GPU path writes the pixels into the panel's texture and hands that to the overlay; any
  // failure drops the device for every panel, and the same picture then goes through SetPixels in
  // this call.
  if (device_) {
    result = device_->upload(rec.tex, picture.Pix.data(), picture.Width, picture.Height, picture.Width * 4);
    if (result) result = rec.ov->SetTexture(rec.tex.tex.get());
    if (!result) {
      a_.log("GPU texture rejected, using raw uploads: " + result.error());
      dropDevice();
      pathText_ = "RAW BYTES (SLOWER): TEXTURE REJECTED";
      pathGood_ = false;
    }
  }
  if (!device_) result = rec.ov->SetPixels(picture.Pix, picture.Width, picture.Height);
  if (!result) a_.log("upload " + std::string(ui::PanelSpecs[kind].Key) + ": " + result.error());
  // rec.uploaded records the picture whatever the result; an error is only logged.
  rec.uploaded = shared;
  rec.dirty = false;
  rec.lastUp = now;
  // Each upload time feeds the per-minute count that storeFigures trims to kUploadWindow.
  uploadTimes_.push_back(now);
}

void PanelLoop::dropDevice() {
  // Every texture is released before the device that made them is closed.
  for (panelRT& rec : a_.rt) rec.tex.release();
  device_->close();
  device_.reset();
}

void runPanelLoop(app& a, loopParts parts, std::stop_token stop) {
  // The clock is copied before parts moves into the loop; an empty one falls back to the system
  // clock, as the constructor would do.
  loopClock clock = parts.clock ? parts.clock : loopClock(systemLoopTime);
  PanelLoop loop(a, std::move(parts));
  loop.start();
  // A plain sleep to the next tick: a stop is seen within one period, and no
  // stop_callback is involved (mingw's can hang in its teardown).
  steadyTime scheduled = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    const loopTime now = clock();
    loop.tick(now);
    // The next tick is scheduled on the real steady clock, which SleepUntil waits on, while the
    // period is chosen from the loop clock's time.
    scheduled = nextTick(scheduled, std::chrono::steady_clock::now(), loop.period(now.steady));
    base::SleepUntil(scheduled);
  }
}

std::jthread startPanelLoop(app& a, loopParts parts) {
  // parts moves into the lambda while the app is captured by reference, so the app must outlive
  // the thread; the jthread's destructor requests a stop and joins.
  return std::jthread([&a, parts = std::move(parts)](std::stop_token stop) mutable {
    runPanelLoop(a, std::move(parts), stop);
  });
}

}  // namespace ostrevane::vr
