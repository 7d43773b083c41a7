/*
 * Captures a window or monitor into a texture of the engine's own. newWGC makes a Direct3D 11
 * device and its runtime wrapper. start builds a capture item, a free-threaded frame pool and a
 * session, and poll copies each new frame into the output texture. Runtime classes come through
 * activationFactory, which uses wgcSystem's function pointers. stop releases only the session,
 * pool and item, so a restart reuses the device and the texture.
 */
#include "capture/wgc.h"

#include <algorithm>
#include <utility>

#include "base/format.h"
#include "base/utf.h"

namespace ostrevane::capture {
namespace {

constexpr std::int32_t kDriverHardware = 1;  // D3D_DRIVER_TYPE_HARDWARE
constexpr std::uint32_t kSdkVersion = 7;

}  // namespace

std::string stepFailed(std::string_view step, std::int32_t result) {
  // A result of -1 gives "step failed (0xffffffff)".
  return base::Sprintf("%s failed (0x%08x)", step, static_cast<std::uint32_t>(result));
}

vr::textureDesc captureTextureDesc(int width, int height) {
  vr::textureDesc d = vr::panelTextureDesc(width, height);
  // The same pixel format as the frame pool, so the region copy from frames into this texture
  // matches.
  d.Format = kPixelFormatB8G8R8A8;
  return d;
}

void closeObj(vr::com::IUnknown* object) {
  if (object == nullptr) return;
  // Null and objects without IClosable are left to their reference counts.
  if (auto closable = qi<com::IClosable>(object)) com::Close(closable->get());
}

std::expected<void, std::string> activationFactory(const wgcSystem& sys, std::string_view className,
                                                   const vr::guid& iid, void** factory) {
  if (sys.createString.fn == nullptr) return std::unexpected(sys.createString.missing);
  if (sys.getFactory.fn == nullptr) return std::unexpected(sys.getFactory.missing);
  const std::u16string name = base::Utf8ToUtf16(className);
  void* string = nullptr;
  std::int32_t hr = sys.createString.fn(name.data(), static_cast<std::uint32_t>(name.size()), &string);
  if (hr < 0) return std::unexpected(stepFailed("WindowsCreateString", hr));
  hr = sys.getFactory.fn(string, &iid, factory);
  // The runtime string is deleted whether or not a factory was found.
  if (sys.deleteString.fn != nullptr) sys.deleteString.fn(string);
  // A success code with no factory still counts as a failure.
  if (hr < 0 || *factory == nullptr) {
    return std::unexpected(stepFailed("RoGetActivationFactory " + std::string(className), hr));
  }
  return {};
}

wgc::wgc(wgc&& other) noexcept { *this = std::move(other); }

wgc& wgc::operator=(wgc&& other) noexcept {
  if (this == &other) return *this;
  // The engine's own resources are released before it takes the other's.
  close();
  dev = std::move(other.dev);
  ctx = std::move(other.ctx);
  rtDev = std::move(other.rtDev);
  item = std::move(other.item);
  pool = std::move(other.pool);
  session = std::move(other.session);
  // The other engine is left with no sizes and no output, so its destructor has nothing of these
  // to release.
  poolW = std::exchange(other.poolW, 0);
  poolH = std::exchange(other.poolH, 0);
  out = std::exchange(other.out, vr::gpuTex{});
  sys = other.sys;
  return *this;
}

wgc::~wgc() { close(); }

std::expected<wgc, std::string> newWGC(const wgcSystem& sys) {
  wgc e;
  // sys is kept by address, so the wgcSystem must outlive the engine and any engine moved from it.
  e.sys = &sys;
  if (sys.createDevice.fn == nullptr) return std::unexpected(sys.createDevice.missing);
  std::int32_t level = 0;
  std::int32_t hr = sys.createDevice.fn(nullptr, kDriverHardware, nullptr, kCreateBgraSupport, nullptr, 0,
                                        kSdkVersion, e.dev.put(), &level, e.ctx.put());
  // An early return destroys e, whose destructor releases what was made so far.
  if (hr < 0 || e.dev == nullptr || e.ctx == nullptr) return std::unexpected(stepFailed("D3D11CreateDevice", hr));
  vr::comPtr<com::IInspectable> inspectable;
  {
    auto dxgi = qi<vr::com::IDXGIDevice>(e.dev.get());
    if (!dxgi) return std::unexpected("IDXGIDevice: " + dxgi.error());
    if (sys.createFromDXGI.fn == nullptr) return std::unexpected(sys.createFromDXGI.missing);
    hr = sys.createFromDXGI.fn(dxgi->get(), inspectable.put());
  }
  if (hr < 0 || inspectable == nullptr) {
    return std::unexpected(stepFailed("CreateDirect3D11DeviceFromDXGIDevice", hr));
  }
  auto device = qi<com::IDirect3DDevice>(inspectable.get());
  if (!device) return std::unexpected("IDirect3DDevice: " + device.error());
  e.rtDev = std::move(*device);
  return e;
}

std::expected<void, std::string> wgc::start(std::uintptr_t hwnd, std::uintptr_t hmon, std::string_view,
                                            std::string_view) {
  // Any previous session is stopped first, so start also serves as a restart on a new target.
  stop();
  auto interop = activationFactory<com::IGraphicsCaptureItemInterop>(*sys, kCaptureItemClass);
  if (!interop) return std::unexpected(interop.error());
  com::hresult hr = hwnd != 0
                        ? com::CreateForWindow(interop->get(), hwnd, &com::IGraphicsCaptureItem::iid, item.putAny())
                        : com::CreateForMonitor(interop->get(), hmon, &com::IGraphicsCaptureItem::iid, item.putAny());
  if (vr::com::failed(hr) || item == nullptr) {
    item.reset();
    return std::unexpected(stepFailed("capturing that window", hr));
  }
  sizeInt32 size;
  com::get_Size(item.get(), &size);
  // Sizes are kept at least 1, so an item that reports 0 by 0 still gets a pool.
  poolW = std::max<std::int32_t>(1, size.Width);
  poolH = std::max<std::int32_t>(1, size.Height);

  {
    auto statics = activationFactory<com::IDirect3D11CaptureFramePoolStatics2>(*sys, kFramePoolClass);
    if (!statics) {
      stop();
      return std::unexpected(statics.error());
    }
    // A free-threaded pool needs no dispatcher queue, so poll can take frames on the task's own
    // thread.
    hr = com::CreateFreeThreaded(statics->get(), rtDev.get(), kPixelFormatB8G8R8A8, kPoolBuffers,
                                 sizeInt32{poolW, poolH}, pool.put());
  }
  if (vr::com::failed(hr) || pool == nullptr) {
    pool.reset();
    stop();
    return std::unexpected(stepFailed("CreateFreeThreaded", hr));
  }
  hr = com::CreateCaptureSession(pool.get(), item.get(), session.put());
  if (vr::com::failed(hr) || session == nullptr) {
    session.reset();
    stop();
    return std::unexpected(stepFailed("CreateCaptureSession", hr));
  }
  // Without these switches (older systems) the capture shows the cursor and a border.
  if (auto second = qi<com::IGraphicsCaptureSession2>(session.get())) com::put_IsCursorCaptureEnabled(second->get(), 0);
  if (auto third = qi<com::IGraphicsCaptureSession3>(session.get())) com::put_IsBorderRequired(third->get(), 0);
  hr = com::StartCapture(session.get());
  if (vr::com::failed(hr)) {
    stop();
    return std::unexpected(stepFailed("StartCapture", hr));
  }
  return {};
}

std::expected<bool, std::string> wgc::poll() {
  if (pool == nullptr) return false;
  vr::comPtr<com::IDirect3D11CaptureFrame> frame;
  const com::hresult hr = com::TryGetNextFrame(pool.get(), frame.put());
  // A failed or empty frame request counts as no frame rather than as an error.
  if (vr::com::failed(hr) || frame == nullptr) return false;
  sizeInt32 content;
  com::get_ContentSize(frame.get(), &content);
  auto copied = copyFrame(frame.get(), content);
  // The frame is closed right after the copy, which gives its buffer back to the pool.
  closeObj(frame.get());
  frame.reset();
  if (!copied) return std::unexpected(copied.error());
  // Example: going from 800 by 600 to 1024 by 768, this frame copies 800 by 600, and the recreated
  // pool gives full frames afterwards.
  if (content.Width > 0 && content.Height > 0 && (content.Width != poolW || content.Height != poolH)) {
    poolW = content.Width;
    poolH = content.Height;
    com::Recreate(pool.get(), rtDev.get(), kPixelFormatB8G8R8A8, kPoolBuffers, sizeInt32{poolW, poolH});
  }
  return true;
}

std::expected<void, std::string> wgc::copyFrame(com::IDirect3D11CaptureFrame* frame, sizeInt32 content) {
  vr::comPtr<com::IDirect3DSurface> surface;
  com::hresult hr = com::get_Surface(frame, surface.put());
  if (vr::com::failed(hr) || surface == nullptr) return std::unexpected(stepFailed("frame surface", hr));
  auto access = qi<com::IDirect3DDxgiInterfaceAccess>(surface.get());
  if (!access) return std::unexpected(access.error());
  vr::comPtr<vr::com::ID3D11Texture2D> texture;
  hr = com::GetInterface(access->get(), &vr::com::ID3D11Texture2D::iid, texture.putAny());
  if (vr::com::failed(hr) || texture == nullptr) return std::unexpected(stepFailed("frame texture", hr));

  // The region is the smaller of pool and content size on each side; an empty region copies
  // nothing and is not an error.
  const int w = std::min(poolW, content.Width);
  const int h = std::min(poolH, content.Height);
  if (w <= 0 || h <= 0) return {};
  if (auto made = ensureOut(w, h); !made) return made;
  const vr::box region{0, 0, 0, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 1};
  vr::com::CopySubresourceRegion(ctx.get(), out.tex.get(), 0, 0, 0, 0, texture.get(), 0, &region);
  // Flush sends the queued copy to the GPU now instead of leaving it in the context's queue.
  vr::com::Flush(ctx.get());
  return {};
}

std::expected<void, std::string> wgc::ensureOut(int width, int height) {
  if (out.tex != nullptr && out.w == width && out.h == height) return {};
  // The old texture is dropped first, so a failed creation leaves out empty.
  out = {};
  const vr::textureDesc desc = captureTextureDesc(width, height);
  vr::comPtr<vr::com::ID3D11Texture2D> texture;
  const com::hresult hr = vr::com::CreateTexture2D(dev.get(), &desc, nullptr, texture.put());
  if (vr::com::failed(hr) || texture == nullptr) return std::unexpected(stepFailed("CreateTexture2D", hr));
  out = {std::move(texture), width, height};
  return {};
}

void wgc::stop() {
  // The session is closed before the pool it draws frames from.
  closeObj(session.get());
  session.reset();
  closeObj(pool.get());
  pool.reset();
  item.reset();
}

void wgc::close() {
  stop();
  // Unlike stop, this also drops the output texture and the devices, in the reverse order of their
  // creation.
  out = {};
  rtDev.reset();
  ctx.reset();
  dev.reset();
}

}  // namespace ostrevane::capture
