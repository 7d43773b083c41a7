/*
 * Replaces the global operator new and delete so that every block taken through them is counted in
 * held, which heapBytesHeld reports. take asks malloc for the size plus a header, writes the size
 * at the block's start and returns the address just past the header. give steps back by the
 * header, subtracts the stored size and frees. The nothrow forms turn bad_alloc into nullptr, and
 * the sized deletes ignore the size they are given and use the header's.
 */
#include "heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace ostrevane::bench {
namespace {

// Atomic, so that allocations from any thread keep the count exact.
std::atomic<std::size_t> held{0};

// Each block carries its size in front, in a header that keeps the block's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* take(std::size_t n) {
  void* p = std::malloc(n + kHeader);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  held += n;
  return static_cast<char*>(p) + kHeader;
}

void give(void* p) noexcept {
  // Deleting null must do nothing; stepping back from null by the header would not be a valid
  // pointer.
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  held -= *static_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

std::size_t heapBytesHeld() { return held.load(); }

}  // namespace ostrevane::bench

void* operator new(std::size_t n) { return ostrevane::bench::take(n); }
void* operator new[](std::size_t n) { return ostrevane::bench::take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return ostrevane::bench::take(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { ostrevane::bench::give(p); }
void operator delete[](void* p) noexcept { ostrevane::bench::give(p); }
void operator delete(void* p, std::size_t) noexcept { ostrevane::bench::give(p); }
void operator delete[](void* p, std::size_t) noexcept { ostrevane::bench::give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ostrevane::bench::give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ostrevane::bench::give(p); }
