#pragma once
// The software canvas every picture is drawn on: an RGBA picture (premultiplied bytes) and a
// scale S in pixels per panel unit. Drawing calls take panel units unless they say pixels;
// text is placed by its baseline. Only one drawing call may run at a time in the whole
// process (the application's drawing lock): the fill and the faces share scratch.

#include <span>
#include <string>
#include <string_view>

#include "gfx/geometry.h"
#include "gfx/image.h"

namespace ostrevane::gfx {

struct Font;
struct Fonts;
struct DrawLog;

// Where a text's x lies: its left end, its centre or its right end.
enum class Align { Left, Center, Right };

struct Canvas {
  Image Img;
  double S = 1;               // pixels per unit
  const Fonts* F = nullptr;   // read only by the text calls
  DrawLog* Log = nullptr;     // when set, every drawing call is recorded there as well

  // Shapes. A colour's A is its opacity; alpha 0 changes nothing.
  void Fill(Rect r, Color c);                   // whole pixels, at least one when it overlaps
  void Outline(Rect r, Color c);                // frame one unit (at least 1 px) inside the edge
  void RoundRect(Rect r, double radius, Color c);
  void RoundRing(Rect r, double radius, double thicknessPx, Color c);  // frame inside the edge
  void HLine(double x0, double x1, double y, Color c);  // one pixel high, x0 ≤ x < x1
  void Stroke(std::span<const P> pts, double width, Color c);  // round joints and ends
  void Poly(std::span<const P> pts, Color c);

  // Text: f is one of F's faces (fonts.h); sizes in units; tracking in units between
  // characters, which also turns kerning off. The pen starts at whole pixels.
  double Measure(const Font* f, std::string_view text, double size, double tracking = 0) const;
  // Draws text with its baseline at y and returns its Measure width; 0 for no text.
  double Text(const Font* f, std::string_view text, Color c, Align align, double size, double x,
              double y, double tracking = 0);
  // text, or its longest prefix that fits maxWidth with "…" ("..." when the face lacks it)
  // appended; the empty text when not even the ellipsis fits. Measured with the tracking the
  // text is drawn with, so that Text of the result is at most maxWidth wide.
  std::string Ellipsize(const Font* f, std::string_view text, double size, double maxWidth,
                        double tracking = 0) const;

  // The anti-aliased fill of polygons in pixels (raster.h).
  void fillPx(std::span<const Polygon> polys, Color c);
  // The rounded rectangle (units) as 36 pixel points, four 8-segment arcs, oriented positive;
  // the radius is capped at half the shorter side.
  Polygon rrPoly(double x, double y, double w, double h, double r) const;
};

// A transparent canvas of ceil(w·s) × ceil(h·s) pixels for a drawing w × h units large
// (sides that are not numbers or pass 32768 pixels give an empty picture).
Canvas NewCanvas(const Fonts* fonts, double w, double h, double s);

// A rectangle as wide as the canvas: Fill({0, Y, w, H}, Ink), or HLine(0, w, Y, Ink) for a
// line.
struct Band {
  double Y = 0, H = 0;
  Color Ink;
  bool Line = false;
};

// NewCanvas with log set and the bands drawn on it in order: the same pixels and records,
// but each pixel is written once instead of cleared and blended band by band (rows that the
// same bands cover come out alike, so each kind of row is drawn once and copied).
Canvas NewBandedCanvas(const Fonts* fonts, double w, double h, double s,
                       std::span<const Band> bands, DrawLog* log);

// Stripes leaning 45° (top to the right), `step` units apart and `bar` wide, clipped to r.
void hatch(Canvas& c, Rect r, double step, double bar, Color color);

}  // namespace ostrevane::gfx
