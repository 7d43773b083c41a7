#include "panel_support.h"

#include <gtest/gtest.h>

#include <optional>

#include "test_support/draw_support.h"
#include "ui/frame.h"

namespace ostrevane::ui {

const gfx::TextRun* DrawnPanel::Text(std::string_view text) const {
  for (const gfx::TextRun& t : log.Texts) {
    if (t.Text == text) return &t;
  }
  return nullptr;
}

std::vector<std::string_view> DrawnPanel::Texts() const {
  std::vector<std::string_view> out;
  for (const gfx::TextRun& t : log.Texts) out.push_back(t.Text);
  return out;
}

std::vector<const gfx::ShapeRun*> DrawnPanel::ShapesAt(gfx::ShapeKind kind, double y) const {
  std::vector<const gfx::ShapeRun*> out;
  for (const gfx::ShapeRun& r : log.Shapes) {
    if (r.Kind == kind && r.Area.Y == y) out.push_back(&r);
  }
  return out;
}

VROptions panelOptions(base::Time now, std::span<const ed::Pin> pins) {
  VROptions o;
  o.Scale = 1.4;
  o.BgAlpha = 0.9;
  o.Now = now;
  o.Pins = pins;
  return o;
}

DrawnPanel drawPanel(int kind, ed::State& s, const VROptions& o, std::string_view png) {
  DrawnPanel out;
  std::optional<gfx::Canvas> c = vrRender(kind, s, kContextExploration, testFonts(), o, &out.log);
  if (!c) {
    ADD_FAILURE() << "panel kind " << kind << " drew no picture";
    return out;
  }
  out.img = std::move(c->Img);
  if (!png.empty()) writePng(out.img, png);
  return out;
}

}  // namespace ostrevane::ui
