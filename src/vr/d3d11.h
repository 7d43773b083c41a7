#pragma once
// The Direct3D 11 interfaces the program calls and the records their methods take,
// with DXGI's view of a device, which the window capture asks for.

#include <cstdint>

#include "vr/com.h"

namespace ostrevane::vr {

// D3D11_TEXTURE2D_DESC, field by field.
struct textureDesc {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint32_t MipLevels = 0;
  std::uint32_t ArraySize = 0;
  std::uint32_t Format = 0;
  std::uint32_t SampleCount = 0;
  std::uint32_t SampleQuality = 0;
  std::uint32_t Usage = 0;
  std::uint32_t BindFlags = 0;
  std::uint32_t CPUAccessFlags = 0;
  std::uint32_t MiscFlags = 0;
};
static_assert(sizeof(textureDesc) == 44);

// D3D11_BOX: a half-open region of a resource.
struct box {
  std::uint32_t left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 0;
};
static_assert(sizeof(box) == 24);

// D3D11_MAPPED_SUBRESOURCE.
struct mappedSubresource {
  void* data = nullptr;
  std::uint32_t rowPitch = 0;
  std::uint32_t depthPitch = 0;
};
static_assert(sizeof(mappedSubresource) == sizeof(void*) + 8);

}  // namespace ostrevane::vr

namespace ostrevane::vr::com {

// ID3D11Resource: what the context's copies take; a two-dimensional texture is one.
struct ID3D11Resource : IUnknown {};

// ID3D11Texture2D
struct ID3D11Texture2D : ID3D11Resource {
  static constexpr guid iid = mustGUID("{6F15AAF2-D208-4E89-9AB4-489535D34F9C}");
};

// ID3D11Device
struct ID3D11Device : IUnknown {};
inline constexpr method<ID3D11Device,
                        hresult(const textureDesc* desc, const void* initialData, ID3D11Texture2D** texture)>
    CreateTexture2D{5};

// ID3D11DeviceContext
struct ID3D11DeviceContext : IUnknown {};
inline constexpr method<ID3D11DeviceContext, hresult(ID3D11Resource* resource, std::uint32_t subresource,
                                                     std::uint32_t mapType, std::uint32_t flags,
                                                     mappedSubresource* mapped)>
    Map{14};
inline constexpr method<ID3D11DeviceContext, void(ID3D11Resource* resource, std::uint32_t subresource)> Unmap{15};
inline constexpr method<ID3D11DeviceContext,
                        void(ID3D11Resource* destination, std::uint32_t destinationSubresource, std::uint32_t x,
                             std::uint32_t y, std::uint32_t z, ID3D11Resource* source, std::uint32_t sourceSubresource,
                             const box* region)>
    CopySubresourceRegion{46};
inline constexpr method<ID3D11DeviceContext, void(ID3D11Resource* destination, ID3D11Resource* source)>
    CopyResource{47};
inline constexpr method<ID3D11DeviceContext,
                        void(ID3D11Resource* destination, std::uint32_t destinationSubresource, const box* region,
                             const void* data, std::uint32_t rowPitch, std::uint32_t depthPitch)>
    UpdateSubresource{48};
inline constexpr method<ID3D11DeviceContext, void()> Flush{111};

// IDXGIDevice: the DXGI side of a Direct3D 11 device.
struct IDXGIDevice : IUnknown {
  static constexpr guid iid = mustGUID("{54EC77FA-1377-44E6-8C32-88FD5F44C84C}");
};

}  // namespace ostrevane::vr::com
