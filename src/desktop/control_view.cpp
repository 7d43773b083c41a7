/*
 * Turns the application's state into the control window's view. buildView copies what it needs
 * under a.mu, then builds the settings rows and the hint line outside the lock from those copies
 * through small formatting helpers. While journals are replayed, the status and hint give the
 * reading's progress instead, and the planner's counts are left out.
 */
#include "desktop/control_view.h"

#include <mutex>

#include "base/format.h"
#include "base/unicase.h"
#include "desktop/keys.h"
#include "ui/panel_specs.h"
#include "vr/version.h"

namespace ostrevane::desktop {
namespace {

constexpr int kEngineeringRow = ui::kPanelEngineering;
constexpr const char* kEngineeringHint =
    "Click SEARCH & PIN BLUEPRINTS (top right) to find blueprints by name and pin them. This panel shows what "
    "you've pinned and what you still need.";
constexpr const char* kPlacingHint =
    "Hold Shift for fine steps. If panels drift after a session, reset your seated position in SteamVR.";
constexpr const char* kNoScreenStatus = "SWITCH THE SCREEN PANEL ON, THEN PICK A WINDOW";

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

// Checking counts here, so the version row shows the updater's message while a check runs, though
// updateBadge ignores that phase.
bool underWay(update::Phase p) {
  return p == update::Phase::Checking || p == update::Phase::Downloading || p == update::Phase::Ready;
}

}  // namespace

std::vector<ui::SettingsRow> settingsRows(const vr::Config& cfg, const rowValues& v) {
  const vr::PanelPos& p = v.panel;
  // Learning takes precedence; the button is shown 1-based, so JoyButton 0 with the name
  // "Throttle" reads "BUTTON 1 · THROTTLE".
  std::string joystick = v.learning           ? std::string("PRESS A BUTTON...")
                         : cfg.JoyButton < 0 ? std::string("NONE")
                                             : base::Sprintf("BUTTON %d \u00b7 %s", cfg.JoyButton + 1,
                                                             base::ToUpper(cfg.JoyName));
  std::string trade = cfg.TradeOff ? std::string("OFF (NO NETWORK)")
                                   : base::Sprintf("%d LY \u00b7 %d DAYS", cfg.TradeLY, cfg.TradeDays);
  std::string version = underWay(v.upd.phase) ? base::ToUpper(v.upd.msg) : std::string("VERSION ") + vr::kVersion;
  // The distance negates Z and the width is in metres: Z -1.5 reads "1.50 M AWAY" and Width 0.45
  // "45 CM WIDE"; the S row shows ON while SpanshOff is false.
  return {
      {"1-9, 0 / TAB", "Choose the panel to place", ""},
      {"ARROWS", "Left / right / up / down", base::Sprintf("X %+.2f  Y %+.2f M", p.X, p.Y)},
      {"PGUP/DN", "Closer / further", base::Sprintf("%.2f M AWAY", -p.Z)},
      {"+ / -", "Size", base::Sprintf("%.0f CM WIDE", p.Width * 100)},
      {"V", "Panel on / off", onOff(p.On)},
      {"R", "Bring it front and center", ""},
      {"", "", ""},
      {"O", "Background opacity", base::Sprintf("%.0f%%", cfg.BgAlpha * 100)},
      {"M", "Hide in galaxy & system map", onOff(cfg.HideInMaps)},
      {"C", "Auto panel shows", v.autoLabel},
      {"B / DEL", "HOTAS button for the auto panel", joystick},
      {"T", "Trade price lookups", trade},
      {"S", "Route lookups on Spansh", onOff(!cfg.SpanshOff)},
      {"", "", ""},
      {"P", "Show without Elite (for placing)", onOff(v.force)},
      {"SPACE", "Hide all panels (compare frame drops)", onOff(v.pause)},
      {"L", "Open the connection log", ""},
      {"U", "Check for updates", version},
  };
}

std::string hintLine(std::string_view joyMsg, int selected) {
  // A joystick message overrides both hints.
  if (!joyMsg.empty()) return std::string(joyMsg);
  return selected == kEngineeringRow ? kEngineeringHint : kPlacingHint;
}

replayTexts replayProgress(std::uint64_t done, std::uint64_t total) {
  // Integer division truncates: 37 of 120 gives 3700 / 120 = 30%; a total of 0 gives 0% instead of
  // a division by zero.
  const int percent = total == 0 ? 0 : static_cast<int>(done * 100 / total);
  std::string status = base::Sprintf("READING JOURNALS %d%% \u00b7 PANELS FOLLOW", percent);
  // Until the folder is listed (each journal's first line is read for its place) there is
  // no count to give.
  if (total == 0) return {std::move(status), "Looking through your journals. The panels follow once every journal is in."};
  return {std::move(status),
          base::Sprintf("Reading your journals: %d of %d read (%d%%). The panels follow once every journal is in.",
                        done, total, percent)};
}

std::string panelRowName(int row) {
  // Row 0 gets "1", row 1 "2" and so on below kDigitZeroRow; that row gets "0" and any later row a
  // dot.
  std::string digit = row < kDigitZeroRow    ? std::string(1, static_cast<char>('1' + row))
                      : row == kDigitZeroRow ? "0"
                                             : "\u00b7";
  return digit + "  " + std::string(ui::PanelSpecs[row].Title);
}

std::string autoLabel(int ctx, int manual) {
  // The modulo keeps the index inside kContextNames: a ctx equal to its size names the first
  // entry.
  std::string label(kContextNames[static_cast<std::size_t>(ctx) % kContextNames.size()]);
  if (manual != ui::kContextAuto) label += " (BUTTON)";
  return label;
}

int updateBadge(const update::Snapshot& upd, bool available) {
  // Download and install-ready show the under-way badge whatever available says.
  if (upd.phase == update::Phase::Downloading || upd.phase == update::Phase::Ready) return ui::kUpdateUnderWay;
  return available ? ui::kUpdateAvailable : ui::kUpdateNone;
}

ui::ControlView buildView(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                          std::span<const std::string> launchers) {
  ui::ControlView view;
  const double scale = dpi / 96;
  vr::Config cfg;
  rowValues values;
  std::string joyMsg;
  {
    std::lock_guard lock(a.mu);
    // The configuration is copied so the panel placement and the rows can be read after the lock
    // is released.
    cfg = a.cfg;
    view.Selected = a.selected;
    view.VRStatus = a.vrStatus;
    view.VRGood = a.vrGood;
    view.AutoLabel = autoLabel(a.ctx, a.manual);
    for (std::size_t i = 0; i < ui::PanelSpecs.size(); ++i) {
      const ui::PanelSpec& spec = ui::PanelSpecs[i];
      auto found = cfg.Panels.find(std::string(spec.Key));
      view.Panels.push_back({panelRowName(static_cast<int>(i)), std::string(spec.About),
                             found != cfg.Panels.end() && found->second.On, a.rt[i].state, a.rt[i].shown});
    }
    // Only a selected row inside the panel range has a preview.
    if (view.Selected >= 0 && view.Selected < ui::kPanelCount) view.Preview = a.rt[view.Selected].img;
    view.Perf = a.perf;
    values.upd = a.upd.Get();
    view.Update = updateBadge(values.upd, a.upd.Available() != nullptr);
    // learning holds a deadline; the joystick row reads PRESS A BUTTON until now reaches it.
    values.learning = now < a.learning;
    joyMsg = a.joyMsg;
    if (view.Selected == ui::kPanelScreen) {
      ui::ScreenPicker picker;
      picker.Status = a.scr.status.empty() ? kNoScreenStatus : a.scr.status;
      picker.Good = a.scr.good;
      picker.Launch.assign(launchers.begin(), launchers.end());
      for (const vr::screenTarget& t : a.scrList) {
        // A zero target marks no row; otherwise both the window and the monitor handles must
        // match.
        bool current = !a.scr.target.zero() && t.hwnd == a.scr.target.hwnd && t.hmon == a.scr.target.hmon;
        picker.Sources.push_back({t.label, t.exe, current});
      }
      view.Screen = std::move(picker);
    }
    // The planner's counts come from the state, which is read only once it is whole.
    if (a.planner && !a.replaying) view.Eng = a.eng;
  }
  view.Live = a.live;
  values.force = a.force;
  values.pause = a.pause;
  values.autoLabel = view.AutoLabel;
  view.Scale = scale;
  // Sizes become panel units: at 144 dpi the scale is 1.5, so a client area 1500 pixels wide is
  // 1000 units.
  view.W = w / scale;
  view.H = h / scale;
  if (view.Selected >= 0 && view.Selected < ui::kPanelCount) {
    auto found = cfg.Panels.find(std::string(ui::PanelSpecs[view.Selected].Key));
    if (found != cfg.Panels.end()) values.panel = found->second;
  }
  view.Rows = settingsRows(cfg, values);
  view.Message = hintLine(joyMsg, view.Selected);
  // Replay progress replaces the VR status and the hint, and the status is shown as not good.
  if (a.replaying) {
    replayTexts replay = replayProgress(a.replayDone, a.replayTotal);
    view.VRStatus = std::move(replay.status);
    view.VRGood = false;
    view.Message = std::move(replay.hint);
  }
  return view;
}

}  // namespace ostrevane::desktop
