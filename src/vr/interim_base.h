#pragma once
// Interim helpers until the base library offers SHA-256 and the per-user folders;
// callers switch to those when they arrive, and this file goes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace ostrevane::vr {

std::array<std::uint8_t, 32> interimSha256(std::span<const std::uint8_t> data);

// The per-user cache folder (%LocalAppData% on Windows; $XDG_CACHE_HOME, else
// ~/.cache elsewhere); nothing when it cannot be told.
std::optional<std::filesystem::path> interimUserCacheFolder();

// The temporary folder.
std::filesystem::path interimTempFolder();

}  // namespace ostrevane::vr
