/*
 * Opens shared libraries and looks up their symbols with dlopen and dlsym, reporting failures as
 * the dlerror text.
 */
#include <dlfcn.h>

#include "base/dynamic_library.h"

namespace ostrevane::base {
namespace {

std::string lastError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

}  // namespace

std::expected<void*, std::string> LoadLibraryFile(const std::filesystem::path& file) {
  // RTLD_NOW resolves every symbol at load, so a missing one fails here; RTLD_LOCAL keeps the
  // library's symbols from resolving later loads.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::unexpected(lastError());
  return library;
}

std::expected<Procedure, std::string> FindProcedure(void* library, const char* name) {
  // Clears any earlier error, so the text read on failure belongs to this lookup.
  dlerror();
  void* address = dlsym(library, name);
  if (address == nullptr) return std::unexpected(lastError());
  return reinterpret_cast<Procedure>(address);
}

}  // namespace ostrevane::base
