#pragma once
// The OpenVR loader library that the program carries, and the file it is written
// to before it is loaded: base/Ostrevane/openvr-<hex>/<library name>, where <hex>
// is the first four bytes of the library's SHA-256, so that another library lands
// in another folder.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace ostrevane::vr {

#ifdef _WIN32
inline constexpr const char* kLoaderFileName = "openvr_api.dll";
#else
inline constexpr const char* kLoaderFileName = "libopenvr_api.so";
#endif

// The loader library embedded in the program.
std::span<const std::uint8_t> embeddedLoader();

// Where a library is written under a base folder.
std::filesystem::path loaderFile(std::span<const std::uint8_t> library, const std::filesystem::path& baseFolder);

// Leaves the file alone when it holds exactly the library's bytes, else creates
// its folder and writes it; "couldn't unpack <name>: <why>" on failure.
[[nodiscard]] std::expected<void, std::string> unpackLoader(std::span<const std::uint8_t> library,
                                                            const std::filesystem::path& file);

}  // namespace ostrevane::vr
