/*
 * Linux side of the platform layer: environment lookup through getenv, file reading, and library
 * loading through the dl functions.
 */
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "openvr_loader/platform.h"

namespace ostrevane::openvr_loader {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> readFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  return readAndClose(f);
}

}  // namespace

Environment systemEnvironment() { return Environment{variable, readFile}; }

// RTLD_NOW resolves all symbols at load, so missing ones fail here; RTLD_LOCAL keeps them from
// libraries loaded later.
void* openLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

Symbol librarySymbol(void* library, const char* name) {
  return reinterpret_cast<Symbol>(dlsym(library, name));
}

void closeLibrary(void* library) { dlclose(library); }

}  // namespace ostrevane::openvr_loader
