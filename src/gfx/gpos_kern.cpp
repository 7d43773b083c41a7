/*
 * Reads kerning from an OpenType GPOS table. The constructor walks the feature list for features
 * tagged 'kern', gathers the lookups they name, and keeps the offsets of their pair-adjustment
 * subtables, following extension subtables to the subtables they wrap. Kern asks each kept lookup
 * in turn for the glyph pair and adds up the x advances, in font units. Every read goes through
 * u16, which returns 0 past the table's end, so a short table gives zeros.
 */
#include "gfx/gpos_kern.h"

#include <bit>
#include <optional>
#include <set>

namespace ostrevane::gfx {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian. An offset with fewer than two bytes left reads as 0.
std::uint16_t u16(Bytes d, std::size_t off) {
  if (off > d.size() || d.size() - off < 2) return 0;
  return std::uint16_t(d[off] << 8 | d[off + 1]);
}

std::uint32_t u32(Bytes d, std::size_t off) {
  return std::uint32_t(u16(d, off)) << 16 | u16(d, off + 2);
}

// The glyph's index in the coverage table at off, or -1 when it is not covered.
int coverageIndex(Bytes d, std::size_t off, int glyph) {
  // Format 1 is a sorted glyph list searched by halving. Format 2 is a list of sorted ranges whose
  // third field is the coverage index of the range's first glyph. Example: range 10..20 starting
  // at index 5 puts glyph 13 at index 8. Any other format covers nothing.
  const std::uint16_t format = u16(d, off), count = u16(d, off + 2);
  int lo = 0, hi = int(count) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (format == 1) {
      const int g = u16(d, off + 4 + 2 * std::size_t(mid));
      if (glyph < g) hi = mid - 1;
      else if (glyph > g) lo = mid + 1;
      else return mid;
    } else if (format == 2) {
      const std::size_t range = off + 4 + 6 * std::size_t(mid);
      const int start = u16(d, range), end = u16(d, range + 2);
      if (glyph < start) hi = mid - 1;
      else if (glyph > end) lo = mid + 1;
      else return u16(d, range + 4) + glyph - start;
    } else {
      return -1;
    }
  }
  return -1;
}

// The glyph's class in the class definition table at off (0 when it has none).
int classOf(Bytes d, std::size_t off, int glyph) {
  const std::uint16_t format = u16(d, off);
  if (format == 1) {
    // Format 1 gives one class per glyph from start to start + count − 1. Format 2 uses sorted
    // ranges, as in coverage.
    const int start = u16(d, off + 2), count = u16(d, off + 4);
    if (glyph < start || glyph >= start + count) return 0;
    return u16(d, off + 6 + 2 * std::size_t(glyph - start));
  }
  if (format != 2) return 0;
  int lo = 0, hi = int(u16(d, off + 2)) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const std::size_t range = off + 4 + 6 * std::size_t(mid);
    const int start = u16(d, range), end = u16(d, range + 2);
    if (glyph < start) hi = mid - 1;
    else if (glyph > end) lo = mid + 1;
    else return u16(d, range + 4);
  }
  return 0;
}

// Bytes of a value record of the given format (eight optional 16-bit fields).
std::size_t valueSize(std::uint16_t format) { return 2 * std::size_t(std::popcount(format & 0xFFu)); }

// The x advance of the value record at off (0 when the format has none).
int xAdvance(Bytes d, std::size_t off, std::uint16_t format) {
  if (!(format & 0x0004)) return 0;
  // X and Y placement (bits 0x0001 and 0x0002) come before the x advance, two bytes for each of
  // them that is present. Example: format 0x0005 puts the x advance at off + 2.
  return std::int16_t(u16(d, off + 2 * std::size_t(std::popcount(format & 0x0003u))));
}

// The adjustment of a pair-adjustment subtable for (left, right); nothing when the subtable
// does not apply to the pair, so that the lookup's next subtable is tried.
std::optional<int> pairValue(Bytes d, std::size_t off, int left, int right) {
  const std::uint16_t format = u16(d, off);
  const int covered = coverageIndex(d, off + u16(d, off + 2), left);
  if (covered < 0) return std::nullopt;
  // Only the first glyph's value record is read; size2 serves only to step over the second glyph's
  // record.
  const std::uint16_t format1 = u16(d, off + 4), format2 = u16(d, off + 6);
  const std::size_t size1 = valueSize(format1), size2 = valueSize(format2);
  if (format == 1) {
    // Format 1: the coverage index picks a pair set. Its records (second glyph, then both value
    // records) are sorted by second glyph and searched by halving.
    if (covered >= u16(d, off + 8)) return std::nullopt;
    const std::size_t set = off + u16(d, off + 10 + 2 * std::size_t(covered));
    const std::size_t record = 2 + size1 + size2;
    int lo = 0, hi = int(u16(d, set)) - 1;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const std::size_t at = set + 2 + record * std::size_t(mid);
      const int second = u16(d, at);
      if (right < second) hi = mid - 1;
      else if (right > second) lo = mid + 1;
      else return xAdvance(d, at + 2, format1);
    }
    return std::nullopt;
  }
  if (format == 2) {
    // Format 2: both glyphs are mapped to classes, and the value sits in a count1 × count2 matrix
    // stored row by row. Example: class1 2, class2 3, count2 5 and 4-byte records put it at off +
    // 16 + 13·4.
    const int class1 = classOf(d, off + u16(d, off + 8), left);
    const int class2 = classOf(d, off + u16(d, off + 10), right);
    const int count1 = u16(d, off + 12), count2 = u16(d, off + 14);
    // A class outside the matrix means the subtable does not apply to this pair.
    if (class1 >= count1 || class2 >= count2) return std::nullopt;
    const std::size_t at =
        off + 16 + (std::size_t(class1) * count2 + std::size_t(class2)) * (size1 + size2);
    return xAdvance(d, at, format1);
  }
  return std::nullopt;
}

constexpr std::uint32_t kKernTag = 0x6B65726E;  // 'kern'
constexpr std::uint16_t kPairAdjustment = 2, kExtension = 9;

}  // namespace

GposKern::GposKern(Bytes gpos) : table_(gpos) {
  // Only major version 1 is read. Any other version leaves lookups_ empty, so Kern returns 0.
  if (u16(gpos, 0) != 1) return;
  const std::size_t features = u16(gpos, 6), lookups = u16(gpos, 8);
  // The set drops lookup indices that several kern features name and sorts them ascending, so each
  // lookup is applied once, in index order.
  std::set<int> kernLookups;
  for (std::size_t i = 0, n = u16(gpos, features); i < n; ++i) {
    // A feature record is a 4-byte tag followed by a 2-byte offset from the feature list. The
    // feature table's lookup count sits at +2 and its indices follow it.
    const std::size_t rec = features + 2 + 6 * i;
    if (u32(gpos, rec) != kKernTag) continue;
    const std::size_t feature = features + u16(gpos, rec + 4);
    for (std::size_t j = 0, m = u16(gpos, feature + 2); j < m; ++j)
      kernLookups.insert(u16(gpos, feature + 4 + 2 * j));
  }
  const int lookupCount = u16(gpos, lookups);
  for (int index : kernLookups) {
    // Indices past the lookup list are skipped.
    if (index >= lookupCount) continue;
    const std::size_t lookup = lookups + u16(gpos, lookups + 2 + 2 * std::size_t(index));
    const std::uint16_t type = u16(gpos, lookup);
    std::vector<std::uint32_t> subtables;
    for (std::size_t s = 0, n = u16(gpos, lookup + 4); s < n; ++s) {
      const std::size_t sub = lookup + u16(gpos, lookup + 6 + 2 * s);
      if (type == kPairAdjustment) {
        subtables.push_back(std::uint32_t(sub));
      } else if (type == kExtension && u16(gpos, sub) == 1 &&
                 u16(gpos, sub + 2) == kPairAdjustment) {
        // An extension subtable of format 1 holds a 32-bit offset, measured from itself, to the
        // pair-adjustment subtable it wraps. Targets past the table are dropped.
        const std::size_t target = sub + u32(gpos, sub + 4);
        if (target < gpos.size()) subtables.push_back(std::uint32_t(target));
      }
    }
    // Lookups without a usable subtable are not kept.
    if (!subtables.empty()) lookups_.push_back(std::move(subtables));
  }
}

int GposKern::Kern(int left, int right) const {
  int sum = 0;
  for (const auto& lookup : lookups_) {
    for (std::uint32_t sub : lookup) {
      // Within one lookup the first subtable that applies wins; the values from different lookups
      // add up.
      if (std::optional<int> v = pairValue(table_, sub, left, right)) {
        sum += *v;
        break;
      }
    }
  }
  return sum;
}

}  // namespace ostrevane::gfx
