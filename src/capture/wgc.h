#pragma once
// The window capture engine: mirrors one desktop window (or a monitor) into a
// shared B8G8R8A8 Direct3D 11 texture that SteamVR can read. It drives
// Windows.Graphics.Capture through the objects' method tables (vr::comCall) and
// reaches the system only through the procedures in wgcSystem, so native tests run
// it against stand-in objects.
//
// No thread or lock of its own: the owner calls it from one thread, which has
// initialised the Windows Runtime in the multi-threaded apartment.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "capture/guid.h"
#include "vr/d3d.h"

namespace ostrevane::capture {

// A procedure looked up at run time: the procedure, or the lookup's error text.
template <typename Fn>
struct optionalProc {
  Fn fn = nullptr;
  std::string missing = "not looked up";
};

using CreateFromDXGIFn = std::int32_t (*)(void* dxgiDevice, void** inspectable);
using GetActivationFactoryFn = std::int32_t (*)(void* className, const guid* iid, void** factory);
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

// SizeInt32 of Windows.Graphics, passed by value.
struct sizeInt32 {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// Method-table slots (0-2 IUnknown, 3-5 IInspectable on the Windows Runtime interfaces).
inline constexpr int kQueryInterfaceSlot = 0;
inline constexpr int kCreateForWindowSlot = 3;         // IGraphicsCaptureItemInterop
inline constexpr int kCreateForMonitorSlot = 4;        // IGraphicsCaptureItemInterop
inline constexpr int kGetSizeSlot = 7;                 // IGraphicsCaptureItem
inline constexpr int kCreateFreeThreadedSlot = 6;      // IDirect3D11CaptureFramePoolStatics2
inline constexpr int kRecreateSlot = 6;                // IDirect3D11CaptureFramePool
inline constexpr int kTryGetNextFrameSlot = 7;         // IDirect3D11CaptureFramePool
inline constexpr int kCreateCaptureSessionSlot = 10;   // IDirect3D11CaptureFramePool
inline constexpr int kStartCaptureSlot = 6;            // IGraphicsCaptureSession
inline constexpr int kPutCursorCaptureSlot = 7;        // IGraphicsCaptureSession2
inline constexpr int kPutBorderRequiredSlot = 7;       // IGraphicsCaptureSession3
inline constexpr int kGetSurfaceSlot = 6;              // IDirect3D11CaptureFrame
inline constexpr int kGetContentSizeSlot = 8;          // IDirect3D11CaptureFrame
inline constexpr int kGetInterfaceSlot = 3;            // IDirect3DDxgiInterfaceAccess
inline constexpr int kCloseSlot = 6;                   // IClosable
inline constexpr int kCopySubresourceRegionSlot = 46;  // ID3D11DeviceContext

inline constexpr std::int32_t kPixelFormatB8G8R8A8 = 87;  // DirectXPixelFormat and DXGI_FORMAT alike
inline constexpr std::int32_t kPoolBuffers = 2;
inline constexpr std::uint32_t kCreateBgraSupport = 0x20;  // D3D11_CREATE_DEVICE_BGRA_SUPPORT

inline constexpr std::string_view kCaptureItemClass = "Windows.Graphics.Capture.GraphicsCaptureItem";
inline constexpr std::string_view kFramePoolClass = "Windows.Graphics.Capture.Direct3D11CaptureFramePool";

// D3D11_BOX.
struct box {
  std::uint32_t left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 0;
};

// "<step> failed (0x%08x)" with the result's unsigned 32-bit value.
std::string stepFailed(std::string_view step, std::intptr_t result);

// The output texture's description: shared, shader resource, B8G8R8A8.
vr::textureDesc captureTextureDesc(int width, int height);

// The engine. Move-only; the destructor closes it.
struct wgc {
  void* dev = nullptr;      // ID3D11Device: the engine's own device
  void* ctx = nullptr;      // its immediate ID3D11DeviceContext
  void* rtDev = nullptr;    // the device as a Windows Runtime IDirect3DDevice
  void* item = nullptr;     // IGraphicsCaptureItem; null while stopped
  void* pool = nullptr;     // IDirect3D11CaptureFramePool; null while stopped
  void* session = nullptr;  // IGraphicsCaptureSession; null while stopped
  std::int32_t poolW = 0;   // the size the pool was made or last remade with
  std::int32_t poolH = 0;
  vr::gpuTex out;           // the output texture; none until the first frame is copied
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
  [[nodiscard]] std::expected<void, std::string> copyFrame(void* frame, sizeInt32 content);
};

// Builds the devices; on error everything made so far is released.
[[nodiscard]] std::expected<wgc, std::string> newWGC(const wgcSystem& sys);

// QueryInterface; a failure or a null answer is "QueryInterface failed (…)".
[[nodiscard]] std::expected<void*, std::string> qi(void* object, const guid& iid);
// Release when the object is not null.
void release(void* object);
// Close through IClosable when the object answers it; failures are ignored.
void closeObj(void* object);
// The activation factory of a Windows Runtime class for the given interface.
[[nodiscard]] std::expected<void*, std::string> activationFactory(const wgcSystem& sys, std::string_view className,
                                                                  const guid& iid);

}  // namespace ostrevane::capture

#ifdef _WIN32
namespace ostrevane::capture {
// RoInitialize for the multi-threaded apartment through combase.dll; a missing
// procedure answers 0x8007007f.
std::int32_t roInitializeMultithreaded();
}  // namespace ostrevane::capture
#endif
