#include "gfx/raster.h"

#include "gfx/blend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace ostrevane::gfx {
namespace {

constexpr double kMaxCells = 16777216.0;  // 2^24: larger shapes are dropped
constexpr double kMaxOrigin = 1073741824.0;  // 2^30: grids beyond lie off any picture

// The process-wide rasteriser scratch, grown to the largest shape filled so far and never
// shrunk: the signed-area accumulator (all zero between fills: each row is cleared as it is
// read), the columns each row's edges touched, and one row of coverage bytes. Guarded by
// the application's drawing lock, which is held around every drawing call.
struct RasterScratch {
  std::vector<float> area;
  std::vector<int> touchedFrom, touchedTo;  // per row: the columns written, [from, to)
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

// The coverage of contours kept by where they lie in their grid: the grid's size and each
// point's coordinates inside it, as the rasteriser is handed them (bit for bit), which is all
// the rasterised cells depend on. Dropped whole past kMaxKeptShapes or kMaxKeptCells.
constexpr std::size_t kMaxKeptShapes = 2048;
constexpr std::size_t kMaxKeptCells = 4 * 1024 * 1024;

struct PlaceHash {
  std::size_t operator()(const std::vector<std::uint32_t>& place) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint32_t v : place) h = (h ^ v) * 0x100000001b3ull;
    return std::size_t(h);
  }
};
struct KeptShapes {
  std::unordered_map<std::vector<std::uint32_t>, Coverage, PlaceHash> byPlace;
  std::size_t cells = 0;
  std::vector<std::uint32_t> place;  // the key being looked up
};
KeptShapes keptShapes;  // guarded by the drawing lock, as the scratch is

// Adds the signed area that the edge (ax, ay) → (bx, by) (grid coordinates) covers to the
// cells of rows r0..r1; row r starts at area + (r − r0)·w.
void addEdge(float* area, int w, int r0, int r1, float ax, float ay, float bx, float by) {
  int* touchedFrom = scratch.touchedFrom.data() - r0;
  int* touchedTo = scratch.touchedTo.data() - r0;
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
    touchedFrom[y] = std::min(touchedFrom[y], x0i);
    touchedTo[y] = std::max(touchedTo[y], std::min(std::max(x1i, x0i + 1), w - 1) + 1);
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

std::uint8_t coverageByte(float sum) {
  const float a = std::min(std::fabs(sum), 1.0f);
  // Rounded, so that full coverage is 255 even after rounding error below 1.
  return std::uint8_t(a * 255.0f + 0.5f);
}

// Adds every contour's edges to rows r0..r1.
void addEdges(std::span<const Polygon> polys, const Grid& g, int r0, int r1) {
  float* area = scratch.area.data();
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
}

// Rasterises rows r0..r1 of grid g and hands each row's coverage to row(r, bytes, from, to);
// the row's cells outside [from, to) are 0. Rows are independent, so they are done in bands
// whose accumulator stays in the cache.
template <typename RowFn>
void rasterizeRows(std::span<const Polygon> polys, const Grid& g, int r0, int r1, RowFn&& row) {
  constexpr int kBandCells = 16384;
  const int band = std::max(1, std::min(r1 - r0, kBandCells / g.w));
  const std::size_t cells = std::size_t(g.w) * std::size_t(band);
  if (scratch.area.size() < cells) scratch.area.resize(cells);
  if (scratch.touchedFrom.size() < std::size_t(band)) {
    scratch.touchedFrom.resize(band);
    scratch.touchedTo.resize(band);
  }
  if (scratch.coverage.size() < std::size_t(g.w)) scratch.coverage.resize(g.w);
  std::uint8_t* bytes = scratch.coverage.data();
  for (int b0 = r0; b0 < r1; b0 += band) {
    const int b1 = std::min(r1, b0 + band);
    std::fill_n(scratch.touchedFrom.begin(), b1 - b0, g.w);
    std::fill_n(scratch.touchedTo.begin(), b1 - b0, 0);
    addEdges(polys, g, b0, b1);
    for (int r = b0; r < b1; ++r) {
      const int from = scratch.touchedFrom[r - b0], to = scratch.touchedTo[r - b0];
      if (from >= to) continue;
      float* cellArea = scratch.area.data() + std::size_t(r - b0) * g.w;
      // Left of the first touched column the sum is 0, right of the last it stays as it is,
      // and most cells inside a shape hold no edge: their byte is the previous cell's.
      float sum = 0;
      std::uint8_t byte = 0;
      for (int i = from; i < to;) {
        // Four cells whose bits are all zero at once (a −0 goes the slow way, to no effect).
        std::uint32_t bits[4];
        if (i + 4 <= to) std::memcpy(bits, cellArea + i, sizeof bits);
        if (i + 4 <= to && (bits[0] | bits[1] | bits[2] | bits[3]) == 0) {
          std::memset(bytes + i, byte, 4);
          i += 4;
          continue;
        }
        if (cellArea[i] != 0) {
          sum += cellArea[i];
          cellArea[i] = 0;
          byte = coverageByte(sum);
        }
        bytes[i++] = byte;
      }
      std::fill(bytes + to, bytes + g.w, byte);
      row(r, bytes, from, byte ? g.w : to);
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
  rasterizeRows(polys, g, r0, r1, [&](int r, const std::uint8_t* cells, int from, int to) {
    blendRow(img, cells, from, to, g.x, g.y + r, c);
  });
}

std::optional<Coverage> rasterize(std::span<const Polygon> polys) {
  std::optional<Box> b = boxOf(polys);
  if (!b || std::fabs(b->x) > kMaxOrigin || std::fabs(b->y) > kMaxOrigin) return std::nullopt;
  Coverage cov{int(b->x), int(b->y), int(b->w), int(b->h), {}};
  cov.Cells.assign(std::size_t(cov.W) * std::size_t(cov.H), 0);
  rasterizeRows(polys, {cov.X, cov.Y, cov.W, cov.H}, 0, cov.H,
                [&](int r, const std::uint8_t* cells, int from, int to) {
                  std::copy(cells + from, cells + to,
                            cov.Cells.begin() + std::ptrdiff_t(r) * cov.W + from);
                });
  return cov;
}

void fillRepeated(Image& img, const Polygon& poly, Color c) {
  if (c.A == 0 || poly.size() < 3) return;
  const std::span<const Polygon> polys(&poly, 1);
  std::optional<Box> b = boxOf(polys);
  if (!b) return;
  if (b->x >= img.Width || b->y >= img.Height || b->x + b->w <= 0 || b->y + b->h <= 0) return;
  std::vector<std::uint32_t>& place = keptShapes.place;
  place.assign({std::uint32_t(b->w), std::uint32_t(b->h)});
  for (P p : poly) {
    place.push_back(std::bit_cast<std::uint32_t>(float(p.X - b->x)));
    place.push_back(std::bit_cast<std::uint32_t>(float(p.Y - b->y)));
  }
  auto it = keptShapes.byPlace.find(place);
  if (it == keptShapes.byPlace.end()) {
    std::optional<Coverage> cov = rasterize(polys);
    if (!cov) return;
    if (keptShapes.byPlace.size() >= kMaxKeptShapes ||
        keptShapes.cells + cov->Cells.size() > kMaxKeptCells) {
      keptShapes.byPlace.clear();
      keptShapes.cells = 0;
    }
    keptShapes.cells += cov->Cells.size();
    it = keptShapes.byPlace.emplace(place, std::move(*cov)).first;
  }
  const Coverage& cov = it->second;
  blendCoverage(img, cov, int(b->x) - cov.X, int(b->y) - cov.Y, c);
}

void blendCoverage(Image& img, const Coverage& cov, int dx, int dy, Color c) {
  if (cov.Cells.empty()) return;
  blendCells(img, cov.Cells.data(), cov.W, cov.H, cov.X + dx, cov.Y + dy, c);
}

}  // namespace ostrevane::gfx
