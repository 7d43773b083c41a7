/*
 * Each folder query returns the test override while one is set, and otherwise the platform's own
 * answer. One mutex guards the override, so tests that set or clear it do not race with readers.
 */
#include "base/folders.h"

#include <mutex>

#include "base/folders_platform.h"

namespace ostrevane::base {
namespace {

std::mutex overrideMu;
std::optional<FolderRoots> overrideRoots;  // guarded by overrideMu

}  // namespace

void OverrideFolders(const FolderRoots& roots) {
  std::lock_guard lock(overrideMu);
  overrideRoots = roots;
}

void ClearFolderOverride() {
  std::lock_guard lock(overrideMu);
  overrideRoots.reset();
}

std::optional<std::filesystem::path> UserConfigDir() {
  {
    std::lock_guard lock(overrideMu);
    // An override's nullopt is returned as it is and never falls back to the platform. This lets
    // tests present a folder that cannot be determined.
    if (overrideRoots) return overrideRoots->config;
  }
  return platformConfigDir();
}

std::optional<std::filesystem::path> UserCacheDir() {
  {
    std::lock_guard lock(overrideMu);
    if (overrideRoots) return overrideRoots->cache;
  }
  return platformCacheDir();
}

std::filesystem::path TempDir() {
  {
    std::lock_guard lock(overrideMu);
    if (overrideRoots) return overrideRoots->temp;
  }
  return platformTempDir();
}

}  // namespace ostrevane::base
