#pragma once
// Calls into COM and Windows Runtime objects through their method tables. Each
// interface the program uses is declared once, in the header of its family: a type
// named as published, its identifier when it is asked for by one, and one `method`
// per method called, which holds the slot and the signature and makes the call.
// Nothing else reads a method table; the stand-in objects of the native tests fill
// theirs from the same methods.
//
// The interface types live in namespace com, so that the published names stand
// beside the platform's own declarations (some Windows tests include both). They
// are never made, only pointed at; ownership is comPtr's (vr/com_ptr.h).

#include <cstddef>
#include <cstdint>

#include "vr/guid.h"

namespace ostrevane::vr::com {

// A COM result: a failure when negative.
using hresult = std::int32_t;
inline bool failed(hresult result) { return result < 0; }

// Calls method `slot` of an object: the object's first pointer-sized word points at
// its method table, whose entry `slot` is called with the object and the arguments.
// Only `method` below calls it, so each slot comes with its signature.
template <typename R, typename Interface, typename... A>
R comCall(Interface* object, std::size_t slot, A... args) {
  auto* table = *reinterpret_cast<void* const* const*>(object);
  return reinterpret_cast<R (*)(Interface*, A...)>(table[slot])(object, args...);
}

// Method `index` of Interface's method table, with its signature (the object not
// counted); calling it calls that method of an object.
template <typename Interface, typename Signature>
struct method;
template <typename Interface, typename R, typename... A>
struct method<Interface, R(A...)> {
  std::size_t index;

  R operator()(Interface* object, A... args) const { return comCall<R, Interface, A...>(object, index, args...); }
};

// IUnknown: every interface starts with its methods.
struct IUnknown {
  IUnknown() = delete;
};
inline constexpr method<IUnknown, hresult(const guid* iid, void** answer)> QueryInterface{0};
inline constexpr method<IUnknown, std::uint32_t()> Release{2};

}  // namespace ostrevane::vr::com
