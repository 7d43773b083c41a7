#pragma once
// The platform's own answers behind base/folders.h.

#include <filesystem>
#include <optional>

namespace ostrevane::base {

std::optional<std::filesystem::path> platformConfigDir();
std::optional<std::filesystem::path> platformCacheDir();
std::filesystem::path platformTempDir();

}  // namespace ostrevane::base
