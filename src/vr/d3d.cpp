/*
 * Makes the panel device and keeps one shared RGBA texture per panel. newD3D makes the device
 * through a given D3D11CreateDevice, ensure makes or re-makes a gpuTex at the wanted size, and
 * upload copies a picture into it. Failures come back as text naming the call and its HRESULT.
 */
#include "vr/d3d.h"

#include <utility>

#include "base/format.h"

namespace ostrevane::vr {
namespace {

constexpr std::uint32_t kFormatRGBA8 = 28;       // DXGI_FORMAT_R8G8B8A8_UNORM
constexpr std::uint32_t kBindShaderResource = 8;  // D3D11_BIND_SHADER_RESOURCE
constexpr std::uint32_t kMiscShared = 2;          // D3D11_RESOURCE_MISC_SHARED
constexpr std::int32_t kDriverHardware = 1;       // D3D_DRIVER_TYPE_HARDWARE
constexpr std::uint32_t kSdkVersion = 7;

// The cast lets a failing, negative HRESULT print as eight hex digits.
std::string failure(const char* what, com::hresult result) {
  return base::Sprintf("%s failed (0x%08x)", what, static_cast<std::uint32_t>(result));
}

}  // namespace

textureDesc panelTextureDesc(int width, int height) {
  textureDesc d;
  d.Width = static_cast<std::uint32_t>(width);
  d.Height = static_cast<std::uint32_t>(height);
  d.MipLevels = 1;
  d.ArraySize = 1;
  d.Format = kFormatRGBA8;
  d.SampleCount = 1;
  d.SampleQuality = 0;
  d.Usage = 0;
  d.BindFlags = kBindShaderResource;
  d.CPUAccessFlags = 0;
  d.MiscFlags = kMiscShared;
  return d;
}

void gpuTex::release() { tex.reset(); }

std::expected<void, std::string> d3d::ensure(gpuTex& t, int w, int h) {
  // With a texture held at the same size, nothing is made. Otherwise the old texture is released
  // first, so after a failed creation t holds none and the next call tries again.
  if (t.tex != nullptr && t.w == w && t.h == h) return {};
  t.release();
  const textureDesc desc = panelTextureDesc(w, h);
  comPtr<com::ID3D11Texture2D> texture;
  const com::hresult result = com::CreateTexture2D(dev.get(), &desc, nullptr, texture.put());
  if (com::failed(result) || texture == nullptr) return std::unexpected(failure("CreateTexture2D", result));
  t.tex = std::move(texture);
  t.w = w;
  t.h = h;
  return {};
}

std::expected<void, std::string> d3d::upload(gpuTex& t, const std::uint8_t* pixels, int w, int h, int stride) {
  if (auto made = ensure(t, w, h); !made) return made;
  // Subresource 0 with a null box fills the whole texture, taking stride as the row pitch in
  // bytes.
  com::UpdateSubresource(ctx.get(), t.tex.get(), 0, nullptr, pixels, static_cast<std::uint32_t>(stride), 0);
  com::Flush(ctx.get());
  return {};
}

void d3d::close() {
  ctx.reset();
  dev.reset();
}

std::expected<d3d, std::string> newD3D(CreateDeviceFn create) {
  d3d made;
  std::int32_t level = 0;
  const com::hresult result =
      create(nullptr, kDriverHardware, nullptr, 0, nullptr, 0, kSdkVersion, made.dev.put(), &level, made.ctx.put());
  // A success code with either pointer null still counts as a failure.
  if (com::failed(result) || made.dev == nullptr || made.ctx == nullptr) {
    return std::unexpected(failure("D3D11CreateDevice", result));
  }
  return made;
}

}  // namespace ostrevane::vr
