/*
 * Loads DLLs and finds their procedures through LoadLibraryW, LoadLibraryExW and GetProcAddress,
 * turning each failure's error code into the system's message text.
 */
#include <windows.h>

#include "base/dynamic_library.h"
#include "base/utf.h"

namespace ostrevane::base {

std::string SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its pointer in
  // buffer, hence the cast of &buffer; n counts characters without the terminator.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // On failure n is 0 and buffer is null, so text is empty and the code falls back to "error N".
  std::wstring text(buffer != nullptr ? buffer : L"", n);
  // The buffer from FormatMessageW is released with LocalFree.
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  if (text.empty()) return "error " + std::to_string(code);
  return Narrow(text);
}

std::expected<void*, std::string> LoadLibraryFile(const std::filesystem::path& file) {
  HMODULE library = LoadLibraryW(file.c_str());
  // GetLastError is read right after the failed call, before anything else can overwrite it.
  if (library == nullptr) return std::unexpected(SystemErrorText(GetLastError()));
  return library;
}

std::expected<void*, std::string> LoadSystemLibrary(std::string_view name) {
  // LOAD_LIBRARY_SEARCH_SYSTEM32 searches only the system folder, never the program's folder or
  // the current one.
  HMODULE library = LoadLibraryExW(Widen(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return std::unexpected(SystemErrorText(GetLastError()));
  return library;
}

std::expected<Procedure, std::string> FindProcedure(void* library, const char* name) {
  FARPROC address = GetProcAddress(static_cast<HMODULE>(library), name);
  if (address == nullptr) {
    return std::unexpected("couldn't find " + std::string(name) + ": " + SystemErrorText(GetLastError()));
  }
  // FARPROC and Procedure are both function pointers, so the cast stays between function types.
  return reinterpret_cast<Procedure>(reinterpret_cast<void (*)()>(address));
}

}  // namespace ostrevane::base
