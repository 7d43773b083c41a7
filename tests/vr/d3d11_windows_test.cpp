// The methods we declare for Direct3D 11 against the platform's own declarations of
// the same interfaces: each sits in the slot where the platform's interface has it,
// with as many arguments of the same sizes and a result of the same kind, and each
// identifier is the platform's.

#include <d3d11.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "vr/d3d11.h"

namespace ostrevane::vr {
namespace {

// The table slot of a virtual method from its member pointer: GCC's layout (the
// Itanium one, on Windows too) holds 1 + the method's byte offset in the table.
template <typename C, typename F>
std::size_t platformSlot(F C::*member) {
  struct {
    std::uintptr_t ptr;
    std::ptrdiff_t adjust;
  } held;
  static_assert(sizeof(held) == sizeof(member));
  std::memcpy(&held, &member, sizeof(held));
  return (held.ptr - 1) / sizeof(void*);
}

// What an argument takes in the call: a reference goes as a pointer (REFIID).
template <typename T>
constexpr std::size_t passedSize = std::is_reference_v<T> ? sizeof(void*) : sizeof(T);

template <typename R, typename R2>
constexpr bool sameResult() {
  if constexpr (std::is_void_v<R> || std::is_void_v<R2>) {
    return std::is_void_v<R> == std::is_void_v<R2>;
  } else {
    return sizeof(R) == sizeof(R2);
  }
}

template <typename I, typename R, typename... A, typename C, typename R2, typename... B>
constexpr bool sameShape(com::method<I, R(A...)>, R2 (C::*)(B...)) {
  if constexpr (sizeof...(A) != sizeof...(B)) {
    return false;
  } else {
    return sameResult<R, R2>() && ((passedSize<A> == passedSize<B>) && ...);
  }
}

struct Row {
  std::string name;
  std::size_t ours;
  std::size_t platform;
  bool shape;
};

template <typename I, typename Signature, typename Member>
Row row(const char* name, com::method<I, Signature> ours, Member platform) {
  return {name, ours.index, platformSlot(platform), sameShape(ours, platform)};
}

TEST(Direct3DMethods, SitInThePlatformsSlotsWithItsArguments) {
  // unknwn.h adds a typed QueryInterface overload; this is the table's.
  using PlatformQueryInterface = HRESULT (STDMETHODCALLTYPE IUnknown::*)(REFIID, void**);
  const Row rows[] = {
      row("IUnknown::QueryInterface", com::QueryInterface,
          static_cast<PlatformQueryInterface>(&IUnknown::QueryInterface)),
      row("IUnknown::Release", com::Release, &IUnknown::Release),
      row("ID3D11Device::CreateTexture2D", com::CreateTexture2D, &ID3D11Device::CreateTexture2D),
      row("ID3D11DeviceContext::Map", com::Map, &ID3D11DeviceContext::Map),
      row("ID3D11DeviceContext::Unmap", com::Unmap, &ID3D11DeviceContext::Unmap),
      row("ID3D11DeviceContext::CopySubresourceRegion", com::CopySubresourceRegion,
          &ID3D11DeviceContext::CopySubresourceRegion),
      row("ID3D11DeviceContext::CopyResource", com::CopyResource, &ID3D11DeviceContext::CopyResource),
      row("ID3D11DeviceContext::UpdateSubresource", com::UpdateSubresource, &ID3D11DeviceContext::UpdateSubresource),
      row("ID3D11DeviceContext::Flush", com::Flush, &ID3D11DeviceContext::Flush),
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.ours, r.platform);
    EXPECT_TRUE(r.shape) << "the arguments or the result differ";
  }
}

TEST(Direct3DMethods, RecordsAndIdentifiersAreThePlatforms) {
  EXPECT_EQ(sizeof(textureDesc), sizeof(D3D11_TEXTURE2D_DESC));
  EXPECT_EQ(sizeof(box), sizeof(D3D11_BOX));
  EXPECT_EQ(sizeof(mappedSubresource), sizeof(D3D11_MAPPED_SUBRESOURCE));
  EXPECT_EQ(offsetof(mappedSubresource, rowPitch), offsetof(D3D11_MAPPED_SUBRESOURCE, RowPitch));
  EXPECT_EQ(std::memcmp(&com::ID3D11Texture2D::iid, &__uuidof(ID3D11Texture2D), sizeof(guid)), 0);
  EXPECT_EQ(std::memcmp(&com::IDXGIDevice::iid, &__uuidof(IDXGIDevice), sizeof(guid)), 0);
}

}  // namespace
}  // namespace ostrevane::vr
