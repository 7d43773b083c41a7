#pragma once
// Loading a library by its full path and finding its exported procedures. Nothing
// is ever unloaded: a library stays until the process ends.

#include <expected>
#include <filesystem>
#include <string>

namespace ostrevane::vr {

using Procedure = void (*)();

// A handle of the loaded library, or the system's error text.
[[nodiscard]] std::expected<void*, std::string> loadLibrary(const std::filesystem::path& file);

// An exported procedure, or an error text naming it.
[[nodiscard]] std::expected<Procedure, std::string> findProcedure(void* library, const char* name);

}  // namespace ostrevane::vr
