/*
 * Makes the panel device from the system folder's d3d11.dll by finding D3D11CreateDevice and
 * passing it to the portable newD3D.
 */
#include "vr/d3d.h"

#include "base/dynamic_library.h"

namespace ostrevane::vr {

std::expected<d3d, std::string> newD3D() {
  auto library = base::LoadSystemLibrary("d3d11.dll");
  if (!library) return std::unexpected("couldn't load d3d11.dll: " + library.error());
  auto create = base::FindProcedure(*library, "D3D11CreateDevice");
  if (!create) return std::unexpected(create.error());
  return newD3D(reinterpret_cast<CreateDeviceFn>(*create));
}

}  // namespace ostrevane::vr
