#pragma once
// The per-user folders the program keeps its files in. Windows: the known
// folders (roaming application data for configuration, local application data
// for the cache) and the temporary path; elsewhere the XDG folders and TMPDIR.

#include <filesystem>
#include <optional>

namespace ostrevane::base {

// nullopt when the folder cannot be determined.
std::optional<std::filesystem::path> UserConfigDir();
std::optional<std::filesystem::path> UserCacheDir();
std::filesystem::path TempDir();

// The running executable's full path, when it can be asked for.
std::optional<std::filesystem::path> ExecutablePath();

// Tests point the folders elsewhere. An empty optional inside means "none".
struct FolderRoots {
  std::optional<std::filesystem::path> config;
  std::optional<std::filesystem::path> cache;
  std::filesystem::path temp;
};
void OverrideFolders(const FolderRoots& roots);
void ClearFolderOverride();

}  // namespace ostrevane::base
