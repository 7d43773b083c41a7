/*
 * Off Windows there is never a Saved Games folder, and the profile folder comes only from the
 * USERPROFILE variable.
 */
#include <cstdlib>

#include "base/files.h"
#include "desktop/known_folders.h"

namespace ostrevane::desktop {

std::optional<std::filesystem::path> savedGamesFolder() { return std::nullopt; }

std::filesystem::path userProfileFolder() {
  const char* profile = std::getenv("USERPROFILE");
  return profile != nullptr ? base::PathFromUtf8(profile) : std::filesystem::path();
}

}  // namespace ostrevane::desktop
