/*
 * Holds the panel loop's plain decisions: comparing pictures, naming and ordering overlays, the
 * clock part of the render key, the pass context, state texts and visibility, and when a panel is
 * drawn again or uploaded. Only slowTick touches shared state, under the State's Mu; the rest read
 * just their arguments. drawKeyFor and drawAgain work as a pair: a panel's key keeps only the
 * inputs its reads name, and drawAgain compares that key with the key of the panel's last draw.
 */
#include "vr/panel_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "base/unicase.h"
#include "ed/state.h"
#include "ui/panels.h"

namespace ostrevane::vr {
namespace {

constexpr std::chrono::seconds kMiningRecent{900};

}  // namespace

bool samePix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // Two empty pixel spans count as the same without memcmp being called.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool samePicture(const gfx::Image& a, const gfx::Image& b) {
  return a.Width == b.Width && a.Height == b.Height && samePix(a.Pix, b.Pix);
}

std::string overlayKey(const ui::PanelSpec& spec) { return "druskel.ostrevane." + std::string(spec.Key); }

std::string overlayName(const ui::PanelSpec& spec) { return "Ostrevane " + base::ToLower(spec.Title); }

PanelPos panelPos(const Config& cfg, std::string_view key) {
  auto it = cfg.Panels.find(std::string(key));
  return it == cfg.Panels.end() ? PanelPos{} : it->second;
}

bool panelOn(const Config& cfg, std::string_view key) { return panelPos(cfg, key).On; }

std::uint32_t sortOrder(const PanelPos& p) {
  double d = std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z);
  // Example: a panel 1 m away gives trunc(300) = 300 and order 310; at 4 m or farther the max
  // clamps it to order 10.
  double nearer = std::trunc((4 - d) * 100);
  return 10 + static_cast<std::uint32_t>(std::max(0.0, nearer));
}

std::int64_t slowTick(ed::State& st, base::Time now) {
  bool mining = false;
  {
    std::lock_guard lock(st.Mu);
    mining = st.Mining && now.Sub(st.Mining->Last) < kMiningRecent;
  }
  std::int64_t seconds = now.Unix();
  // Dividing by 5 makes the key's clock part move only every five seconds unless mining was
  // recent.
  return mining ? seconds : seconds / 5;
}

passContext choosePassContext(int manual, int automatic, bool sampling, const Config& cfg) {
  // A hidden manual context still draws the automatic one, so the panels have a picture ready when
  // it is shown again.
  if (manual != ui::kContextAuto) return {manual, manual == ui::kContextHidden ? automatic : manual, ""};
  passContext c{automatic, automatic, ""};
  std::string_view dedicated = automatic == ui::kContextExploration ? (sampling ? "bio" : "survey")
                               : automatic == ui::kContextCombat    ? "combat"
                                                                    : "trade";
  if (!panelOn(cfg, dedicated)) return c;
  // Shown as exploration, the AUTO panel would repeat the survey panel, or the
  // biology panel while sampling; then it stays hidden.
  bool explorationShown = panelOn(cfg, "survey") || (sampling && panelOn(cfg, "bio"));
  // Example: automatic combat with the combat panel on and survey off draws exploration instead;
  // with survey on, the AUTO panel is marked a duplicate of COMBAT.
  if (automatic == ui::kContextExploration || explorationShown) {
    c.duplicate = base::ToUpper(dedicated);
  } else {
    c.drawn = ui::kContextExploration;
  }
  return c;
}

std::string panelStateText(const panelFacts& f) {
  // The first check that holds decides the text, so OFF outranks PAUSED, which outranks every
  // later state.
  if (!f.on) return "OFF";
  if (f.pause) return "PAUSED";
  if (!f.live) return "WAITING FOR ELITE";
  if (f.inMap) return "HIDDEN IN MAP";
  if (!f.drawn) return "NOTHING TO SHOW";
  if (f.hiddenByButton) return "HIDDEN BY BUTTON";
  if (!f.duplicate.empty()) return "SHOWN IN " + std::string(f.duplicate) + " PANEL";
  if (f.connected) return "IN VR";
  return "READY";
}

bool panelVisible(const panelFacts& f) {
  bool want = f.on && f.live && !f.inMap && !f.pause;
  return want && f.drawn && !f.hiddenByButton && f.duplicate.empty();
}

std::string screenStateText(bool on, bool pause, bool inMap, bool connected, bool hasTarget, bool visible,
                            std::string_view status) {
  if (!on) return "OFF";
  if (pause) return "PAUSED";
  if (inMap) return "HIDDEN IN MAP";
  if (!connected) return "READY";
  if (!hasTarget) return "PICK A WINDOW (SELECT THIS ROW)";
  if (visible) return "IN VR";
  return std::string(status);
}

namespace {

// The number of whole steps of the time since 1970, rounded down also before it, so that
// each step is one key.
std::int64_t stepsOf(base::Time t, std::chrono::milliseconds step) {
  const std::int64_t ms = t.UnixMilli();
  // Rounds toward negative infinity: at -1 ms with a 1000 ms step, -1 / 1000 is 0 and the
  // remainder -1 is negative, giving step -1.
  return ms / step.count() - (ms % step.count() < 0 ? 1 : 0);
}

}  // namespace

drawKey drawKeyFor(const ui::PanelReads& reads, const passInputs& in) {
  drawKey k;
  // Inputs the panel does not read stay zero, so their changes never make it draw again.
  if (reads.Game) k.game = in.game;
  if (reads.Inventory) k.inventory = in.inventory;
  if (reads.Fuel) k.fuel = in.fuel;
  if (reads.Flags) k.flags = in.flags;
  if (reads.Body) k.body = in.body;
  if (reads.OnBody) k.onBody = in.onBody;
  if (reads.Position) k.position = in.position;
  if (reads.Settings) k.settings = in.settings;
  if (reads.Lookups) {
    k.lookups = in.lookups;
    // While a lookup is asked, the key changes once per kAskLookupsAgain step, which draws the
    // panel again each step.
    if (in.asking) k.askedAt = stepsOf(in.now, ui::kAskLookupsAgain);
  }
  if (reads.Pins) k.pins = in.pins;
  if (reads.Context) {
    k.context = in.context;
    k.manual = in.manual;
  }
  return k;
}

bool drawAgain(const std::optional<panelDrawn>& last, const drawKey& key, base::Time now) {
  // A clock earlier than the last draw also forces a draw, so a picture is never kept from a time
  // that has not yet come.
  if (!last || last->key != key || now.Before(last->at)) return true;
  return last->clockChange && !now.Before(*last->clockChange);
}

uploadStep uploadDecision(bool changed, bool pending, std::optional<std::chrono::nanoseconds> sinceLast,
                          bool rawPath) {
  if (!changed && !pending) return uploadStep::none;
  std::chrono::nanoseconds gap = rawPath ? std::chrono::nanoseconds(kRawUploadGap) : kTextureUploadGap;
  // A picture that changes inside the gap waits as pending and is uploaded by the first later call
  // past the gap.
  if (sinceLast && *sinceLast < gap) return uploadStep::wait;
  return uploadStep::upload;
}

}  // namespace ostrevane::vr
