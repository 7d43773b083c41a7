#include "capture/wgc.h"

#include <algorithm>
#include <utility>

#include "base/format.h"
#include "base/utf.h"

namespace ostrevane::capture {
namespace {

using vr::comCall;
using vr::comFailed;

constexpr std::int32_t kDriverHardware = 1;  // D3D_DRIVER_TYPE_HARDWARE
constexpr std::uint32_t kSdkVersion = 7;

// Sets object to null after releasing it.
void drop(void*& object) {
  release(object);
  object = nullptr;
}

// Releases each object when the scope ends.
struct releasing {
  void*& a;
  ~releasing() { drop(a); }
};

}  // namespace

std::string stepFailed(std::string_view step, std::intptr_t result) {
  return base::Sprintf("%s failed (0x%08x)", step, static_cast<std::uint32_t>(result));
}

vr::textureDesc captureTextureDesc(int width, int height) {
  vr::textureDesc d = vr::panelTextureDesc(width, height);
  d.Format = kPixelFormatB8G8R8A8;
  return d;
}

void release(void* object) {
  if (object != nullptr) comCall(object, vr::kReleaseSlot);
}

std::expected<void*, std::string> qi(void* object, const guid& iid) {
  void* answer = nullptr;
  std::intptr_t hr = comCall(object, kQueryInterfaceSlot, &iid, &answer);
  if (comFailed(hr) || answer == nullptr) {
    return std::unexpected(stepFailed("QueryInterface", hr));
  }
  return answer;
}

void closeObj(void* object) {
  if (object == nullptr) return;
  auto closable = qi(object, IID_IClosable);
  if (!closable) return;
  comCall(*closable, kCloseSlot);
  release(*closable);
}

std::expected<void*, std::string> activationFactory(const wgcSystem& sys, std::string_view className,
                                                    const guid& iid) {
  if (sys.createString.fn == nullptr) return std::unexpected(sys.createString.missing);
  if (sys.getFactory.fn == nullptr) return std::unexpected(sys.getFactory.missing);
  const std::u16string name = base::Utf8ToUtf16(className);
  void* string = nullptr;
  std::int32_t hr = sys.createString.fn(name.data(), static_cast<std::uint32_t>(name.size()), &string);
  if (hr < 0) return std::unexpected(stepFailed("WindowsCreateString", hr));
  void* factory = nullptr;
  hr = sys.getFactory.fn(string, &iid, &factory);
  if (sys.deleteString.fn != nullptr) sys.deleteString.fn(string);
  if (hr < 0 || factory == nullptr) {
    return std::unexpected(stepFailed("RoGetActivationFactory " + std::string(className), hr));
  }
  return factory;
}

wgc::wgc(wgc&& other) noexcept { *this = std::move(other); }

wgc& wgc::operator=(wgc&& other) noexcept {
  if (this == &other) return *this;
  close();
  dev = std::exchange(other.dev, nullptr);
  ctx = std::exchange(other.ctx, nullptr);
  rtDev = std::exchange(other.rtDev, nullptr);
  item = std::exchange(other.item, nullptr);
  pool = std::exchange(other.pool, nullptr);
  session = std::exchange(other.session, nullptr);
  poolW = std::exchange(other.poolW, 0);
  poolH = std::exchange(other.poolH, 0);
  out = std::exchange(other.out, vr::gpuTex{});
  sys = other.sys;
  return *this;
}

wgc::~wgc() { close(); }

std::expected<wgc, std::string> newWGC(const wgcSystem& sys) {
  wgc e;
  e.sys = &sys;
  if (sys.createDevice.fn == nullptr) return std::unexpected(sys.createDevice.missing);
  std::int32_t level = 0;
  std::int32_t hr = sys.createDevice.fn(nullptr, kDriverHardware, nullptr, kCreateBgraSupport, nullptr, 0,
                                        kSdkVersion, &e.dev, &level, &e.ctx);
  if (hr < 0 || e.dev == nullptr || e.ctx == nullptr) {
    e.close();
    return std::unexpected(stepFailed("D3D11CreateDevice", hr));
  }
  auto dxgi = qi(e.dev, IID_IDXGIDevice);
  if (!dxgi) {
    e.close();
    return std::unexpected("IDXGIDevice: " + dxgi.error());
  }
  if (sys.createFromDXGI.fn == nullptr) {
    release(*dxgi);
    e.close();
    return std::unexpected(sys.createFromDXGI.missing);
  }
  void* inspectable = nullptr;
  hr = sys.createFromDXGI.fn(*dxgi, &inspectable);
  release(*dxgi);
  if (hr < 0 || inspectable == nullptr) {
    e.close();
    return std::unexpected(stepFailed("CreateDirect3D11DeviceFromDXGIDevice", hr));
  }
  auto device = qi(inspectable, IID_IDirect3DDevice);
  release(inspectable);
  if (!device) {
    e.close();
    return std::unexpected("IDirect3DDevice: " + device.error());
  }
  e.rtDev = *device;
  return e;
}

std::expected<void, std::string> wgc::start(std::uintptr_t hwnd, std::uintptr_t hmon, std::string_view,
                                            std::string_view) {
  stop();
  auto interop = activationFactory(*sys, kCaptureItemClass, IID_IGraphicsCaptureItemInterop);
  if (!interop) return std::unexpected(interop.error());
  void* factory = *interop;
  releasing factoryDone{factory};

  const int slot = hwnd != 0 ? kCreateForWindowSlot : kCreateForMonitorSlot;
  std::intptr_t hr = comCall(factory, slot, hwnd != 0 ? hwnd : hmon, &IID_IGraphicsCaptureItem, &item);
  if (comFailed(hr) || item == nullptr) {
    item = nullptr;
    return std::unexpected(stepFailed("capturing that window", hr));
  }
  sizeInt32 size;
  comCall(item, kGetSizeSlot, &size);
  poolW = std::max<std::int32_t>(1, size.Width);
  poolH = std::max<std::int32_t>(1, size.Height);

  auto statics = activationFactory(*sys, kFramePoolClass, IID_IDirect3D11CaptureFramePoolStatics2);
  if (!statics) {
    stop();
    return std::unexpected(statics.error());
  }
  hr = comCall(*statics, kCreateFreeThreadedSlot, rtDev, kPixelFormatB8G8R8A8, kPoolBuffers, sizeInt32{poolW, poolH},
               &pool);
  release(*statics);
  if (comFailed(hr) || pool == nullptr) {
    pool = nullptr;
    stop();
    return std::unexpected(stepFailed("CreateFreeThreaded", hr));
  }
  hr = comCall(pool, kCreateCaptureSessionSlot, item, &session);
  if (comFailed(hr) || session == nullptr) {
    session = nullptr;
    stop();
    return std::unexpected(stepFailed("CreateCaptureSession", hr));
  }
  // Without these switches (older systems) the capture shows the cursor and a border.
  if (auto second = qi(session, IID_IGraphicsCaptureSession2)) {
    comCall(*second, kPutCursorCaptureSlot, std::uint8_t{0});
    release(*second);
  }
  if (auto third = qi(session, IID_IGraphicsCaptureSession3)) {
    comCall(*third, kPutBorderRequiredSlot, std::uint8_t{0});
    release(*third);
  }
  hr = comCall(session, kStartCaptureSlot);
  if (comFailed(hr)) {
    stop();
    return std::unexpected(stepFailed("StartCapture", hr));
  }
  return {};
}

std::expected<bool, std::string> wgc::poll() {
  if (pool == nullptr) return false;
  void* frame = nullptr;
  std::intptr_t hr = comCall(pool, kTryGetNextFrameSlot, &frame);
  if (comFailed(hr) || frame == nullptr) return false;
  sizeInt32 content;
  comCall(frame, kGetContentSizeSlot, &content);
  auto copied = copyFrame(frame, content);
  closeObj(frame);
  release(frame);
  if (!copied) return std::unexpected(copied.error());
  if (content.Width > 0 && content.Height > 0 && (content.Width != poolW || content.Height != poolH)) {
    poolW = content.Width;
    poolH = content.Height;
    comCall(pool, kRecreateSlot, rtDev, kPixelFormatB8G8R8A8, kPoolBuffers, sizeInt32{poolW, poolH});
  }
  return true;
}

std::expected<void, std::string> wgc::copyFrame(void* frame, sizeInt32 content) {
  void* surface = nullptr;
  std::intptr_t hr = comCall(frame, kGetSurfaceSlot, &surface);
  if (comFailed(hr) || surface == nullptr) {
    return std::unexpected(stepFailed("frame surface", hr));
  }
  releasing surfaceDone{surface};
  auto accessed = qi(surface, IID_IDirect3DDxgiInterfaceAccess);
  if (!accessed) return std::unexpected(accessed.error());
  void* access = *accessed;
  releasing accessDone{access};
  void* texture = nullptr;
  hr = comCall(access, kGetInterfaceSlot, &IID_ID3D11Texture2D, &texture);
  if (comFailed(hr) || texture == nullptr) {
    return std::unexpected(stepFailed("frame texture", hr));
  }
  releasing textureDone{texture};

  const int w = std::min(poolW, content.Width);
  const int h = std::min(poolH, content.Height);
  if (w <= 0 || h <= 0) return {};
  if (auto made = ensureOut(w, h); !made) return made;
  const box region{0, 0, 0, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 1};
  comCall(ctx, kCopySubresourceRegionSlot, out.tex, std::uint32_t{0}, std::uint32_t{0}, std::uint32_t{0},
          std::uint32_t{0}, texture, std::uint32_t{0}, &region);
  comCall(ctx, vr::kFlushSlot);
  return {};
}

std::expected<void, std::string> wgc::ensureOut(int width, int height) {
  if (out.tex != nullptr && out.w == width && out.h == height) return {};
  out.release();
  out = {};
  const vr::textureDesc desc = captureTextureDesc(width, height);
  void* texture = nullptr;
  std::intptr_t hr = comCall(dev, vr::kCreateTexture2DSlot, &desc, static_cast<const void*>(nullptr), &texture);
  if (comFailed(hr) || texture == nullptr) {
    return std::unexpected(stepFailed("CreateTexture2D", hr));
  }
  out = {texture, width, height};
  return {};
}

void wgc::stop() {
  closeObj(session);
  drop(session);
  closeObj(pool);
  drop(pool);
  drop(item);
}

void wgc::close() {
  stop();
  out.release();
  out = {};
  drop(rtDev);
  drop(ctx);
  drop(dev);
}

}  // namespace ostrevane::capture
