/*
 * readBackTexture asks the handle for a texture and refuses any format other than R8G8B8A8 or
 * B8G8R8A8. It then copies the texture into a CPU-readable staging texture on the same device and
 * maps it. copyRows turns the mapped rows into tight RGBA. Held releases each reference taken, on
 * every return path.
 */
#include <d3d11.h>

#include "fakes/fake_readback.h"
#include "fakes/fake_state.h"

namespace ostrevane::fakes {
namespace {

constexpr std::uint32_t kRGBA = DXGI_FORMAT_R8G8B8A8_UNORM;
constexpr std::uint32_t kBGRA = DXGI_FORMAT_B8G8R8A8_UNORM;

// Holds one reference of a COM object and gives it back at the end of the scope.
template <typename T>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (p_ != nullptr) p_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  // Gives the slot a COM out-parameter fills; the destructor releases the reference placed there.
  T** place() { return &p_; }

 private:
  T* p_ = nullptr;
};

std::string failed(const char* step, HRESULT result) {
  return format("%s failed (0x%08x)", step, static_cast<unsigned>(result));
}

// The mapped rows, RowPitch bytes apart, as RGBA rows without padding.
void copyRows(const D3D11_MAPPED_SUBRESOURCE& mapped, TexturePicture& picture) {
  // RowPitch can exceed width·4 because of padding. Each row is read at y·RowPitch and written at
  // y·row. For width 3 and RowPitch 16, 12 bytes are copied per row and 4 are skipped.
  const std::size_t row = std::size_t(picture.width) * 4;
  const bool bgra = picture.format == kBGRA;
  picture.rgba.resize(row * picture.height);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    const auto* from = static_cast<const std::uint8_t*>(mapped.pData) + std::size_t(y) * mapped.RowPitch;
    std::uint8_t* to = picture.rgba.data() + row * y;
    for (std::size_t x = 0; x < row; x += 4) {
      // For BGRA the first and third bytes trade places; alpha and green stay where they are.
      to[x + 0] = from[x + (bgra ? 2 : 0)];
      to[x + 1] = from[x + 1];
      to[x + 2] = from[x + (bgra ? 0 : 2)];
      to[x + 3] = from[x + 3];
    }
  }
}

}  // namespace

std::expected<TexturePicture, std::string> readBackTexture(void* handle) {
  Held<ID3D11Texture2D> texture;
  HRESULT hr = static_cast<IUnknown*>(handle)->QueryInterface(__uuidof(ID3D11Texture2D),
                                                               reinterpret_cast<void**>(texture.place()));
  if (FAILED(hr)) return std::unexpected(failed("QueryInterface(ID3D11Texture2D)", hr));
  D3D11_TEXTURE2D_DESC desc{};
  texture->GetDesc(&desc);
  TexturePicture picture;
  picture.width = desc.Width;
  picture.height = desc.Height;
  picture.format = desc.Format;
  picture.miscFlags = desc.MiscFlags;
  // The format is checked before any device work, so an unsupported texture fails without creating
  // anything.
  if (picture.format != kRGBA && picture.format != kBGRA) {
    return std::unexpected(format("a texture of format %u cannot be read back", picture.format));
  }

  Held<ID3D11Device> device;
  texture->GetDevice(device.place());
  Held<ID3D11DeviceContext> context;
  device->GetImmediateContext(context.place());

  // Only usage, binding, CPU access and misc flags change, so size, format, mip levels and array
  // size match the source as CopyResource needs.
  D3D11_TEXTURE2D_DESC stagingDesc = desc;
  stagingDesc.Usage = D3D11_USAGE_STAGING;
  stagingDesc.BindFlags = 0;
  stagingDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  stagingDesc.MiscFlags = 0;
  Held<ID3D11Texture2D> staging;
  hr = device->CreateTexture2D(&stagingDesc, nullptr, staging.place());
  if (FAILED(hr)) return std::unexpected(failed("CreateTexture2D (staging)", hr));
  context->CopyResource(staging.get(), texture.get());

  D3D11_MAPPED_SUBRESOURCE mapped{};
  // Map on the same immediate context follows the CopyResource above, so it reads the copied
  // contents.
  hr = context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped);
  if (FAILED(hr)) return std::unexpected(failed("Map", hr));
  copyRows(mapped, picture);
  // Unmapped here, before Held releases the staging texture at the end of the scope.
  context->Unmap(staging.get(), 0);
  return picture;
}

}  // namespace ostrevane::fakes
