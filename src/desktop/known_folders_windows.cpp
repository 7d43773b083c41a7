/*
 * Finds the per-user folders through the shell's known-folder lookup and the wide-character
 * environment API.
 */
#include <windows.h>
// The known-folder declarations need windows.h first.
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "desktop/known_folders.h"

namespace ostrevane::desktop {

std::optional<std::filesystem::path> savedGamesFolder() {
  PWSTR raw = nullptr;
  HRESULT hr = SHGetKnownFolderPath(FOLDERID_SavedGames, 0, nullptr, &raw);
  std::optional<std::filesystem::path> out;
  if (SUCCEEDED(hr) && raw != nullptr && *raw != 0) out = std::filesystem::path(raw);
  // Freed whether or not the lookup succeeded; CoTaskMemFree accepts null.
  CoTaskMemFree(raw);
  return out;
}

std::filesystem::path userProfileFolder() {
  // The first call gives the size including the terminating null. The second fills the buffer and
  // returns the length without it, which the resize trims to.
  DWORD n = GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(L"USERPROFILE", value.data(), n);
  value.resize(n);
  return std::filesystem::path(value);
}

}  // namespace ostrevane::desktop
