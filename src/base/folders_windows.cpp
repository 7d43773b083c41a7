/*
 * Windows folder answers: configuration and cache come from the shell's known folders, the
 * temporary path from GetTempPathW, and the executable path from GetModuleFileNameW.
 */
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "base/folders.h"
#include "base/folders_platform.h"

namespace ostrevane::base {
namespace {

std::optional<std::filesystem::path> knownFolder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &raw);
  std::optional<std::filesystem::path> out;
  // An empty path is treated like a failed lookup.
  if (SUCCEEDED(hr) && raw && *raw) out = std::filesystem::path(raw);
  // The shell's string is freed on every path, once its text has been copied.
  CoTaskMemFree(raw);
  return out;
}

}  // namespace

std::optional<std::filesystem::path> platformConfigDir() { return knownFolder(FOLDERID_RoamingAppData); }

std::optional<std::filesystem::path> platformCacheDir() { return knownFolder(FOLDERID_LocalAppData); }

std::filesystem::path platformTempDir() {
  wchar_t buf[MAX_PATH + 2];
  DWORD n = GetTempPathW(MAX_PATH + 2, buf);
  // On success n excludes the terminator. A larger n is the size the buffer would have needed, so
  // the result did not fit.
  if (n == 0 || n > MAX_PATH + 1) return std::filesystem::path(L"C:\\Windows\\Temp");
  std::wstring s(buf, n);
  while (s.size() > 3 && (s.back() == L'\\' || s.back() == L'/')) s.pop_back();
  return std::filesystem::path(s);
}

std::optional<std::filesystem::path> ExecutablePath() {
  std::wstring buf(512, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::nullopt;
    // A count equal to the buffer size means the name was cut short. The buffer then doubles from
    // 512 and gives up once it reaches 32768.
    if (n < buf.size()) {
      buf.resize(n);
      return std::filesystem::path(buf);
    }
    if (buf.size() >= 32768) return std::nullopt;
    buf.resize(buf.size() * 2);
  }
}

}  // namespace ostrevane::base
