#include "gfx/pixel_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrevane::gfx {
namespace {

#define SKIP_UNLESS_KEPT() \
  if (!kKeepsBlocks) GTEST_SKIP() << "nothing is kept under AddressSanitizer, which must see every freed block"

TEST(PixelStore, LargeBlocksComeBackForTheSameSizeOnly) {
  SKIP_UNLESS_KEPT();
  const std::size_t size = kKeptBlockMin + 4096;
  const std::size_t before = KeptPixelBytes();
  void* block = TakePixelBlock(size);
  GivePixelBlock(block, size);
  EXPECT_EQ(KeptPixelBytes(), before + size);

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
  for (std::size_t i = 0; i < kKeptBytesMax / size + 2; ++i) blocks.push_back(TakePixelBlock(size));
  for (void* b : blocks) GivePixelBlock(b, size);
  EXPECT_LE(KeptPixelBytes(), kKeptBytesMax);
  EXPECT_GT(KeptPixelBytes(), kKeptBytesMax - size);
}

TEST(PixelStore, PicturesReuseTheBlocksOfPicturesThatWent) {
  SKIP_UNLESS_KEPT();
  const std::uint8_t* first = nullptr;
  {
    PixelBytes pix(kKeptBlockMin * 2, 7);
    first = pix.data();
  }
  PixelBytes next(kKeptBlockMin * 2, 0);
  EXPECT_EQ(next.data(), first);
  for (std::uint8_t b : next) ASSERT_EQ(b, 0) << "the new picture starts as asked, not with the old pixels";
}

}  // namespace
}  // namespace ostrevane::gfx
