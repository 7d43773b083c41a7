#pragma once
// The window capture engine: mirrors one desktop window (or a monitor) into a
// shared B8G8R8A8 Direct3D 11 texture that SteamVR can read. It drives
// Windows.Graphics.Capture through the objects' method tables
// (capture/graphics_capture.h) and reaches the system only through the procedures
// in wgcSystem, so native tests run it against stand-in objects.
//
// No thread or lock of its own: the owner calls it from one thread, which has
// initialised the Windows Runtime in the multi-threaded apartment.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "capture/graphics_capture.h"
#include "vr/com_ptr.h"
#include "vr/d3d.h"

namespace ostrevane::capture {

// A procedure looked up at run time: the procedure, or the lookup's error text.
template <typename Fn>
struct optionalProc {
  Fn fn = nullptr;
  std::string missing = "not looked up";
};

using CreateFromDXGIFn = std::int32_t (*)(vr::com::IDXGIDevice* dxgiDevice, com::IInspectable** inspectable);
using GetActivationFactoryFn = std::int32_t (*)(void* className, const vr::guid* iid, void** factory);
using CreateStringFn = std::int32_t (*)(const char16_t* text, std::uint32_t length, void** string);
using DeleteStringFn = std::int32_t (*)(void* string);

// The system procedures the engine calls (d3d11.dll and combase.dll).
struct wgcSystem {
  optionalProc<vr::CreateDeviceFn> createDevice;        // D3D11CreateDevice
  optionalProc<CreateFromDXGIFn> createFromDXGI;        // CreateDirect3D11DeviceFromDXGIDevice
  optionalProc<GetActivationFactoryFn> getFactory;      // RoGetActivationFactory
  optionalProc<CreateStringFn> createString;            // WindowsCreateString
  optionalProc<DeleteStringFn> deleteString;            // WindowsDeleteString
};

#ifdef _WIN32
// The procedures of the system's own libraries, looked up once; a missing one
// (Wine has no CreateDirect3D11DeviceFromDXGIDevice) keeps its lookup error.
const wgcSystem& systemWGC();
#endif

inline constexpr std::int32_t kPixelFormatB8G8R8A8 = 87;  // DirectXPixelFormat and DXGI_FORMAT alike
inline constexpr std::int32_t kPoolBuffers = 2;
inline constexpr std::uint32_t kCreateBgraSupport = 0x20;  // D3D11_CREATE_DEVICE_BGRA_SUPPORT

// "<step> failed (0x%08x)" with the result's unsigned 32-bit value.
std::string stepFailed(std::string_view step, std::int32_t result);

// The output texture's description: shared, shader resource, B8G8R8A8.
vr::textureDesc captureTextureDesc(int width, int height);

// The engine. Move-only; the destructor closes it.
struct wgc {
  vr::comPtr<vr::com::ID3D11Device> dev;              // the engine's own device
  vr::comPtr<vr::com::ID3D11DeviceContext> ctx;       // its immediate context
  vr::comPtr<com::IDirect3DDevice> rtDev;             // the device as the Windows Runtime takes it
  vr::comPtr<com::IGraphicsCaptureItem> item;         // null while stopped
  vr::comPtr<com::IDirect3D11CaptureFramePool> pool;  // null while stopped
  vr::comPtr<com::IGraphicsCaptureSession> session;   // null while stopped
  std::int32_t poolW = 0;                             // the size the pool was made or last remade with
  std::int32_t poolH = 0;
  vr::gpuTex out;  // the output texture; none until the first frame is copied
  const wgcSystem* sys = nullptr;

  wgc() = default;
  wgc(wgc&& other) noexcept;
  wgc& operator=(wgc&& other) noexcept;
  wgc(const wgc&) = delete;
  wgc& operator=(const wgc&) = delete;
  ~wgc();

  // Stops any capture, then captures the window when hwnd is not 0, else the
  // monitor. The label and executable name are the caller's; the engine ignores them.
  [[nodiscard]] std::expected<void, std::string> start(std::uintptr_t hwnd, std::uintptr_t hmon,
                                                       std::string_view label, std::string_view exe);
  // Takes at most one new frame and copies it into out; true when a frame was taken.
  [[nodiscard]] std::expected<bool, std::string> poll();
  // Makes sure out exists at exactly width × height.
  [[nodiscard]] std::expected<void, std::string> ensureOut(int width, int height);
  // Ends the capture and releases item, pool and session; the devices and out stay.
  void stop();
  // stop, then releases out and the devices.
  void close();

 private:
  [[nodiscard]] std::expected<void, std::string> copyFrame(com::IDirect3D11CaptureFrame* frame, sizeInt32 content);
};

// Builds the devices; on error everything made so far is released.
[[nodiscard]] std::expected<wgc, std::string> newWGC(const wgcSystem& sys);

// The object as interface I; a failure or a null answer is "QueryInterface failed (…)".
template <typename I>
[[nodiscard]] std::expected<vr::comPtr<I>, std::string> qi(vr::com::IUnknown* object) {
  vr::comPtr<I> answer;
  const vr::com::hresult hr = vr::com::QueryInterface(object, &I::iid, answer.putAny());
  if (vr::com::failed(hr) || answer == nullptr) return std::unexpected(stepFailed("QueryInterface", hr));
  return answer;
}

// Close through IClosable when the object answers it; failures are ignored.
void closeObj(vr::com::IUnknown* object);

// The activation factory of a Windows Runtime class, stored in *factory as the
// interface of that identifier.
[[nodiscard]] std::expected<void, std::string> activationFactory(const wgcSystem& sys, std::string_view className,
                                                                 const vr::guid& iid, void** factory);
// The same as interface I.
template <typename I>
[[nodiscard]] std::expected<vr::comPtr<I>, std::string> activationFactory(const wgcSystem& sys,
                                                                          std::string_view className) {
  vr::comPtr<I> factory;
  if (auto got = activationFactory(sys, className, I::iid, factory.putAny()); !got) return std::unexpected(got.error());
  return factory;
}

}  // namespace ostrevane::capture

#ifdef _WIN32
namespace ostrevane::capture {
// RoInitialize for the multi-threaded apartment through combase.dll; a missing
// procedure answers 0x8007007f.
std::int32_t roInitializeMultithreaded();
}  // namespace ostrevane::capture
#endif
