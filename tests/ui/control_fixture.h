#pragma once
// Control-window views for the drawing tests: a busy panel list, a screen picker, a
// planner over a game state with materials, engineers and a position.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ed/state.h"
#include "gfx/draw_log.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "ui/control.h"

namespace ostrevane::ui {

// 1200 × 900 units at scale 1: all 13 rows (0, 1, 3, 4, ... on; row 1 shown in VR),
// row 1 selected, three performance rows, four settings rows with one separator, a
// two-line hint, no preview and no picker.
ControlView panelView();

// A picker with two launchers and n windows, the second the current one.
ScreenPicker screenPicker(int n);

// A commander in Deciat who has listed materials and locker, holds some of what the pins
// need and knows three engineers.
std::unique_ptr<ed::State> gameState();

// panelView in planner mode over s: four pins, category SHIP with its first group picked.
ControlView plannerView(const ed::State* s);

// A picture w × h of one opaque colour.
gfx::Image solidPicture(int w, int h, gfx::Color c);

// A paint of the control window with its draw log, and the view as the paint left it
// (the planner's scrolls written back).
struct Painted {
  ControlPicture pic;
  gfx::DrawLog log;
  ControlView view;
};
Painted paint(ControlView v);

// The text runs of the log that drew exactly this text, and the one run when there is one.
std::vector<gfx::TextRun> runsOf(const gfx::DrawLog& log, std::string_view text);
std::optional<gfx::TextRun> runOf(const gfx::DrawLog& log, std::string_view text);

}  // namespace ostrevane::ui
