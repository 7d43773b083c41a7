#pragma once
// What the loader needs from the system: its environment and files, and loading
// the runtime's client library.

#include <cstdio>

#include "openvr_loader/runtime_location.h"

namespace ostrevane::openvr_loader {

using Symbol = void (*)();

#ifdef _WIN32
inline constexpr Platform kThisPlatform = Platform::Windows;
#else
inline constexpr Platform kThisPlatform = Platform::Linux;
#endif

// The process environment and file system.
Environment systemEnvironment();

// Loads a library by its full UTF-8 path; null on failure.
void* openLibrary(const std::string& path);
// An exported symbol of a loaded library; null when missing.
Symbol librarySymbol(void* library, const char* name);
void closeLibrary(void* library);

// Reads an open file up to 1 MiB (the rest is left unread) and closes it.
std::optional<std::string> readAndClose(std::FILE* file);

}  // namespace ostrevane::openvr_loader
