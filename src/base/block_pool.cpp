/*
 * Hands out blocks of 96 size classes and keeps the ones given back on a free list per class, up
 * to a byte cap, so the next request of that class reuses them. Every block is malloc'ed 16 bytes
 * larger, and the class index sits in that header in front of the caller's bytes, which is how
 * Give finds the list without being told a size. A spin lock guards the lists, and an atomic count
 * of their bytes can be read without it.
 */
#include "base/block_pool.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <thread>

namespace ostrevane::base {
namespace {

// The header size also keeps the caller's pointer at the 16-byte alignment that malloc gives.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kSmallStep = 16, kSmallMax = 1024;
// The class index a block larger than kMaxPooled carries in its header, so Give frees it.
constexpr std::uint32_t kUnpooled = 0xFFFFFFFFu;

// Steps of 16 bytes up to 1 KiB, then four classes per doubling up to 256 KiB.
constexpr std::array<std::size_t, 96> kClassSizes = [] {
  // 64 steps of 16 (16 to 1024), then 8 doublings of 4 classes fill the other 32; for example,
  // 1218 is rounded up to 1232, and 2048 << 7 is the last size, 262144.
  std::array<std::size_t, 96> sizes{};
  std::size_t i = 0;
  for (std::size_t s = kSmallStep; s <= kSmallMax; s += kSmallStep) sizes[i++] = s;
  constexpr std::size_t kQuarters[4] = {1218, 1449, 1723, 2048};  // 1024·2^(k/4), rounded up
  for (std::size_t doubling = 0; i < sizes.size(); ++doubling)
    for (std::size_t q = 0; q < 4 && i < sizes.size(); ++q)
      sizes[i++] = (((kQuarters[q] << doubling) + kSmallStep - 1) / kSmallStep) * kSmallStep;
  return sizes;
}();
static_assert(kClassSizes.back() == BlockPool::kMaxPooled);

std::uint32_t classOf(std::size_t n) {
  // Direct index for small sizes: 0 and 1 to 16 map to class 0, and 1024 maps to 63.
  if (n <= kSmallMax) return std::uint32_t(n == 0 ? 0 : (n - 1) / kSmallStep);
  if (n > BlockPool::kMaxPooled) return kUnpooled;
  // The first class at least n; 1025 gets index 64, size 1232.
  return std::uint32_t(std::lower_bound(kClassSizes.begin(), kClassSizes.end(), n) - kClassSizes.begin());
}

std::uint32_t& classIn(void* block) { return *static_cast<std::uint32_t*>(block); }

}  // namespace

std::size_t BlockPool::ClassSize(std::size_t n) {
  const std::uint32_t c = classOf(n);
  return c == kUnpooled ? n : kClassSizes[c];
}

BlockPool::~BlockPool() {
  for (freeBlock*& head : free_) {
    while (head != nullptr) {
      freeBlock* next = head->next;
      // The lists hold the caller's pointers, so each block is freed from its header 16 bytes
      // back.
      std::free(reinterpret_cast<char*>(head) - kHeader);
      head = next;
    }
  }
}

void BlockPool::lock() noexcept {
  for (int spins = 0; locked_.test_and_set(std::memory_order_acquire); ++spins) {
    // After 64 tries the thread yields, so a held lock does not burn a whole time slice.
    if (spins > 64) std::this_thread::yield();
  }
}

void* BlockPool::Take(std::size_t n) {
  const std::uint32_t c = classOf(n);
  if (c != kUnpooled) {
    lock();
    freeBlock* b = free_[c];
    if (b != nullptr) {
      free_[c] = b->next;
      freeBytes_.fetch_sub(kClassSizes[c], std::memory_order_relaxed);
    }
    unlock();
    if (b != nullptr) return b;
  }
  // On a miss the block is malloc'ed at the full class size, so it can serve any later request of
  // its class once given back.
  const std::size_t size = c == kUnpooled ? n : kClassSizes[c];
  if (size > SIZE_MAX - kHeader) throw std::bad_alloc();
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  classIn(block) = c;
  return static_cast<char*>(block) + kHeader;
}

void BlockPool::Give(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  const std::uint32_t c = classIn(block);
  // Unpooled blocks, and pooled ones that would push the lists past freeCap_, go back to the heap.
  if (c != kUnpooled && FreeBytes() + kClassSizes[c] <= freeCap_) {
    lock();
    // The link is written into the caller's bytes, after the header, so the class index survives
    // on the list.
    auto* b = static_cast<freeBlock*>(p);
    b->next = free_[c];
    free_[c] = b;
    freeBytes_.fetch_add(kClassSizes[c], std::memory_order_relaxed);
    unlock();
    return;
  }
  std::free(block);
}

}  // namespace ostrevane::base
