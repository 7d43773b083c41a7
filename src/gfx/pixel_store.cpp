#include "gfx/pixel_store.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace ostrevane::gfx {
namespace {

struct keptBlock {
  std::size_t bytes;
  void* block;
  std::chrono::steady_clock::time_point given;
};

// In the order they were given back: the front was kept longest. A few dozen at most.
struct keptBlocks {
  std::mutex mu;
  std::vector<keptBlock> blocks;
  std::size_t bytes = 0;
};

// Never destroyed: pictures may still go while the process ends.
keptBlocks& kept() {
  static auto* blocks = new keptBlocks();
  return *blocks;
}

// Frees the front n blocks. Caller holds mu.
void dropFront(keptBlocks& k, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    ::operator delete(k.blocks[i].block);
    k.bytes -= k.blocks[i].bytes;
  }
  k.blocks.erase(k.blocks.begin(), k.blocks.begin() + std::ptrdiff_t(n));
}

// Frees the blocks given back before the idle limit. Caller holds mu.
void dropIdle(keptBlocks& k, std::chrono::steady_clock::time_point now) {
  std::size_t n = 0;
  while (n < k.blocks.size() && now - k.blocks[n].given > kKeptIdle) ++n;
  dropFront(k, n);
}

}  // namespace

void* TakePixelBlock(std::size_t bytes) {
  if (bytes >= kKeptBlockMin) {
    keptBlocks& k = kept();
    std::lock_guard lock(k.mu);
    dropIdle(k, std::chrono::steady_clock::now());
    // The block given back last is the one most likely still in the cache.
    auto it = std::find_if(k.blocks.rbegin(), k.blocks.rend(),
                           [&](const keptBlock& b) { return b.bytes == bytes; });
    if (it != k.blocks.rend()) {
      void* block = it->block;
      k.bytes -= bytes;
      k.blocks.erase(std::next(it).base());
      return block;
    }
  }
  return ::operator new(bytes);
}

void GivePixelBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (kKeepsBlocks && bytes >= kKeptBlockMin && bytes <= kKeptBytesMax) {
    keptBlocks& k = kept();
    std::lock_guard lock(k.mu);
    const auto now = std::chrono::steady_clock::now();
    dropIdle(k, now);
    std::size_t n = 0, room = kKeptBytesMax - k.bytes;
    for (; room < bytes; ++n) room += k.blocks[n].bytes;
    dropFront(k, n);
    try {
      k.blocks.push_back({bytes, block, now});
      k.bytes += bytes;
      return;
    } catch (const std::bad_alloc&) {
      // no room to note it: free it below
    }
  }
  ::operator delete(block);
}

void DropIdlePixelBlocks(std::chrono::steady_clock::time_point now) {
  keptBlocks& k = kept();
  std::lock_guard lock(k.mu);
  dropIdle(k, now);
}

std::size_t KeptPixelBytes() {
  keptBlocks& k = kept();
  std::lock_guard lock(k.mu);
  return k.bytes;
}

}  // namespace ostrevane::gfx
