#pragma once
// A record of what was drawn on a canvas, for tests: every text run and every shape call,
// in order, while the canvas still rasterises. Calls that end up painting nothing (no text,
// no alpha, off the picture) are recorded too.

#include <optional>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/geometry.h"

namespace ostrevane::gfx {

struct Font;

struct TextRun {
  const Font* Face = nullptr;
  double Size = 0;  // units
  Color Ink;
  Align Alignment{};
  double X = 0, Y = 0;  // the given position; Y is the baseline
  double Tracking = 0;
  std::string Text;  // as drawn, after any shortening by the caller
  double Width = 0;  // what Text returned
  std::optional<double> Room;  // the width the caller shortened the text to fit, when it did
};

enum class ShapeKind { Fill, Outline, RoundRect, RoundRing, HLine, Stroke, Poly, Hatch };

struct ShapeRun {
  ShapeKind Kind = ShapeKind::Fill;
  Color Ink;
  Rect Area;           // Fill, Outline, RoundRect, RoundRing, Hatch; HLine: X..X+W at Y
  double Radius = 0;   // RoundRect, RoundRing
  double Width = 0;    // RoundRing: thickness in pixels; Stroke: line width; Hatch: bar width
  double Step = 0;     // Hatch
  std::vector<P> Points;  // Stroke, Poly
};

struct DrawLog {
  std::vector<TextRun> Texts;
  std::vector<ShapeRun> Shapes;
};

}  // namespace ostrevane::gfx
