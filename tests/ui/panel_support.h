#pragma once
// Whole panels drawn for the tests through the panel entry, with what was drawn on them.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/forward.h"
#include "gfx/draw_log.h"
#include "gfx/image.h"
#include "ui/panels.h"

namespace ostrevane::ui {

struct DrawnPanel {
  gfx::DrawLog log;
  gfx::Image img;

  // The first text run of exactly this text; null when none was drawn.
  const gfx::TextRun* Text(std::string_view text) const;
  // The texts drawn, in order.
  std::vector<std::string_view> Texts() const;
  // The shapes of a kind whose area's top is at y, in the order drawn.
  std::vector<const gfx::ShapeRun*> ShapesAt(gfx::ShapeKind kind, double y) const;
};

// The options of a render pass at now with the pins, at the VR scale.
VROptions panelOptions(base::Time now, std::span<const ed::Pin> pins = {});

// Draws the panel kind as the panel loop would; with a name, also writes its PNG.
DrawnPanel drawPanel(int kind, ed::State& s, const VROptions& o, std::string_view png = {});

}  // namespace ostrevane::ui
