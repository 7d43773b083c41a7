#include "gfx/pixel_store.h"

#include <map>
#include <mutex>
#include <new>

namespace ostrevane::gfx {
namespace {

struct keptBlocks {
  std::mutex mu;
  std::multimap<std::size_t, void*> bySize;
  std::size_t bytes = 0;
};

// Never destroyed: pictures may still go while the process ends.
keptBlocks& kept() {
  static auto* blocks = new keptBlocks();
  return *blocks;
}

}  // namespace

void* TakePixelBlock(std::size_t bytes) {
  if (bytes >= kKeptBlockMin) {
    keptBlocks& k = kept();
    std::lock_guard lock(k.mu);
    if (auto it = k.bySize.find(bytes); it != k.bySize.end()) {
      void* block = it->second;
      k.bySize.erase(it);
      k.bytes -= bytes;
      return block;
    }
  }
  return ::operator new(bytes);
}

void GivePixelBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (kKeepsBlocks && bytes >= kKeptBlockMin) {
    keptBlocks& k = kept();
    std::lock_guard lock(k.mu);
    if (k.bytes + bytes <= kKeptBytesMax) {
      try {
        k.bySize.emplace(bytes, block);
        k.bytes += bytes;
        return;
      } catch (const std::bad_alloc&) {
        // no room to note it: free it below
      }
    }
  }
  ::operator delete(block);
}

std::size_t KeptPixelBytes() {
  keptBlocks& k = kept();
  std::lock_guard lock(k.mu);
  return k.bytes;
}

}  // namespace ostrevane::gfx
