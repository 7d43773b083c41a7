#pragma once
// Blocks of up to 256 KiB kept for reuse instead of going back to the C runtime's heap.
//
// A picture is drawn from a few hundred kilobytes of short-lived blocks (outlines, rows,
// texts). The Windows heap as Wine provides it hands the free top of a heap back to the
// system at once and commits it again, page by page, when the heap grows, so every picture
// paid for those pages again: under Wine a thousand blocks taken and given back cost
// milliseconds. Here a block given back goes to the free list of its size class and serves
// the next request of that class, so the heap stays at the peak the program reached.
//
// Thread-safe; every block is malloc'ed with a header of 16 bytes that names its class.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ostrevane::base {

class BlockPool {
 public:
  // Larger blocks are malloc'ed and freed as they come.
  static constexpr std::size_t kMaxPooled = 256 * 1024;

  // freeCap: the most bytes (of class sizes) the free lists hold; a block given back
  // beyond it is freed.
  explicit BlockPool(std::size_t freeCap) : freeCap_(freeCap) {}
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  // A block of at least n bytes, aligned to 16; throws std::bad_alloc when the heap
  // has none.
  void* Take(std::size_t n);
  // Gives back a block Take made (null does nothing).
  void Give(void* p) noexcept;

  // Bytes, at class sizes, that the free lists hold.
  std::size_t FreeBytes() const { return freeBytes_.load(std::memory_order_relaxed); }
  // The size class of a request: the bytes a block of n is given; n itself above
  // kMaxPooled.
  static std::size_t ClassSize(std::size_t n);

 private:
  struct freeBlock {
    freeBlock* next;
  };
  void lock() noexcept;
  void unlock() noexcept { locked_.clear(std::memory_order_release); }

  static constexpr std::size_t kClasses = 96;
  std::size_t freeCap_;
  std::atomic<std::size_t> freeBytes_{0};
  std::atomic_flag locked_;
  std::array<freeBlock*, kClasses> free_{};
};

}  // namespace ostrevane::base
