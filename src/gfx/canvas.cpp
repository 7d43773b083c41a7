#include "gfx/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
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
  const double lo = base::RoundHalfAwayFromZero(start * s);
  const double hi = base::RoundHalfAwayFromZero((start + size) * s);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return std::nullopt;
  if ((start + size) * s <= 0) return std::nullopt;
  double from = std::max(0.0, lo), to = std::min(hi, double(limit));
  if (from >= to) {
    if (from >= limit) return std::nullopt;
    to = from + 1;
  }
  return std::pair{int(from), int(to)};
}

// The pixels [x0, x1) × [y0, y1) a fill or a line paints.
struct PixelBox {
  int x0, x1, y0, y1;
};

// Fill's pixels of r in a picture width × height pixels large at scale s; none for an empty
// rectangle or no alpha.
std::optional<PixelBox> fillBox(Rect r, Color c, double s, int width, int height) {
  if (r.Empty() || c.A == 0) return std::nullopt;
  const auto xs = pixelSpan(r.X, r.W, s, width);
  const auto ys = pixelSpan(r.Y, r.H, s, height);
  if (!xs || !ys) return std::nullopt;
  return PixelBox{xs->first, xs->second, ys->first, ys->second};
}

// HLine's pixels, one row of them, likewise.
std::optional<PixelBox> lineBox(double x0, double x1, double y, Color c, double s, int width,
                                int height) {
  if (c.A == 0) return std::nullopt;
  const double py = base::RoundHalfAwayFromZero(y * s);
  const double from = base::RoundHalfAwayFromZero(x0 * s), to = base::RoundHalfAwayFromZero(x1 * s);
  if (!std::isfinite(py) || !std::isfinite(from) || !std::isfinite(to)) return std::nullopt;
  if (py < 0 || py >= height) return std::nullopt;
  const double first = std::max(0.0, from), end = std::min(to, double(width));
  if (!(first < end)) return std::nullopt;
  return PixelBox{int(first), int(end), int(py), int(py) + 1};
}

ShapeRun lineRecord(double x0, double x1, double y, Color c) {
  return {.Kind = ShapeKind::HLine, .Ink = c, .Area = {x0, y, x1 - x0, 0}};
}

// Colour c over the pixels x0 ≤ x < x1 of row y: written when opaque, else blended.
void paintRow(Image& img, int x0, int x1, int y, Color c) {
  if (c.A != 255) {
    blendSpan(img, x0, x1, y, c);
    return;
  }
  const std::uint8_t opaque[4] = {c.R, c.G, c.B, 255};
  std::uint8_t* px = img.At(x0, y);
  for (int x = x0; x < x1; ++x, px += 4) std::memcpy(px, opaque, 4);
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

Canvas NewBandedCanvas(const Fonts* fonts, double w, double h, double s,
                       std::span<const Band> bands, DrawLog* log) {
  Canvas c;
  c.S = s;
  c.F = fonts;
  c.Log = log;
  const int pw = canvasSide(w * s), ph = canvasSide(h * s);
  std::vector<std::optional<PixelBox>> boxes;
  for (const Band& b : bands) {
    if (b.Line) {
      record(c, lineRecord(0, w, b.Y, b.Ink));
      boxes.push_back(lineBox(0, w, b.Y, b.Ink, s, pw, ph));
    } else {
      record(c, {.Kind = ShapeKind::Fill, .Ink = b.Ink, .Area = {0, b.Y, w, b.H}});
      boxes.push_back(fillBox({0, b.Y, w, b.H}, b.Ink, s, pw, ph));
    }
  }
  if (pw == 0 || ph == 0) {
    c.Img = Image::Transparent(pw, ph);
    return c;
  }
  // Bands that paint alike (the same columns in the same colour) share a look, and a row's
  // kind is the sequence of looks drawn over it: rows of one kind come out alike, so each kind
  // is drawn once, on a row of its own, and copied into the rows of that kind. A kind is the
  // kind before plus one look; kinds[0] is the bare row.
  struct Look {
    int x0, x1;
    Color ink;
  };
  std::vector<Look> looks;
  std::vector<int> lookOf(boxes.size(), -1);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i]) continue;
    const Look look{boxes[i]->x0, boxes[i]->x1, bands[i].Ink};
    auto same = std::find_if(looks.begin(), looks.end(), [&](const Look& l) {
      return l.x0 == look.x0 && l.x1 == look.x1 && l.ink == look.ink;
    });
    lookOf[i] = int(same - looks.begin());
    if (same == looks.end()) looks.push_back(look);
  }
  struct Kind {
    int before, look;
  };
  std::vector<Kind> kinds{{-1, -1}};
  const std::size_t lookCount = std::max<std::size_t>(1, looks.size());
  std::vector<int> next(lookCount, -1);  // by kind·lookCount + look: the kind it makes
  std::vector<int> rowKind(static_cast<std::size_t>(ph), 0);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i]) continue;
    for (int y = boxes[i]->y0; y < boxes[i]->y1; ++y) {
      const std::size_t at = std::size_t(rowKind[y]) * lookCount + std::size_t(lookOf[i]);
      if (next[at] < 0) {
        next[at] = int(kinds.size());
        kinds.push_back({rowKind[y], lookOf[i]});
        next.resize(kinds.size() * lookCount, -1);
      }
      rowKind[y] = next[at];
    }
  }
  const std::size_t stride = std::size_t(pw) * 4;
  Image rows = Image::Transparent(pw, int(kinds.size()));
  for (std::size_t k = 1; k < kinds.size(); ++k) {
    std::memcpy(rows.At(0, int(k)), rows.At(0, kinds[k].before), stride);
    const Look& look = looks[std::size_t(kinds[k].look)];
    paintRow(rows, look.x0, look.x1, int(k), look.ink);
  }
  c.Img = Image::Unwritten(pw, ph);
  for (int y = 0; y < ph; ++y) std::memcpy(c.Img.At(0, y), rows.At(0, rowKind[y]), stride);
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
  const auto box = fillBox(r, c, S, Img.Width, Img.Height);
  if (!box) return;
  for (int y = box->y0; y < box->y1; ++y) paintRow(Img, box->x0, box->x1, y, c);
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
  record(*this, lineRecord(x0, x1, y, c));
  const auto box = lineBox(x0, x1, y, c, S, Img.Width, Img.Height);
  if (box) paintRow(Img, box->x0, box->x1, box->y0, c);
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
  // The stripes lie at a few sub-pixel places only: each is filled as Poly fills it, from
  // the coverage kept for its place.
  for (double g = x - h; g < x + w; g += step) {
    const P quad[4] = {{clampX(g + h), y}, {clampX(g + h + bar), y},
                       {clampX(g + bar), y + h}, {clampX(g), y + h}};
    const bool thinTop = quad[1].X - quad[0].X < 0.05;
    const bool thinBottom = quad[2].X - quad[3].X < 0.05;
    if (thinTop && thinBottom) continue;
    Polygon px = scaled(quad, c.S);
    orient(px, Orientation::Positive);
    fillRepeated(c.Img, px, color);
  }
}

}  // namespace ostrevane::gfx
