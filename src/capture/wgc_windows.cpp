/*
 * Finds, in libraries of the system folder, the procedures the capture engine calls, plus
 * RoInitialize, each looked up once per process through function-local statics. A procedure that
 * can't be found stays null and keeps the lookup's error text in missing, so callers can report
 * which step is unavailable.
 */
#include "capture/wgc.h"

#include "base/dynamic_library.h"

namespace ostrevane::capture {
namespace {

// Looks a procedure up in a library of the system folder, keeping the error when
// either is missing.
template <typename Fn>
optionalProc<Fn> lookUp(const char* library, const char* name) {
  optionalProc<Fn> proc;
  auto loaded = base::LoadSystemLibrary(library);
  if (!loaded) {
    proc.missing = "couldn't load " + std::string(library) + ": " + loaded.error();
    return proc;
  }
  auto found = base::FindProcedure(*loaded, name);
  if (!found) {
    proc.missing = found.error();
    return proc;
  }
  proc.fn = reinterpret_cast<Fn>(*found);
  return proc;
}

}  // namespace

const wgcSystem& systemWGC() {
  // Built on the first call only; the language runs this initialisation once even when several
  // threads make that first call together.
  static const wgcSystem sys = [] {
    wgcSystem s;
    s.createDevice = lookUp<vr::CreateDeviceFn>("d3d11.dll", "D3D11CreateDevice");
    s.createFromDXGI = lookUp<CreateFromDXGIFn>("d3d11.dll", "CreateDirect3D11DeviceFromDXGIDevice");
    s.getFactory = lookUp<GetActivationFactoryFn>("combase.dll", "RoGetActivationFactory");
    s.createString = lookUp<CreateStringFn>("combase.dll", "WindowsCreateString");
    s.deleteString = lookUp<DeleteStringFn>("combase.dll", "WindowsDeleteString");
    return s;
  }();
  return sys;
}

}  // namespace ostrevane::capture

namespace ostrevane::capture {

std::int32_t roInitializeMultithreaded() {
  using RoInitializeFn = std::int32_t (*)(std::int32_t type);
  static const auto proc = lookUp<RoInitializeFn>("combase.dll", "RoInitialize");
  constexpr std::int32_t kMultithreaded = 1;
  constexpr auto kProcNotFound = static_cast<std::int32_t>(0x8007007fu);
  return proc.fn != nullptr ? proc.fn(kMultithreaded) : kProcNotFound;
}

}  // namespace ostrevane::capture
