#pragma once
// The bytes this program holds through operator new, counted by its own replacement of
// the global operator new and delete (linked into the cost program only): the program's
// own heap, alike in both builds and apart from what the C runtime and the system keep.

#include <cstddef>

namespace ostrevane::bench {

std::size_t heapBytesHeld();

}  // namespace ostrevane::bench
