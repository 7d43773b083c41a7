#pragma once
// Helpers for the package's constant tables: sorting a table at compile time and
// finding a row by binary search on its sorted key.

#include <algorithm>
#include <array>
#include <cstddef>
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

}  // namespace ostrevane::ed
