#pragma once
// The per-user folders the journal folder is found from.

#include <filesystem>
#include <optional>

namespace ostrevane::desktop {

// The current user's Saved Games known folder; none when the system cannot say
// or gives an empty path (and always none off Windows).
std::optional<std::filesystem::path> savedGamesFolder();
// The environment variable "USERPROFILE" (empty when it is not set).
std::filesystem::path userProfileFolder();

}  // namespace ostrevane::desktop
