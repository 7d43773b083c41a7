#include "ui/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrevane::ui {
namespace {

constexpr double kMaxCells = 16777216.0;  // 2^24: larger shapes are dropped
constexpr double kMaxOrigin = 1073741824.0;  // 2^30: grids beyond lie off any picture

// The process-wide rasteriser scratch: the signed-area accumulator and the coverage bytes,
// grown to the largest area filled so far and never shrunk. Guarded by the application's
// drawing lock, which is held around every drawing call.
struct RasterScratch {
  std::vector<float> area;
  std::vector<std::uint8_t> coverage;
};
RasterScratch scratch;

// The bounding-box grid in pixels, still in floating point: origin floor(min), size
// ceil(max) − origin + 1 (the last column takes what the right-most edges spill).
struct Box {
  double x, y, w, h;
};

std::optional<Box> boxOf(std::span<const Polygon> polys) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  double minX = inf, minY = inf, maxX = -inf, maxY = -inf;
  bool any = false;
  for (const Polygon& poly : polys) {
    for (P p : poly) {
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return std::nullopt;
      any = true;
      minX = std::min(minX, p.X);
      minY = std::min(minY, p.Y);
      maxX = std::max(maxX, p.X);
      maxY = std::max(maxY, p.Y);
    }
  }
  if (!any) return std::nullopt;
  Box b;
  b.x = std::floor(minX);
  b.y = std::floor(minY);
  b.w = std::ceil(maxX) - b.x + 1;
  b.h = std::ceil(maxY) - b.y + 1;
  if (!(b.w > 0 && b.h > 0) || b.w * b.h > kMaxCells) return std::nullopt;
  return b;
}

struct Grid {
  int x, y, w, h;
};

// Adds the signed area that the edge (ax, ay) → (bx, by) (grid coordinates) covers to the
// cells of rows r0..r1; row r starts at area + (r − r0)·w.
void addEdge(float* area, int w, int r0, int r1, float ax, float ay, float bx, float by) {
  float dir = 1;
  if (ay > by) {
    std::swap(ax, bx);
    std::swap(ay, by);
    dir = -1;
  }
  // A (nearly) horizontal edge changes no coverage; 1/(by − ay) would be unstable.
  if (by - ay <= 0.000001f) return;
  const float dxdy = (bx - ax) / (by - ay);
  const float xlo = std::min(ax, bx), xhi = std::max(ax, bx);
  const int yFrom = std::max(int(std::floor(ay)), r0);
  const int yTo = std::min(int(std::ceil(by)), r1);
  for (int y = yFrom; y < yTo; ++y) {
    const float ya = std::max(float(y), ay);
    const float yb = std::min(float(y + 1), by);
    const float d = (yb - ya) * dir;
    const float xa = std::clamp(ax + (ya - ay) * dxdy, xlo, xhi);
    const float xb = std::clamp(ax + (yb - ay) * dxdy, xlo, xhi);
    float* row = area + std::size_t(y - r0) * w;
    const float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    const int x0i = int(x0);
    const float x0floor = float(x0i);
    const int x1i = int(std::ceil(x1));
    if (x1i <= x0i + 1) {
      // Within one cell: the part right of the edge's mean x is covered.
      const float xmf = 0.5f * (xa + xb) - x0floor;
      row[x0i] += d - d * xmf;
      if (x0i + 1 < w) row[x0i + 1] += d * xmf;
      continue;
    }
    // Across cells: the covered part grows linearly between x0 and x1.
    const float s = 1 / (x1 - x0);
    const float x0f = x0 - x0floor;
    const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
    const float x1f = x1 - float(x1i) + 1;
    const float am = 0.5f * s * x1f * x1f;
    row[x0i] += d * a0;
    if (x1i == x0i + 2) {
      row[x0i + 1] += d * (1 - a0 - am);
    } else {
      const float a1 = s * (1.5f - x0f);
      row[x0i + 1] += d * (a1 - a0);
      const float ds = d * s;
      for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += ds;
      const float a2 = a1 + s * float(x1i - x0i - 3);
      row[x1i - 1] += d * (1 - a2 - am);
    }
    row[x1i] += d * am;
  }
}

// Rasterises rows r0..r1 of grid g into out (g.w bytes a row, starting with row r0).
void accumulate(std::span<const Polygon> polys, const Grid& g, int r0, int r1,
                std::uint8_t* out) {
  const std::size_t cells = std::size_t(g.w) * std::size_t(r1 - r0);
  if (scratch.area.size() < cells) scratch.area.resize(cells);
  float* area = scratch.area.data();
  std::fill_n(area, cells, 0.0f);
  const double gx = g.x, gy = g.y;
  for (const Polygon& poly : polys) {
    if (poly.size() < 3) continue;
    float px = float(poly[0].X - gx), py = float(poly[0].Y - gy);
    for (std::size_t i = 1; i <= poly.size(); ++i) {
      const P& q = poly[i % poly.size()];
      const float qx = float(q.X - gx), qy = float(q.Y - gy);
      addEdge(area, g.w, r0, r1, px, py, qx, qy);
      px = qx;
      py = qy;
    }
  }
  for (int r = r0; r < r1; ++r) {
    const float* row = area + std::size_t(r - r0) * g.w;
    std::uint8_t* dst = out + std::size_t(r - r0) * g.w;
    float sum = 0;
    for (int i = 0; i < g.w; ++i) {
      sum += row[i];
      const float a = std::min(std::fabs(sum), 1.0f);
      // Rounded, so that full coverage is 255 even after rounding error below 1.
      dst[i] = std::uint8_t(a * 255.0f + 0.5f);
    }
  }
}

// Blends rows r0..r1 of a coverage grid whose cell (0, 0) covers pixel (x, y).
void blendRows(Image& img, const std::uint8_t* cells, int x, int y, int w, int r0, int r1,
               Color c) {
  const int c0 = std::max(0, -x), c1 = std::min(w, img.Width - x);
  const int rFrom = std::max(r0, -y), rTo = std::min(r1, img.Height - y);
  for (int r = rFrom; r < rTo; ++r) {
    const std::uint8_t* row = cells + std::size_t(r - r0) * w;
    for (int col = c0; col < c1; ++col) {
      const std::uint8_t cov = row[col];
      if (cov == 0) continue;
      if (cov == 255 && c.A == 255) {
        std::uint8_t* px = img.At(x + col, y + r);
        px[0] = c.R;
        px[1] = c.G;
        px[2] = c.B;
        px[3] = 255;
      } else {
        blendPx(img, x + col, y + r, c, cov);
      }
    }
  }
}

}  // namespace

void fillPx(Image& img, std::span<const Polygon> polys, Color c) {
  if (c.A == 0) return;
  std::optional<Box> b = boxOf(polys);
  if (!b) return;
  if (b->x >= img.Width || b->y >= img.Height || b->x + b->w <= 0 || b->y + b->h <= 0) return;
  const Grid g{int(b->x), int(b->y), int(b->w), int(b->h)};
  // Rows are independent, so only the rows inside the picture are rasterised.
  const int r0 = std::max(0, -g.y), r1 = std::min(g.h, img.Height - g.y);
  const std::size_t cells = std::size_t(g.w) * std::size_t(r1 - r0);
  if (scratch.coverage.size() < cells) scratch.coverage.resize(cells);
  accumulate(polys, g, r0, r1, scratch.coverage.data());
  blendRows(img, scratch.coverage.data(), g.x, g.y, g.w, r0, r1, c);
}

std::optional<Coverage> rasterize(std::span<const Polygon> polys) {
  std::optional<Box> b = boxOf(polys);
  if (!b || std::fabs(b->x) > kMaxOrigin || std::fabs(b->y) > kMaxOrigin) return std::nullopt;
  Coverage cov{int(b->x), int(b->y), int(b->w), int(b->h), {}};
  cov.Cells.resize(std::size_t(cov.W) * std::size_t(cov.H));
  accumulate(polys, {cov.X, cov.Y, cov.W, cov.H}, 0, cov.H, cov.Cells.data());
  return cov;
}

void blendCoverage(Image& img, const Coverage& cov, int dx, int dy, Color c) {
  if (c.A == 0) return;
  blendRows(img, cov.Cells.data(), cov.X + dx, cov.Y + dy, cov.W, 0, cov.H, c);
}

}  // namespace ostrevane::ui
