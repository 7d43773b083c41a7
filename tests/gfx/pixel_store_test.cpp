/*
 * Tests a process-wide store that keeps freed large pixel blocks for reuse by size. TakePixelBlock
 * hands out a kept block of the exact size asked for, or a new one. GivePixelBlock keeps a
 * returned block, counted in KeptPixelBytes, or frees it. DropIdlePixelBlocks frees blocks not
 * taken for kKeptIdle. The store's state outlives each test, so the tests compare against a
 * `before` reading or empty the store first.
 */
#include "gfx/pixel_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace ostrevane::gfx {
namespace {

// When kKeepsBlocks is false every test below stops before touching the store.
#define SKIP_UNLESS_KEPT() \
  if (!kKeepsBlocks) GTEST_SKIP() << "nothing is kept under AddressSanitizer, which must see every freed block"

TEST(PixelStore, LargeBlocksComeBackForTheSameSizeOnly) {
  SKIP_UNLESS_KEPT();
  // Above kKeptBlockMin, so the block qualifies to be kept.
  const std::size_t size = kKeptBlockMin + 4096;
  const std::size_t before = KeptPixelBytes();
  void* block = TakePixelBlock(size);
  GivePixelBlock(block, size);
  EXPECT_EQ(KeptPixelBytes(), before + size);

  // Four bytes more is another size, so the kept block cannot serve it.
  void* other = TakePixelBlock(size + 4);
  EXPECT_NE(other, block) << "another size gets a block of its own";
  void* again = TakePixelBlock(size);
  EXPECT_EQ(again, block) << "the kept block is handed out again";
  EXPECT_EQ(KeptPixelBytes(), before);
  GivePixelBlock(other, size + 4);
  GivePixelBlock(again, size);
}

TEST(PixelStore, SmallBlocksAndBlocksBeyondTheLimitAreFreed) {
  SKIP_UNLESS_KEPT();
  const std::size_t before = KeptPixelBytes();
  GivePixelBlock(TakePixelBlock(kKeptBlockMin - 1), kKeptBlockMin - 1);
  EXPECT_EQ(KeptPixelBytes(), before) << "a small block is not kept";

  const std::size_t size = 8 * 1024 * 1024;
  std::vector<void*> blocks;
  // All kKeptBytesMax / size + 2 blocks are held at once before any is given back, so the returns
  // overrun the limit and some must be freed.
  for (std::size_t i = 0; i < kKeptBytesMax / size + 2; ++i) blocks.push_back(TakePixelBlock(size));
  for (void* b : blocks) GivePixelBlock(b, size);
  EXPECT_LE(KeptPixelBytes(), kKeptBytesMax);
  EXPECT_GT(KeptPixelBytes(), kKeptBytesMax - size);
}

// Sizes that stop coming give way: past the limit to the newest blocks, and in any case
// once no picture took them for the idle time.
TEST(PixelStore, BlocksKeptLongestGoFirst) {
  SKIP_UNLESS_KEPT();
  // Empties the store by passing a time beyond the idle limit, since earlier tests leave blocks
  // kept.
  DropIdlePixelBlocks(std::chrono::steady_clock::now() + kKeptIdle + std::chrono::seconds(1));
  ASSERT_EQ(KeptPixelBytes(), 0u);
  const std::size_t stale = 9 * 1024 * 1024, fresh = 8 * 1024 * 1024;
  std::vector<void*> old;
  // Fills the store up to its limit with stale blocks, so the fresh block pushes it past.
  for (std::size_t i = 0; i < kKeptBytesMax / stale; ++i) old.push_back(TakePixelBlock(stale));
  for (void* b : old) GivePixelBlock(b, stale);
  void* newest = TakePixelBlock(fresh);
  GivePixelBlock(newest, fresh);
  EXPECT_LE(KeptPixelBytes(), kKeptBytesMax);
  EXPECT_EQ(TakePixelBlock(fresh), newest) << "the newest block was freed in place of an old one";
  GivePixelBlock(newest, fresh);

  // Only half the idle time has passed, so nothing may be freed yet.
  DropIdlePixelBlocks(std::chrono::steady_clock::now() + kKeptIdle / 2);
  EXPECT_GT(KeptPixelBytes(), 0u) << "blocks were freed before their idle time";
  DropIdlePixelBlocks(std::chrono::steady_clock::now() + kKeptIdle + std::chrono::seconds(1));
  EXPECT_EQ(KeptPixelBytes(), 0u);
}

TEST(PixelStore, PicturesReuseTheBlocksOfPicturesThatWent) {
  SKIP_UNLESS_KEPT();
  const std::uint8_t* first = nullptr;
  {
    // Filled with 7, so a reused block that kept its old bytes would fail the zero check below.
    PixelBytes pix(kKeptBlockMin * 2, 7);
    first = pix.data();
  }
  PixelBytes next(kKeptBlockMin * 2, 0);
  EXPECT_EQ(next.data(), first);
  for (std::uint8_t b : next) ASSERT_EQ(b, 0) << "the new picture starts as asked, not with the old pixels";
}

}  // namespace
}  // namespace ostrevane::gfx
