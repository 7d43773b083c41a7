#pragma once
// The Windows Runtime's base interface and the one other Windows.Foundation
// interface the window capture calls.

#include "vr/com.h"

namespace ostrevane::capture::com {

using vr::com::hresult;
using vr::com::method;

// IInspectable: every Windows Runtime interface starts with its methods (slots
// 3-5), after IUnknown's.
struct IInspectable : vr::com::IUnknown {};

// IClosable
struct IClosable : IInspectable {
  static constexpr vr::guid iid = vr::mustGUID("{30D5A829-7FA4-4026-83BB-D75BAE4EA99E}");
};
inline constexpr method<IClosable, hresult()> Close{6};

}  // namespace ostrevane::capture::com
