#pragma once
// The Windows Runtime's Direct3D 11 interfaces (Windows.Graphics.DirectX.Direct3D11)
// and the interop interface that reaches the Direct3D 11 object behind one.

#include "capture/winrt.h"

namespace ostrevane::capture::com {

// IDirect3DDevice: a Direct3D 11 device as the Windows Runtime takes it.
struct IDirect3DDevice : IInspectable {
  static constexpr vr::guid iid = vr::mustGUID("{A37624AB-8D5F-4650-9D3E-9EAE3D9BC670}");
};

// IDirect3DSurface: a captured frame's surface.
struct IDirect3DSurface : IInspectable {};

// IDirect3DDxgiInterfaceAccess
struct IDirect3DDxgiInterfaceAccess : vr::com::IUnknown {
  static constexpr vr::guid iid = vr::mustGUID("{A9B3D012-3DF2-4EE3-B8D1-8695F457D3C1}");
};
inline constexpr method<IDirect3DDxgiInterfaceAccess, hresult(const vr::guid* iid, void** object)> GetInterface{3};

}  // namespace ostrevane::capture::com
