/*
 * Keeps fonts at pixel sizes. face() finds or makes a SizedFace keyed by font address and
 * quarter-pixel size, and each SizedFace fills its own tables lazily: glyph numbers, letters,
 * kerning pairs, flattened outlines and coverage masks. A mask is made by flattening the glyph
 * outline into pixel contours, shifting them by the sub-pixel offset and rasterising them. The
 * maskBytes tally is updated when masks are made, dropped or destroyed, and it decides when the
 * masks of every face are thrown away. A fallback face is owned by its panel face, not by the
 * cache.
 */
#include "gfx/face.h"

#include <cmath>
#include <memory>

#include "base/format.h"
#include "gfx/truetype.h"

namespace ostrevane::gfx {
namespace {

// Once the cache holds more than this many faces, face() clears all of it before adding a new one.
constexpr std::size_t kMaxFaces = 160;
// Keys are 4·px, so this caps px at 4096.
constexpr double kMaxKey = 4 * 4096.0;
constexpr std::size_t kMaxMasks = 4096;   // per face; the masks are dropped whole past it
constexpr std::size_t kMaxKerns = 16384;  // per face, likewise

// The same font at 13.0 px and 13.1 px gets key 52 both times (13.1·4 = 52.4), so both sizes share
// one face.
struct FaceKey {
  const Font* font;
  int px;  // pixel size × 4
  friend bool operator==(const FaceKey&, const FaceKey&) = default;
};

struct FaceKeyHash {
  std::size_t operator()(const FaceKey& k) const {
    return std::hash<const void*>()(k.font) ^ (std::size_t(k.px) * 0x9E3779B97F4A7C15ull);
  }
};

// The process-wide cache of sized faces. Guarded by the application's drawing lock, which
// is held around every drawing call (the faces also keep scratch of their own).
std::unordered_map<FaceKey, std::unique_ptr<SizedFace>, FaceKeyHash> faceCache;
// The cells of every sized face's masks, cached or not.
std::size_t maskBytes = 0;
std::uint64_t drops = 0;  // calls of DropMasks

int faceKey(double px) {
  const double key = base::RoundHalfAwayFromZero(4 * px);
  if (!(key >= 0)) return 0;
  return int(std::min(key, kMaxKey));
}

// Flattens a glyph outline (font units, y up) into contours in pixels (y down), each curve
// cut into 1 + ⌊(3·dev²)^¼⌋ lines, dev being its second difference in pixels.
std::vector<Polygon> flatten(const std::vector<OutlineSegment>& segments, double scale) {
  std::vector<Polygon> contours;
  Polygon current;
  // Font y grows upward and pixel y grows downward, so y is negated while it is scaled.
  auto at = [&](float x, float y) { return P{x * scale, -y * scale}; };
  // Example: dev² = 12 gives 36^¼ ≈ 2.45, so 3 pieces: two inner points, then the end point.
  auto pieces = [](double dev2) { return 1 + int(std::sqrt(std::sqrt(3 * dev2))); };
  auto sq = [](P a, P b, P c) {
    const double dx = a.X - 2 * b.X + c.X, dy = a.Y - 2 * b.Y + c.Y;
    return dx * dx + dy * dy;
  };
  for (const OutlineSegment& s : segments) {
    const P end = at(s.X, s.Y);
    // A Move, or a segment with no start point yet, opens a new contour. A contour of fewer than
    // three points encloses nothing and is dropped.
    if (s.kind == OutlineSegment::Move || current.empty()) {
      if (current.size() >= 3) contours.push_back(std::move(current));
      current = {end};
      continue;
    }
    const P start = current.back();
    if (s.kind == OutlineSegment::Quad) {
      const P c = at(s.C1X, s.C1Y);
      const int n = pieces(sq(start, c, end));
      for (int i = 1; i < n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        current.push_back({u * u * start.X + 2 * u * t * c.X + t * t * end.X,
                           u * u * start.Y + 2 * u * t * c.Y + t * t * end.Y});
      }
    } else if (s.kind == OutlineSegment::Cubic) {
      const P c1 = at(s.C1X, s.C1Y), c2 = at(s.C2X, s.C2Y);
      // A cubic uses the larger of its two second differences, so the more curved half sets the
      // count.
      const int n = pieces(std::max(sq(start, c1, c2), sq(c1, c2, end)));
      for (int i = 1; i < n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        current.push_back({a * start.X + b * c1.X + c * c2.X + d * end.X,
                           a * start.Y + b * c1.Y + c * c2.Y + d * end.Y});
      }
    }
    // Line segments add only their end point; curves add it after their inner points.
    current.push_back(end);
  }
  if (current.size() >= 3) contours.push_back(std::move(current));
  return contours;
}

}  // namespace

// ppem64_ is key·16 because the key is px·4 and metrics are kept in 1/64 pixel: key 64 (16 px)
// gives 1024.
SizedFace::SizedFace(const Font& font, int key, Hinting hinting)
    : font_(font), key_(key), hinting_(hinting), ppem64_(std::int64_t(key) * 16),
      unitsPerEm_(unitsPerEm(font)), kerned_(hasKerning(font)) {
  asciiGlyphs_.fill(-1);
}

// Takes this face's mask bytes off the process-wide tally, so cachedMaskBytes stays right when the
// cache erases or clears faces.
SizedFace::~SizedFace() { maskBytes -= maskBytes_; }

void SizedFace::DropMasks() {
  ++drops;
  masks_.clear();
  maskIndex_.Clear();
  maskBytes -= maskBytes_;
  maskBytes_ = 0;
  // The fallback face belongs to this face, so its masks are dropped too.
  if (fallback_) fallback_->DropMasks();
}

std::int32_t SizedFace::pixels64(int units) const {
  const std::int64_t v = std::int64_t(units) * ppem64_;
  const std::int64_t half = unitsPerEm_ / 2;
  // Rounds half away from zero. Example: with 2048 units per em at 16 px (ppem64_ 1024), 1000
  // units give 500/64 px; full hinting turns that into ((500 + 32) >> 6)·64 = 512.
  std::int64_t px = v >= 0 ? (v + half) / unitsPerEm_ : (v - half) / unitsPerEm_;
  if (hinting_ == Hinting::Full) px = ((px + 32) >> 6) * 64;
  return std::int32_t(px);
}

int SizedFace::Glyph(char32_t r) {
  // Code points past ASCII are looked up in the font on every call; ASCII ones only once.
  if (r >= asciiGlyphs_.size()) return glyphIndex(font_, r);
  int& g = asciiGlyphs_[r];
  if (g < 0) g = glyphIndex(font_, r);
  return g;
}

Letter SizedFace::findLetter(char32_t r) {
  // A glyph number of 0 means the font lacks the letter. Only then is the fallback tried, and the
  // box is kept when the fallback lacks it too.
  Letter l{this, kBoxGlyph, 0};
  if (const int g = Glyph(r); g != 0) {
    l.Glyph = g;
  } else if (SizedFace* other = fallback()) {
    if (const int og = other->Glyph(r); og != 0) l = {other, og, 0};
  }
  l.Advance = l.Face->Advance(l.Glyph);
  const std::size_t page = r >> 8;
  // Only letters of the Basic Multilingual Plane are kept in pages. Any other code point goes
  // through findLetter on every LetterOf call.
  if (r < 0x10000) {
    if (letterPages_.size() <= page) letterPages_.resize(page + 1);
    if (!letterPages_[page]) letterPages_[page] = std::make_unique<LetterPage>();
    (*letterPages_[page])[r & 0xFF] = l;
  }
  return l;
}

SizedFace* SizedFace::fallback() {
  if (!fallback_) {
    const Font* other = fallbackOf(font_);
    if (!other) return nullptr;
    // The fallback takes this face's key and hinting, so its advances are rounded the same way.
    fallback_ = std::make_unique<SizedFace>(*other, key_, hinting_);
  }
  return fallback_.get();
}

const LetterBox& SizedFace::box() {
  if (!box_) box_ = letterBox(font_);
  return *box_;
}

std::int32_t SizedFace::Advance(int glyph) {
  return pixels64(glyph == kBoxGlyph ? box().Advance : advanceUnits(font_, glyph));
}

std::int32_t SizedFace::Kern(int left, int right) {
  if (!kerned_) return 0;
  // Example: glyphs (3, 7) give the key 3·2^32 + 7.
  const std::uint64_t key = std::uint64_t(std::uint32_t(left)) << 32 | std::uint32_t(right);
  if (const std::int32_t* kern = kerns_.Find(key)) return *kern;
  // A full pair table is emptied whole, and the new pair then starts the fresh table.
  if (kerns_.Size() >= kMaxKerns) kerns_.Clear();
  return kerns_.Insert(key, pixels64(kernUnits(font_, left, right)));
}

std::int32_t kerning(Letter left, Letter right) {
  // Glyph numbers of different fonts never pair, and the box has no kerning.
  if (left.Face != right.Face || left.Glyph == kBoxGlyph || right.Glyph == kBoxGlyph) return 0;
  return left.Face->Kern(left.Glyph, right.Glyph);
}

const std::vector<Polygon>& SizedFace::outline(int glyph) {
  auto it = outlines_.find(glyph);
  if (it != outlines_.end()) return it->second;
  // key_/4 is the pixel size, so this maps font units to pixels.
  const double scale = (key_ / 4.0) / unitsPerEm_;
  const std::vector<OutlineSegment> segments =
      glyph == kBoxGlyph ? box().Outline : glyphOutline(font_, glyph);
  return outlines_.emplace(glyph, flatten(segments, scale)).first->second;
}

const Coverage& SizedFace::Mask(int glyph, int frac64) {
  // Adding 1 to the glyph maps the box glyph (-1) to keys 0..63. Example: glyph 5 at frac64 70
  // gives 6·64 + 6 = 390.
  const std::uint32_t key = std::uint32_t(glyph + 1) * 64 + std::uint32_t(frac64 & 63);
  if (const Coverage* const* kept = maskIndex_.Find(key)) return **kept;
  // Masks are kept in a deque, so references returned earlier stay valid while new masks are
  // appended, until a drop clears them.
  if (masks_.size() >= kMaxMasks) DropMasks();
  // Copies the cached outline, so the shift below leaves the cached one unchanged.
  std::vector<Polygon> contours = outline(glyph);
  const double dx = (frac64 & 63) / 64.0;
  for (Polygon& c : contours)
    for (P& p : c) p.X += dx;
  std::optional<Coverage> cov = rasterize(contours);
  const std::size_t bytes = cov ? cov->Cells.size() : 0;
  // Past the process-wide cap, every cached face drops its masks and so does this face, which may
  // be a fallback outside faceCache. Only then is the new mask counted.
  if (maskBytes + bytes > kMaxMaskBytes) {
    for (auto& entry : faceCache) entry.second->DropMasks();
    DropMasks();
  }
  maskBytes_ += bytes;
  maskBytes += bytes;
  const Coverage& made = masks_.emplace_back(cov ? std::move(*cov) : Coverage{});
  maskIndex_.Insert(key, &made);
  return made;
}

std::size_t SizedFace::Bytes() const {
  // A hash map's node: the pair, the next pointer and the cached hash.
  constexpr std::size_t kNode = 2 * sizeof(void*);
  // Adds up container capacities. An unordered_map node is counted as two pointers plus its key
  // and value.
  std::size_t n = maskIndex_.Bytes() + kerns_.Bytes();
  for (const Coverage& cov : masks_) n += sizeof cov + cov.Cells.capacity();
  for (const auto& [key, contours] : outlines_) {
    n += kNode + sizeof key + sizeof contours + contours.capacity() * sizeof(Polygon);
    for (const Polygon& c : contours) n += c.capacity() * sizeof(P);
  }
  for (const auto& page : letterPages_) n += sizeof page + (page ? sizeof(LetterPage) : 0);
  if (fallback_) n += sizeof(SizedFace) + fallback_->Bytes();
  return n + outlines_.bucket_count() * sizeof(void*);
}

SizedFace& face(const Font& font, double px) {
  const FaceKey key{&font, faceKey(px)};
  auto it = faceCache.find(key);
  if (it != faceCache.end()) return *it->second;
  // Clearing destroys every face along with its fallback, and their destructors take their mask
  // bytes off the tally.
  if (faceCache.size() > kMaxFaces) faceCache.clear();
  // Hinting follows the px asked for, not the rounded key.
  auto made = std::make_unique<SizedFace>(font, key.px, px <= 22 ? Hinting::Full : Hinting::None);
  return *faceCache.emplace(key, std::move(made)).first->second;
}

std::size_t cachedFaceCount() { return faceCache.size(); }

std::size_t cachedMaskBytes() { return maskBytes; }

std::uint64_t maskDrops() { return drops; }

std::size_t cachedFaceBytes() {
  std::size_t n = 0;
  // Fallback faces are counted inside Bytes, not here.
  for (const auto& entry : faceCache) n += sizeof(SizedFace) + entry.second->Bytes();
  return n;
}

void forgetFaces(const Font* font) {
  std::erase_if(faceCache, [&](const auto& entry) {
    // Faces whose font falls back to font are erased too, because they own a fallback face of it.
    return entry.first.font == font || fallbackOf(*entry.first.font) == font;
  });
}

}  // namespace ostrevane::gfx
