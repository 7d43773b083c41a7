#pragma once
// Storage for pictures' pixels.
//
// The panels and the control window are drawn again every few seconds into fresh
// pictures of the same sizes. Each large block taken from the system comes back as
// pages the system must fault in and clear, which costs more than the drawing of a
// quiet panel; so large blocks are kept when a picture goes and handed to the next
// picture of the same size. Sizes that stop coming (a window that was resized, a panel
// switched off) must not hold the store: past its limit the blocks kept longest go first,
// and a block that no picture took for kKeptIdle is freed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace ostrevane::gfx {

// Blocks below this size come from the heap as usual.
inline constexpr std::size_t kKeptBlockMin = 256 * 1024;
// At most this much is kept unused.
inline constexpr std::size_t kKeptBytesMax = 64 * 1024 * 1024;
// A kept block is freed when no picture took it for this long (panels are drawn again at
// least every five seconds, the control window at every paint).
inline constexpr std::chrono::seconds kKeptIdle{30};
// Under AddressSanitizer nothing is kept, so that it sees every block that goes.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kKeepsBlocks = false;
#else
inline constexpr bool kKeepsBlocks = true;
#endif

// A block of bytes: a kept block of exactly that size when there is one.
void* TakePixelBlock(std::size_t bytes);
// Gives a block back: kept, after the blocks kept longest made room for it.
void GivePixelBlock(void* block, std::size_t bytes) noexcept;
// Frees the kept blocks given back more than kKeptIdle before now; taking and giving do
// this with the current time.
void DropIdlePixelBlocks(std::chrono::steady_clock::time_point now);
// Bytes kept unused at the moment.
std::size_t KeptPixelBytes();

template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(TakePixelBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { GivePixelBlock(p, n * sizeof(T)); }
  // A picture's bytes are written by its drawing: growing the store by a count leaves the new
  // bytes as the block held them (assign and a given value still write every byte).
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

using PixelBytes = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

}  // namespace ostrevane::gfx
