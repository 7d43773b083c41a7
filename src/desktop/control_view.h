#pragma once
// What the control window shows at one paint, gathered from the application into
// the control panel's view: the panel list, the selected panel's settings rows,
// the hint line, the update badge, the screen panel's picker and the planner.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/panels.h"
#include "update/updater.h"
#include "vr/app.h"

namespace ostrevane::desktop {

// The AUTO panel's context labels by ui::VRContext.
inline constexpr std::array<std::string_view, ui::kContextCount> kContextNames = {"AUTO", "EXPLORATION", "COMBAT",
                                                                                 "TRADE", "HIDDEN"};

// The 18 settings rows with the values of this paint.
struct rowValues {
  vr::PanelPos panel;        // the selected panel's placement (zero without an entry)
  bool force = false;
  bool pause = false;
  bool learning = false;     // the joystick learning deadline lies ahead
  std::string autoLabel;
  update::Snapshot upd;
};
std::vector<ui::SettingsRow> settingsRows(const vr::Config& cfg, const rowValues& v);

// The hint line under the settings.
std::string hintLine(std::string_view joyMsg, int selected);

// What the VR status chip and the hint line say while the journals replay: done of
// total journals read.
struct replayTexts {
  std::string status;
  std::string hint;
};
replayTexts replayProgress(std::uint64_t done, std::uint64_t total);

// A panel row's label: its digit ("1".."9", "0", or a middle dot for rows 10-12),
// two blanks and the panel's title.
std::string panelRowName(int row);
// The AUTO chip's text: the context's label, with " (BUTTON)" while it is forced.
std::string autoLabel(int ctx, int manual);
// The update glyph's state.
int updateBadge(const update::Snapshot& upd, bool available);

// The view of one paint of w × h pixels at dpi, gathered under mu (the updater's
// own mutex inside it). launchers are the screen picker's launcher names.
ui::ControlView buildView(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                          std::span<const std::string> launchers);

}  // namespace ostrevane::desktop
