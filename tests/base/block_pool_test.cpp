/*
 * Tests BlockPool, which rounds each request up to a size class, keeps blocks given back so that a
 * later request of the same class reuses them, and counts what it keeps in FreeBytes. The tests
 * cover the class table, 16-byte alignment, reuse by class, the byte cap, the refusal to keep
 * large blocks, and four threads taking and giving at once.
 */
#include "base/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace ostrevane::base {
namespace {

// Sizes up to 1024 round up to multiples of 16, so 0 still gets 16 and 1000 gets 1008. Above 1024
// the classes step more coarsely, as 1025 to 1232 shows, and one byte past 256 KiB comes back
// unchanged.
TEST(BlockPool, ClassSizes) {
  struct Row {
    std::size_t n, want;
  } rows[] = {
      {0, 16},       {1, 16},       {16, 16},      {17, 32},
      {1000, 1008},  {1024, 1024},  {1025, 1232},  {1233, 1456},
      {2048, 2048},  {2049, 2448},  {200000, 220544}, {256 * 1024, 256 * 1024},
      {256 * 1024 + 1, 256 * 1024 + 1},
  };
  for (const Row& r : rows) EXPECT_EQ(BlockPool::ClassSize(r.n), r.want) << r.n;
}

TEST(BlockPool, GivenBlocksServeTheirClassAgain) {
  BlockPool pool(1 << 20);
  void* small = pool.Take(100);
  void* middle = pool.Take(5000);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(middle) % 16, 0u);
  // Filling the whole class size, not just the request, checks that the block really is that
  // large.
  std::memset(small, 0xAB, BlockPool::ClassSize(100));
  std::memset(middle, 0xCD, BlockPool::ClassSize(5000));
  pool.Give(small);
  pool.Give(middle);
  // FreeBytes counts class sizes, not the sizes that were asked for.
  EXPECT_EQ(pool.FreeBytes(), BlockPool::ClassSize(100) + BlockPool::ClassSize(5000));
  // Another size of the same class takes the same block; another class does not.
  void* again = pool.Take(97);
  void* other = pool.Take(200);
  void* middleAgain = pool.Take(4900);
  EXPECT_EQ(again, small);
  EXPECT_NE(other, middle);
  EXPECT_EQ(middleAgain, middle);
  EXPECT_EQ(pool.FreeBytes(), 0u);
  // Giving back null changes nothing.
  pool.Give(nullptr);
  EXPECT_EQ(pool.FreeBytes(), 0u);
  for (void* block : {again, other, middleAgain}) pool.Give(block);
}

TEST(BlockPool, KeepsNoMoreThanItsCapNorLargeBlocks) {
  // The cap is 3 KiB and a 1024 request has class 1024, so only three of the five blocks can be
  // kept.
  BlockPool pool(3 * 1024);
  std::vector<void*> blocks;
  for (int i = 0; i < 5; ++i) blocks.push_back(pool.Take(1024));
  // One byte past kMaxPooled is never kept, so giving it back leaves FreeBytes at 0.
  void* large = pool.Take(BlockPool::kMaxPooled + 1);
  std::memset(large, 1, BlockPool::kMaxPooled + 1);
  pool.Give(large);
  EXPECT_EQ(pool.FreeBytes(), 0u);
  for (void* b : blocks) pool.Give(b);
  EXPECT_EQ(pool.FreeBytes(), 3u * 1024);
}

// Blocks handed between threads keep their contents until given back.
TEST(BlockPool, ThreadsTakeAndGiveAtOnce) {
  BlockPool pool(1 << 20);
  // Each thread writes its own mark, so a block handed to two threads at once would show another
  // thread's byte.
  auto work = [&pool](std::uint8_t mark) {
    for (int round = 0; round < 2000; ++round) {
      void* held[8];
      for (int i = 0; i < 8; ++i) {
        // Sizes run from 24 to 2124 in steps of 300, which spreads the eight blocks over several
        // classes.
        const std::size_t n = 24 + std::size_t(i) * 300;
        held[i] = pool.Take(n);
        std::memset(held[i], mark, n);
      }
      for (int i = 0; i < 8; ++i) {
        const auto* bytes = static_cast<const std::uint8_t*>(held[i]);
        const std::size_t n = 24 + std::size_t(i) * 300;
        if (bytes[0] != mark || bytes[n - 1] != mark) ADD_FAILURE() << "a block changed under its thread";
        pool.Give(held[i]);
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::uint8_t t = 1; t <= 4; ++t) threads.emplace_back(work, t);
  for (std::thread& t : threads) t.join();
  // After every block is back, something is kept but never more than the 1 MiB cap.
  EXPECT_LE(pool.FreeBytes(), std::size_t(1) << 20);
  EXPECT_GT(pool.FreeBytes(), 0u);
}

}  // namespace
}  // namespace ostrevane::base
