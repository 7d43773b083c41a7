#pragma once
// Loading a library by its full path and finding its exported procedures. Nothing
// is ever unloaded: a library stays until the process ends.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ostrevane::base {

using Procedure = void (*)();

// A handle of the loaded library, or the system's error text.
[[nodiscard]] std::expected<void*, std::string> LoadLibraryFile(const std::filesystem::path& file);

// An exported procedure, or an error text naming it.
[[nodiscard]] std::expected<Procedure, std::string> FindProcedure(void* library, const char* name);

#ifdef _WIN32
// A library of the system folder by its file name ("d3d11.dll"), never a file of that
// name found elsewhere, or the system's error text.
[[nodiscard]] std::expected<void*, std::string> LoadSystemLibrary(std::string_view name);

// A procedure of a library of the system folder as the function type Fn, or null when
// the library or the procedure is missing (for calls that are optional).
template <typename Fn>
Fn SystemProcedure(std::string_view library, const char* name) {
  auto loaded = LoadSystemLibrary(library);
  if (!loaded) return nullptr;
  auto found = FindProcedure(*loaded, name);
  return found ? reinterpret_cast<Fn>(*found) : nullptr;
}

// The system's text for an error code, without its line break; "error N" when the
// system has none.
std::string SystemErrorText(unsigned long code);
#endif

}  // namespace ostrevane::base
