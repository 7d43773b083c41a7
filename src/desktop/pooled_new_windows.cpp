// The program's operator new and delete draw on a BlockPool (base/block_pool.h): under
// Wine the heap's own release and re-commit of its top cost more than the drawing of a
// quiet panel. Linked into the executable (and the cost benchmark) only.

#include <cstddef>
#include <new>

#include "base/block_pool.h"

namespace {

// At most this much is kept in free lists; the pictures' pixels have a store of their own.
constexpr std::size_t kFreeCap = 32 * 1024 * 1024;

// Never destroyed: blocks may still be given back while the process ends.
ostrevane::base::BlockPool& pool() {
  alignas(ostrevane::base::BlockPool) static unsigned char place[sizeof(ostrevane::base::BlockPool)];
  static auto* made = new (place) ostrevane::base::BlockPool(kFreeCap);
  return *made;
}

}  // namespace

void* operator new(std::size_t n) { return pool().Take(n); }
void* operator new[](std::size_t n) { return pool().Take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return pool().Take(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { pool().Give(p); }
void operator delete[](void* p) noexcept { pool().Give(p); }
void operator delete(void* p, std::size_t) noexcept { pool().Give(p); }
void operator delete[](void* p, std::size_t) noexcept { pool().Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { pool().Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { pool().Give(p); }
