/*
 * Declares the Windows.Graphics.Capture interfaces the window capture calls, as structs carrying
 * an identifier where one is asked for, plus constants that pair a method signature with a slot
 * number. The numbers follow COM vtable order. Interfaces built on IUnknown start after its three
 * methods, at 3, and those built on IInspectable start after its six, at 6. The signatures chain
 * together: the interop factory makes an item, the pool factory makes a pool, and the pool makes a
 * session for that item. Frames are then taken from the pool, and each frame hands over its
 * surface.
 */
#pragma once
// The interfaces of Windows.Graphics.Capture that the window capture calls, with
// the two classes whose activation factories it asks for.

#include <cstdint>
#include <string_view>

#include "capture/winrt_direct3d.h"

namespace ostrevane::capture {

// SizeInt32 of Windows.Graphics, passed by value.
struct sizeInt32 {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

inline constexpr std::string_view kCaptureItemClass = "Windows.Graphics.Capture.GraphicsCaptureItem";
inline constexpr std::string_view kFramePoolClass = "Windows.Graphics.Capture.Direct3D11CaptureFramePool";

}  // namespace ostrevane::capture

namespace ostrevane::capture::com {

// IGraphicsCaptureItem
struct IGraphicsCaptureItem : IInspectable {
  static constexpr vr::guid iid = vr::mustGUID("{79C3F95B-31F7-4EC2-A464-632EF5D30760}");
};
inline constexpr method<IGraphicsCaptureItem, hresult(sizeInt32* size)> get_Size{7};

// IGraphicsCaptureItemInterop: the item class's factory, for a window or a monitor handle.
struct IGraphicsCaptureItemInterop : vr::com::IUnknown {
  static constexpr vr::guid iid = vr::mustGUID("{3628E81B-3CAC-4C60-B7F4-23CE0E0C3356}");
};
// The window handle is passed as an integer, and item receives the interface named by iid.
inline constexpr method<IGraphicsCaptureItemInterop, hresult(std::uintptr_t window, const vr::guid* iid, void** item)>
    CreateForWindow{3};
inline constexpr method<IGraphicsCaptureItemInterop, hresult(std::uintptr_t monitor, const vr::guid* iid, void** item)>
    CreateForMonitor{4};

// IGraphicsCaptureSession, and the two later interfaces with its switches.
struct IGraphicsCaptureSession : IInspectable {};
inline constexpr method<IGraphicsCaptureSession, hresult()> StartCapture{6};

struct IGraphicsCaptureSession2 : IInspectable {
  static constexpr vr::guid iid = vr::mustGUID("{2C39AE40-7D2E-5044-804E-8B6799D4CF9E}");
};
// The switch is one byte, the size of a WinRT boolean, with zero meaning off.
inline constexpr method<IGraphicsCaptureSession2, hresult(std::uint8_t on)> put_IsCursorCaptureEnabled{7};

struct IGraphicsCaptureSession3 : IInspectable {
  static constexpr vr::guid iid = vr::mustGUID("{F2CDD966-22AE-5EA1-9596-3A289344C3BE}");
};
inline constexpr method<IGraphicsCaptureSession3, hresult(std::uint8_t on)> put_IsBorderRequired{7};

// IDirect3D11CaptureFrame
struct IDirect3D11CaptureFrame : IInspectable {};
inline constexpr method<IDirect3D11CaptureFrame, hresult(IDirect3DSurface** surface)> get_Surface{6};
inline constexpr method<IDirect3D11CaptureFrame, hresult(sizeInt32* size)> get_ContentSize{8};

// IDirect3D11CaptureFramePool
struct IDirect3D11CaptureFramePool : IInspectable {};
// Recreate takes the same device, pixel format, buffer count and size as CreateFreeThreaded, which
// also returns the new pool.
inline constexpr method<IDirect3D11CaptureFramePool, hresult(IDirect3DDevice* device, std::int32_t pixelFormat,
                                                             std::int32_t buffers, sizeInt32 size)>
    Recreate{6};
inline constexpr method<IDirect3D11CaptureFramePool, hresult(IDirect3D11CaptureFrame** frame)> TryGetNextFrame{7};
inline constexpr method<IDirect3D11CaptureFramePool,
                        hresult(IGraphicsCaptureItem* item, IGraphicsCaptureSession** session)>
    CreateCaptureSession{10};

// IDirect3D11CaptureFramePoolStatics2: the frame-pool class's factory.
struct IDirect3D11CaptureFramePoolStatics2 : IInspectable {
  static constexpr vr::guid iid = vr::mustGUID("{589B103F-6BBC-5DF5-A991-02E28B3B66D5}");
};
inline constexpr method<IDirect3D11CaptureFramePoolStatics2,
                        hresult(IDirect3DDevice* device, std::int32_t pixelFormat, std::int32_t buffers,
                                sizeInt32 size, IDirect3D11CaptureFramePool** pool)>
    CreateFreeThreaded{6};

}  // namespace ostrevane::capture::com
