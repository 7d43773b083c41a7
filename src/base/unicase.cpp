/*
 * Maps letter case one code point at a time. ASCII is handled by arithmetic, and every other code
 * point goes through generated tables of (from, to) pairs searched by binary search. The string
 * versions run each code point through the single-rune versions via MapRunes. EqualFold walks both
 * texts rune by rune and follows SimpleFold's orbit whenever two runes differ.
 */
#include "base/unicase.h"

#include <algorithm>
#include <span>

#include "base/utf.h"

namespace ostrevane::base {
namespace {

struct CaseMapping {
  char32_t from;
  char32_t to;
};

#include "base/unicase_table.inc"

constexpr bool SortedByFrom(std::span<const CaseMapping> table) {
  return std::ranges::is_sorted(table, std::ranges::less{}, &CaseMapping::from);
}
// Lookup uses lower_bound, which needs each table ordered by from, so a generated table out of
// order stops the build here.
static_assert(SortedByFrom(kToUpper) && SortedByFrom(kToLower) && SortedByFrom(kFoldNext));

// The mapped value of r, or r when the table has no entry for it.
char32_t Lookup(std::span<const CaseMapping> table, char32_t r) {
  auto it = std::ranges::lower_bound(table, r, std::ranges::less{}, &CaseMapping::from);
  return it != table.end() && it->from == r ? it->to : r;
}

template <typename Map>
std::string MapRunes(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  // ASCII text (the game's internal names) maps byte by byte.
  bool ascii = true;
  for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // When every byte is below 0x80, each byte is a whole code point and decoding can be skipped; a
  // mapped value outside ASCII is still encoded properly.
  if (ascii) {
    for (char c : s) {
      char32_t r = map(static_cast<char32_t>(c));
      if (r < 0x80) out.push_back(static_cast<char>(r));
      else AppendRune(out, r);
    }
    return out;
  }
  ForEachRune(s, [&](char32_t r) { AppendRune(out, map(r)); });
  return out;
}

}  // namespace

char32_t ToUpper(char32_t r) {
  if (r < 0x80) return r >= 'a' && r <= 'z' ? r - ('a' - 'A') : r;
  return Lookup(kToUpper, r);
}

char32_t ToLower(char32_t r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z' ? r + ('a' - 'A') : r;
  return Lookup(kToLower, r);
}

char32_t SimpleFold(char32_t r) { return Lookup(kFoldNext, r); }

std::string ToUpper(std::string_view s) {
  return MapRunes(s, [](char32_t r) { return ToUpper(r); });
}

std::string ToLower(std::string_view s) {
  return MapRunes(s, [](char32_t r) { return ToLower(r); });
}

bool EqualFold(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    Rune ra = DecodeRune(a);
    Rune rb = DecodeRune(b);
    a.remove_prefix(ra.size);
    b.remove_prefix(rb.size);
    if (ra.value == rb.value) continue;
    // Walk the orbit of one until it comes back round or meets the other.
    char32_t r = SimpleFold(ra.value);
    while (r != ra.value && r != rb.value) r = SimpleFold(r);
    if (r != rb.value) return false;
  }
  // A tail left on one side means the texts have different rune counts. Broken bytes on both sides
  // compare equal, since both read as U+FFFD.
  return a.empty() && b.empty();
}

}  // namespace ostrevane::base
