#pragma once
// Panel textures through Direct3D 11: the panel loop's own device and one shared
// texture per panel, into which each new picture is copied before SteamVR gets it.
// Everything but making the device goes through the objects' method tables, so the
// same code runs against the stand-in device of the native tests.

#include <cstdint>
#include <expected>
#include <string>

namespace ostrevane::vr {

// Calls method `slot` of a COM object: the first pointer-sized word of the object is
// its method table, whose entry `slot` is called with the object and the arguments.
// Gives the raw result; for the methods used here it is an HRESULT.
template <typename... Args>
std::intptr_t comCall(void* object, int slot, Args... args) {
  using Method = std::intptr_t (*)(void*, Args...);
  auto* table = *static_cast<void* const* const*>(object);
  return reinterpret_cast<Method>(table[slot])(object, args...);
}

// A COM result is a failure when negative as a 32-bit signed value.
inline bool comFailed(std::intptr_t result) { return static_cast<std::int32_t>(result) < 0; }

inline constexpr int kReleaseSlot = 2;              // IUnknown::Release
inline constexpr int kCreateTexture2DSlot = 5;      // ID3D11Device
inline constexpr int kUpdateSubresourceSlot = 48;   // ID3D11DeviceContext
inline constexpr int kFlushSlot = 111;              // ID3D11DeviceContext

// The published D3D11_TEXTURE2D_DESC, field by field.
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

// A panel texture: RGBA bytes in picture order, shader resource, shared.
textureDesc panelTextureDesc(int width, int height);

// One texture and its size; the zero value holds none.
struct gpuTex {
  void* tex = nullptr;  // ID3D11Texture2D*
  int w = 0;
  int h = 0;

  // Releases the texture when one is held; the size stays.
  void release();
};

// The device and its immediate context; used only by the thread that made them.
struct d3d {
  void* dev = nullptr;  // ID3D11Device*
  void* ctx = nullptr;  // ID3D11DeviceContext*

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
                                        std::uint32_t sdkVersion, void** device, std::int32_t* featureLevel,
                                        void** context);

// A hardware device on the default adapter through the given D3D11CreateDevice.
[[nodiscard]] std::expected<d3d, std::string> newD3D(CreateDeviceFn create);

#ifdef _WIN32
// The same through "d3d11.dll" from the system folder.
[[nodiscard]] std::expected<d3d, std::string> newD3D();
#endif

}  // namespace ostrevane::vr
