#pragma once
// Lookups in a panel's draw log by place, beside those of panel_support.h.

#include <vector>

#include "gfx/draw_log.h"

namespace ostrevane::ui {

// The shapes of a kind whose area's top is at y, in the order drawn.
inline std::vector<const gfx::ShapeRun*> shapesAt(const gfx::DrawLog& log, gfx::ShapeKind kind,
                                                  double y) {
  std::vector<const gfx::ShapeRun*> out;
  for (const gfx::ShapeRun& r : log.Shapes) {
    if (r.Kind == kind && r.Area.Y == y) out.push_back(&r);
  }
  return out;
}

// The first text run drawn at x on the baseline, or null.
inline const gfx::TextRun* textAt(const gfx::DrawLog& log, double x, double baseline) {
  for (const gfx::TextRun& t : log.Texts) {
    if (t.X == x && t.Y == baseline) return &t;
  }
  return nullptr;
}

}  // namespace ostrevane::ui
