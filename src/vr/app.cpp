/*
 * Defines the application object's shared operations: waking the control window, stepping the AUTO
 * panel's context, recording the VR status, building one render pass's options, and driving the
 * screen overlay. Fields marked mu are read or written only under mu, and logging and refresh
 * happen after it is released.
 */
#include "vr/app.h"

#include <utility>

#include "spansh/client.h"
#include "trade/client.h"
#include "vr/log.h"
#include "vr/panel_rules.h"

namespace ostrevane::vr {

std::mutex drawMu;

namespace {

constexpr double kPanelScale = 1.4;
constexpr double kMaxStationLS = 10000;

}  // namespace

app::app(Config settings, ed::State& state, const gfx::Fonts& panelFonts)
    : cfg(std::move(settings)), st(state), fonts(panelFonts), log(vrLog) {}

app::app(Config settings, ed::State& state, const gfx::Fonts& panelFonts, update::Operations updates)
    : cfg(std::move(settings)), st(state), fonts(panelFonts), upd(std::move(updates)), log(vrLog) {}

void app::refresh() {
  // exchange reports whether dirty was already set, so only the first refresh since the window
  // last cleared it calls wake, and a burst of refreshes causes one wake.
  if (!dirty.exchange(true) && wake) wake();
}

// The modulo wraps the last context back to 0.
int nextManualContext(int manual) { return (manual + 1) % ui::kContextCount; }

void app::cycleContext() {
  {
    std::lock_guard lock(mu);
    manual = nextManualContext(manual);
  }
  refresh();
}

void app::setVRStatus(std::string text, bool good) {
  bool changed = false;
  {
    std::lock_guard lock(mu);
    changed = vrStatus != text || vrGood != good;
    vrStatus = text;
    vrGood = good;
  }
  if (!changed) return;
  log(text);
  refresh();
}

renderOptions app::opts(base::Time now) {
  std::lock_guard lock(mu);
  renderOptions r;
  ui::VROptions& o = r.options;
  o.Scale = kPanelScale;
  o.BgAlpha = cfg.BgAlpha;
  o.Manual = manual != ui::kContextAuto;
  if (!cfg.TradeOff && tc != nullptr) {
    // Captures the fixed client pointer, not the app, so the lookup runs later without mu.
    o.Trade = [client = tc](const trade::Query& q) {
      auto answer = client->Get(q);
      return ui::LookupAnswer<trade::Result>{answer.result, answer.pending};
    };
  }
  o.TradeLY = static_cast<int>(cfg.TradeLY);
  o.TradeDays = static_cast<int>(cfg.TradeDays);
  o.Carriers = false;
  o.Planetary = true;
  o.MaxLS = kMaxStationLS;
  o.Now = now;
  if (!cfg.SpanshOff && sp != nullptr) {
    o.Spansh = [client = sp](std::int64_t address) {
      auto answer = client->Get(address);
      return ui::LookupAnswer<spansh::Result>{answer.result, answer.pending};
    };
  }
  // Keeping the shared pointer keeps this pins list alive while o.Pins borrows it, even if
  // app::pins is replaced meanwhile.
  r.pins = pins;
  if (r.pins) o.Pins = *r.pins;
  return r;
}

void app::showScreen(panelRT& rec, bool want, bool on, bool inMap, bool connected) {
  scrWant = connected && want;
  bool hasTarget = false;
  std::string status;
  {
    std::lock_guard lock(mu);
    hasTarget = !scr.target.zero();
    status = scr.status;
  }
  // The overlay is made visible only once a captured frame has reached it, so a wanted but
  // frameless capture stays hidden.
  bool visible = want && connected && scrFrame;
  std::string text = screenStateText(on, pause, inMap, connected, hasTarget, visible, status);
  // Only the panel loop writes ov, so it reads it without mu.
  if (rec.ov) {
    if (auto shown = rec.ov->Show(visible); !shown) log("show screen: " + shown.error());
  }
  std::lock_guard lock(mu);
  rec.state = std::move(text);
  rec.shown = visible;
}

}  // namespace ostrevane::vr
