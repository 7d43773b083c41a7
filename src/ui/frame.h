#pragma once
// What every VR panel's drawing shares: the framed background, the title tab, the gauge
// and the rule that shrinks a panel with nothing to show. Units are panel units.

#include <optional>
#include <string_view>

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panels.h"

namespace ostrevane::gfx {
struct DrawLog;
}

namespace ostrevane::ui {

inline constexpr double kVREmptyHeight = 150;  // the height of a panel with nothing to show

// The panel has nothing to show, so it is drawn kVREmptyHeight high (kinds 3, 7, 9, 10, 11).
bool vrPanelEmpty(int kind, ed::State& s, const VROptions& o);

// The content rectangle of a w × h panel: inside the frame's margins of 24 units at the
// sides and 18 at the top and bottom.
gfx::Rect vrContent(double w, double h);

// A new w × h canvas at scale with the panel background: the dark fill at the opacity
// (clamped to 0.2..1), faint scan lines every 4 units and the accent bands at top and
// bottom. A log, when given, records everything drawn on the canvas from the start.
gfx::Canvas vrCanvas(const gfx::Fonts& fonts, double w, double h, double scale, double bgAlpha,
                gfx::DrawLog* log = nullptr);

// A panel's title tab at (x, y) with an optional note right-aligned at x + w; returns the
// y at which the panel's content starts.
double vrTab(gfx::Canvas& c, std::string_view title, std::string_view note, gfx::Color color, double x,
             double y, double w);

// A horizontal gauge filled from the left to the fraction (clamped to 0..1).
void vrBar(gfx::Canvas& c, gfx::Color color, double x, double y, double w, double h, double fraction);

// A panel with nothing to show in its content rectangle: its tab in the accent with the
// note, a message 74 units below the content's top and a hint 30 units below that.
void vrEmptyPanel(gfx::Canvas& c, gfx::Rect content, std::string_view title, std::string_view note,
                  std::string_view message, std::string_view hint);

// RenderVRPanel's drawing on a canvas that records into log when one is given; the
// canvas, not only its image, so that tests can read the log.
std::optional<gfx::Canvas> vrRender(int kind, ed::State& s, int context, const gfx::Fonts& fonts,
                               const VROptions& o, gfx::DrawLog* log);

}  // namespace ostrevane::ui
