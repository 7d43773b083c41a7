/*
 * Windows side of the platform layer, which takes and returns UTF-8 strings and converts them to
 * UTF-16 for the wide Win32 calls that read the environment, open files and load libraries.
 */
#include <windows.h>

#include <cstdio>

#include "openvr_loader/platform.h"

namespace ostrevane::openvr_loader {
namespace {

std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  // The first call, with no buffer, only measures the output length; the second fills a buffer of
  // exactly that size.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string narrow(const std::wstring& s) {
  if (s.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::optional<std::string> variable(const char* name) {
  std::wstring wide = widen(name);
  DWORD n = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  // Asked with no buffer, the call gives the size including the terminator, so 0 means unset and 1
  // an empty value.
  if (n <= 1) return std::nullopt;
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(wide.c_str(), value.data(), n);
  // A successful call returns the length without the terminator; a result as large as the buffer
  // means the value grew between the two calls.
  if (n == 0 || n >= value.size()) return std::nullopt;
  value.resize(n);
  return narrow(value);
}

std::optional<std::string> readFile(const std::string& path) {
  std::FILE* f = _wfopen(widen(path).c_str(), L"rb");
  if (f == nullptr) return std::nullopt;
  return readAndClose(f);
}

}  // namespace

Environment systemEnvironment() { return Environment{variable, readFile}; }

void* openLibrary(const std::string& path) {
  // The runtime's own libraries are found beside its client library.
  return LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

Symbol librarySymbol(void* library, const char* name) {
  return reinterpret_cast<Symbol>(
      reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace ostrevane::openvr_loader
