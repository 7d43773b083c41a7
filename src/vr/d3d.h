#pragma once
// Panel textures through Direct3D 11: the panel loop's own device and one shared
// texture per panel, into which each new picture is copied before SteamVR gets it.
// Everything but making the device goes through the objects' method tables
// (vr/d3d11.h), so the same code runs against the stand-in device of the native tests.

#include <cstdint>
#include <expected>
#include <string>

#include "vr/com_ptr.h"
#include "vr/d3d11.h"

namespace ostrevane::vr {

// A panel texture: RGBA bytes in picture order, shader resource, shared.
textureDesc panelTextureDesc(int width, int height);

// One texture and its size; the zero value holds none. It owns the texture.
struct gpuTex {
  comPtr<com::ID3D11Texture2D> tex;
  int w = 0;
  int h = 0;

  // Releases the texture when one is held; the size stays.
  void release();
};

// The device and its immediate context, owned; used only by the thread that made them.
struct d3d {
  comPtr<com::ID3D11Device> dev;
  comPtr<com::ID3D11DeviceContext> ctx;  // released before the device

  // Makes sure t holds a panel texture of w × h, re-making it when the size differs.
  [[nodiscard]] std::expected<void, std::string> ensure(gpuTex& t, int w, int h);
  // Copies the picture into t (made or re-made as needed) and flushes the context.
  [[nodiscard]] std::expected<void, std::string> upload(gpuTex& t, const std::uint8_t* pixels, int w, int h,
                                                        int stride);
  // Releases the context, then the device.
  void close();
};

// Signature of D3D11CreateDevice.
using CreateDeviceFn = std::int32_t (*)(void* adapter, std::int32_t driverType, void* software, std::uint32_t flags,
                                        const std::int32_t* featureLevels, std::uint32_t featureLevelCount,
                                        std::uint32_t sdkVersion, com::ID3D11Device** device,
                                        std::int32_t* featureLevel, com::ID3D11DeviceContext** context);

// A hardware device on the default adapter through the given D3D11CreateDevice.
[[nodiscard]] std::expected<d3d, std::string> newD3D(CreateDeviceFn create);

#ifdef _WIN32
// The same through "d3d11.dll" from the system folder.
[[nodiscard]] std::expected<d3d, std::string> newD3D();
#endif

}  // namespace ostrevane::vr
