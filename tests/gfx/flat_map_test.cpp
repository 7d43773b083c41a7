/*
 * One test of FlatMap<int> with 64-bit keys: each of three key sequences is inserted 300 times,
 * every key is found with its value, a key one stride past the last is absent, and after Clear the
 * map is empty and takes inserts again.
 */
#include "gfx/flat_map.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ostrevane::gfx {
namespace {

// Keys side by side and keys spread wide, through several growths and a clear.
TEST(FlatMap, FindsWhatWasInsertedThroughGrowthAndClear) {
  struct Case {
    const char* name;
    std::uint64_t first, stride;
  };
  const Case cases[] = {
      {"neighbours", 0, 1},
      {"far apart", 12345, 0x9E3779B97F4A7C15ull},
      {"kerning pairs", (std::uint64_t{7} << 32) | 3, std::uint64_t{1} << 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatMap<int> m;
    EXPECT_EQ(m.Find(c.first), nullptr);
    for (int i = 0; i < 300; ++i) m.Insert(c.first + std::uint64_t(i) * c.stride, i);
    EXPECT_EQ(m.Size(), 300u);
    for (int i = 0; i < 300; ++i) {
      const int* v = m.Find(c.first + std::uint64_t(i) * c.stride);
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(*v, i);
    }
    // The next key of the sequence, never inserted, so the lookup must miss rather than match a
    // neighbour.
    EXPECT_EQ(m.Find(c.first + 300 * c.stride), nullptr);
    m.Clear();
    EXPECT_EQ(m.Size(), 0u);
    EXPECT_EQ(m.Find(c.first), nullptr);
    m.Insert(c.first, 9);
    ASSERT_NE(m.Find(c.first), nullptr);
    EXPECT_EQ(*m.Find(c.first), 9);
  }
}

}  // namespace
}  // namespace ostrevane::gfx
