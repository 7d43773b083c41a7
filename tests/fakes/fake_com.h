#pragma once
// Method tables of stand-in COM objects, filled from the methods the program calls
// (vr/com.h): a stand-in's method takes the object as void* and then exactly the
// method's arguments, and gives exactly its result, or it does not compile.

#include <cstddef>
#include <utility>

#include "vr/com.h"

namespace ostrevane::fakes {

using tableEntry = const void*;

template <typename Interface, typename R, typename... A>
std::pair<std::size_t, tableEntry> entry(vr::com::method<Interface, R(A...)> m, R (*standIn)(void*, A...)) {
  return {m.index, reinterpret_cast<tableEntry>(standIn)};
}

}  // namespace ostrevane::fakes
