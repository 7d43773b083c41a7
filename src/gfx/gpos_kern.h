#pragma once
// Pair kerning from an OpenType GPOS table: every pair-adjustment lookup of the 'kern'
// features (extension lookups included), applied in lookup order; in each lookup the first
// subtable that matches the pair gives its x advance adjustment, and the lookups add up.
// Every read is bounds-checked; a damaged table kerns nothing where it is damaged.

#include <cstdint>
#include <span>
#include <vector>

namespace ostrevane::gfx {

class GposKern {
 public:
  GposKern() = default;
  explicit GposKern(std::span<const std::uint8_t> gpos);

  bool Empty() const { return lookups_.empty(); }
  // The x advance adjustment of the first glyph, in font units.
  int Kern(int left, int right) const;

 private:
  std::span<const std::uint8_t> table_;
  std::vector<std::vector<std::uint32_t>> lookups_;  // offsets of pair subtables, per lookup
};

}  // namespace ostrevane::gfx
