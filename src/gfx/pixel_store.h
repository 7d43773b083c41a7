#pragma once
// Storage for pictures' pixels.
//
// The panels and the control window are drawn again every few seconds into fresh
// pictures of the same sizes. Each large block taken from the system comes back as
// pages the system must fault in and clear, which costs more than the drawing of a
// quiet panel; so large blocks are kept when a picture goes and handed to the next
// picture of the same size.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrevane::gfx {

// Blocks below this size come from the heap as usual.
inline constexpr std::size_t kKeptBlockMin = 256 * 1024;
// At most this much is kept unused.
inline constexpr std::size_t kKeptBytesMax = 64 * 1024 * 1024;
// Under AddressSanitizer nothing is kept, so that it sees every block that goes.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kKeepsBlocks = false;
#else
inline constexpr bool kKeepsBlocks = true;
#endif

// A block of bytes: a kept block of exactly that size when there is one.
void* TakePixelBlock(std::size_t bytes);
// Gives a block back: kept while there is room, else freed.
void GivePixelBlock(void* block, std::size_t bytes) noexcept;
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
  template <class U>
  bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

using PixelBytes = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

}  // namespace ostrevane::gfx
