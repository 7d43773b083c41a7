#include "gfx/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>

#include "gfx/draw_log.h"
#include "gfx/polygon.h"
#include "gfx/raster.h"

namespace ostrevane::gfx {
namespace {

constexpr double kMaxCanvasSide = 32768;  // pixels

// A picture side of ceil(v) pixels; 0 for sides that are not numbers or lie outside
// 1..kMaxCanvasSide.
int canvasSide(double v) {
  v = std::ceil(v);
  return v >= 1 && v <= kMaxCanvasSide ? int(v) : 0;
}

void record(Canvas& c, ShapeRun run) {
  if (c.Log) c.Log->Shapes.push_back(std::move(run));
}

// The pixels [from, to) that the extent start..start+size (units) covers at scale s, each end
// rounded half away from zero and clamped to 0..limit. A sliver thinner than a pixel still
// takes the pixel it starts in; an extent wholly before 0 or at or past limit takes none.
std::optional<std::pair<int, int>> pixelSpan(double start, double size, double s, int limit) {
  const double lo = std::round(start * s), hi = std::round((start + size) * s);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return std::nullopt;
  if ((start + size) * s <= 0) return std::nullopt;
  double from = std::max(0.0, lo), to = std::min(hi, double(limit));
  if (from >= to) {
    if (from >= limit) return std::nullopt;
    to = from + 1;
  }
  return std::pair{int(from), int(to)};
}

Polygon scaled(std::span<const P> pts, double s) {
  Polygon out;
  out.reserve(pts.size());
  for (P p : pts) out.push_back({p.X * s, p.Y * s});
  return out;
}

// Poly without the record: the points scaled, oriented positive and filled.
void polyUnits(Canvas& c, std::span<const P> pts, Color color) {
  Polygon px = scaled(pts, c.S);
  orient(px, Orientation::Positive);
  c.fillPx(std::span(&px, 1), color);
}

void ring(Canvas& c, Rect r, double radius, double thicknessPx, Color color) {
  Polygon polys[2] = {c.rrPoly(r.X, r.Y, r.W, r.H, radius), {}};
  const double t = thicknessPx / c.S;
  // A rectangle no wider or taller than twice the thickness is all frame: an inner contour
  // of negative size would cut a hole instead.
  const bool hollow = r.W - 2 * t > 0 && r.H - 2 * t > 0;
  if (hollow) {
    polys[1] = c.rrPoly(r.X + t, r.Y + t, r.W - 2 * t, r.H - 2 * t, std::max(0.0, radius - t));
    orient(polys[1], Orientation::Negative);
  }
  c.fillPx(std::span(polys, hollow ? 2 : 1), color);
}

}  // namespace

Canvas NewCanvas(const Fonts* fonts, double w, double h, double s) {
  Canvas c;
  c.S = s;
  c.F = fonts;
  c.Img = Image::Transparent(canvasSide(w * s), canvasSide(h * s));
  return c;
}

Canvas NewFilledCanvas(const Fonts* fonts, double w, double h, double s, Color ground,
                       DrawLog* log) {
  Canvas c;
  c.S = s;
  c.F = fonts;
  c.Log = log;
  const Rect all{0, 0, w, h};
  record(c, {.Kind = ShapeKind::Fill, .Ink = ground, .Area = all});
  const int pw = canvasSide(w * s), ph = canvasSide(h * s);
  const auto xs = pixelSpan(0, w, s, pw), ys = pixelSpan(0, h, s, ph);
  if (all.Empty() || ground.A == 0 || !xs || !ys) {
    c.Img = Image::Transparent(pw, ph);
    return c;
  }
  // Fill's blend over a transparent pixel, the same for every pixel it covers.
  const std::uint32_t word = blendWord(0, colorLanes(ground), ground.A);
  c.Img = Image::Painted(pw, ph, xs->first, xs->second, ys->first, ys->second, word);
  return c;
}

void Canvas::fillPx(std::span<const Polygon> polys, Color c) { gfx::fillPx(Img, polys, c); }

Polygon Canvas::rrPoly(double x, double y, double w, double h, double r) const {
  const double X = x * S, Y = y * S, W = w * S, H = h * S;
  const double rp = std::min(r * S, 0.5 * std::min(W, H));
  const struct {
    double cx, cy, a0;
  } arcs[4] = {
      {X + W - rp, Y + rp, -std::numbers::pi / 2},
      {X + W - rp, Y + H - rp, 0},
      {X + rp, Y + H - rp, std::numbers::pi / 2},
      {X + rp, Y + rp, std::numbers::pi},
  };
  Polygon pts;
  pts.reserve(36);
  for (const auto& arc : arcs) {
    for (int i = 0; i <= 8; ++i) {
      const double theta = arc.a0 + (i / 8.0) * std::numbers::pi / 2;
      pts.push_back({arc.cx + rp * std::cos(theta), arc.cy + rp * std::sin(theta)});
    }
  }
  orient(pts, Orientation::Positive);
  return pts;
}

void Canvas::Fill(Rect r, Color c) {
  record(*this, {.Kind = ShapeKind::Fill, .Ink = c, .Area = r});
  if (r.Empty() || c.A == 0) return;
  const auto xs = pixelSpan(r.X, r.W, S, Img.Width);
  const auto ys = pixelSpan(r.Y, r.H, S, Img.Height);
  if (!xs || !ys) return;
  const std::uint8_t opaque[4] = {c.R, c.G, c.B, 255};
  std::uint32_t solid;
  std::memcpy(&solid, opaque, 4);
  for (int y = ys->first; y < ys->second; ++y) {
    if (c.A == 255) {
      std::uint8_t* px = Img.At(xs->first, y);
      for (int x = xs->first; x < xs->second; ++x, px += 4) std::memcpy(px, &solid, 4);
    } else {
      blendSpan(Img, xs->first, xs->second, y, c);
    }
  }
}

void Canvas::Outline(Rect r, Color c) {
  record(*this, {.Kind = ShapeKind::Outline, .Ink = c, .Area = r});
  ring(*this, r, 0, std::max(1.0, S), c);
}

void Canvas::RoundRect(Rect r, double radius, Color c) {
  record(*this, {.Kind = ShapeKind::RoundRect, .Ink = c, .Area = r, .Radius = radius});
  Polygon outline = rrPoly(r.X, r.Y, r.W, r.H, radius);
  fillPx(std::span(&outline, 1), c);
}

void Canvas::RoundRing(Rect r, double radius, double thicknessPx, Color c) {
  record(*this, {.Kind = ShapeKind::RoundRing, .Ink = c, .Area = r, .Radius = radius,
                 .Width = thicknessPx});
  ring(*this, r, radius, thicknessPx, c);
}

void Canvas::HLine(double x0, double x1, double y, Color c) {
  record(*this, {.Kind = ShapeKind::HLine, .Ink = c, .Area = {x0, y, x1 - x0, 0}});
  if (c.A == 0) return;
  const double py = std::round(y * S), from = std::round(x0 * S), to = std::round(x1 * S);
  if (!std::isfinite(py) || !std::isfinite(from) || !std::isfinite(to)) return;
  if (py < 0 || py >= Img.Height) return;
  const double first = std::max(0.0, from), end = std::min(to, double(Img.Width));
  if (first < end) blendSpan(Img, int(first), int(end), int(py), c);
}

void Canvas::Stroke(std::span<const P> pts, double width, Color c) {
  record(*this, {.Kind = ShapeKind::Stroke, .Ink = c, .Width = width,
                 .Points = {pts.begin(), pts.end()}});
  if (c.A == 0) return;
  const Polygon px = scaled(pts, S);
  const std::vector<Polygon> pieces = strokePx(px, width * S);
  fillPx(pieces, c);
}

void Canvas::Poly(std::span<const P> pts, Color c) {
  record(*this, {.Kind = ShapeKind::Poly, .Ink = c, .Points = {pts.begin(), pts.end()}});
  polyUnits(*this, pts, c);
}

void hatch(Canvas& c, Rect r, double step, double bar, Color color) {
  record(c, {.Kind = ShapeKind::Hatch, .Ink = color, .Area = r, .Width = bar, .Step = step});
  if (r.Empty()) return;
  // A step that is not positive, or sizes that are not finite, would never end the loop.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(r.X + r.Y + r.W + r.H)) return;
  const double x = r.X, y = r.Y, w = r.W, h = r.H;
  auto clampX = [&](double v) { return std::clamp(v, x, x + w); };
  for (double g = x - h; g < x + w; g += step) {
    const P quad[4] = {{clampX(g + h), y}, {clampX(g + h + bar), y},
                       {clampX(g + bar), y + h}, {clampX(g), y + h}};
    const bool thinTop = quad[1].X - quad[0].X < 0.05;
    const bool thinBottom = quad[2].X - quad[3].X < 0.05;
    if (thinTop && thinBottom) continue;
    polyUnits(c, quad, color);
  }
}

}  // namespace ostrevane::gfx
