#pragma once
// Helpers for the package's constant tables: sorting a table at compile time and
// finding a row by binary search on its sorted key, or, for the tables looked up for
// every journal line, by a hash of the key.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ostrevane::ed {

// A copy of rows sorted by the member key, in ascending byte order.
template <typename Row, std::size_t N>
constexpr std::array<Row, N> sortedBy(const Row (&rows)[N], std::string_view Row::*key) {
  std::array<Row, N> out{};
  std::ranges::copy(rows, out.begin());
  std::ranges::sort(out, {}, key);
  return out;
}

// Whether no two neighbouring rows of a sorted table share their key.
template <typename Row, std::size_t N>
constexpr bool uniqueKeys(const std::array<Row, N>& rows, std::string_view Row::*key) {
  return std::ranges::adjacent_find(rows, {}, key) == rows.end();
}

// The row of rows (sorted by key) whose key equals wanted, or nullptr.
template <typename Row>
const Row* findSorted(std::span<const Row> rows, std::string_view Row::*key,
                      std::string_view wanted) {
  auto it = std::ranges::lower_bound(rows, wanted, {}, key);
  return it != rows.end() && (*it).*key == wanted ? &*it : nullptr;
}

// FNV-1a of a key.
constexpr std::uint32_t keyHash(std::string_view key) {
  std::uint32_t h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Row numbers of a table by the hash of its key, in open addressing with Slots (a power
// of two, several times the rows) slots; -1 marks an empty slot.
template <std::size_t Slots, typename Row, std::size_t N>
constexpr std::array<std::int16_t, Slots> hashedIndex(const std::array<Row, N>& rows,
                                                      std::string_view Row::*key) {
  static_assert((Slots & (Slots - 1)) == 0 && Slots >= 3 * N);
  std::array<std::int16_t, Slots> slots{};
  slots.fill(-1);
  for (std::size_t i = 0; i < N; ++i) {
    std::size_t at = keyHash(rows[i].*key) & (Slots - 1);
    while (slots[at] >= 0) at = (at + 1) & (Slots - 1);
    slots[at] = static_cast<std::int16_t>(i);
  }
  return slots;
}

// The row whose key equals wanted, through its hashed index, or nullptr: about one
// comparison whether the key is in the table or not.
template <typename Row, std::size_t N, std::size_t Slots>
const Row* findHashed(const std::array<Row, N>& rows, const std::array<std::int16_t, Slots>& index,
                      std::string_view Row::*key, std::string_view wanted) {
  for (std::size_t at = keyHash(wanted) & (Slots - 1); index[at] >= 0; at = (at + 1) & (Slots - 1)) {
    const Row& row = rows[static_cast<std::size_t>(index[at])];
    if (row.*key == wanted) return &row;
  }
  return nullptr;
}

}  // namespace ostrevane::ed
