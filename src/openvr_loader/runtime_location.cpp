/*
 * Finds the installed OpenVR runtime folder and its client library, reading the system only
 * through the Environment callbacks. runtimeFolder takes VR_OVERRIDE as it stands. Otherwise it
 * asks pathRegistryFile for the registry file's path, reads that file and takes the first runtime
 * entry from it. clientLibraryPath then adds the platform's library path to that folder with join.
 */
#include "openvr_loader/runtime_location.h"

#include "openvr_loader/path_registry.h"

namespace ostrevane::openvr_loader {
namespace {

constexpr const char* kRegistryName = "openvrpaths.vrpath";

bool isSeparator(char c, Platform platform) {
  // On Windows both slashes count as separators. On Linux only '/' counts, so a folder ending in a
  // backslash keeps it.
  return c == '/' || (platform == Platform::Windows && c == '\\');
}

// folder + separator + tail, without doubling a separator the folder already ends in.
std::string join(std::string_view folder, std::string_view tail, Platform platform) {
  // Trailing separators are stripped before exactly one is added, so "C:\\Local\\" and "C:\\Local"
  // both give "C:\\Local\\openvr\\openvrpaths.vrpath".
  std::string out(folder);
  while (!out.empty() && isSeparator(out.back(), platform)) out.pop_back();
  out += platform == Platform::Windows ? '\\' : '/';
  out += tail;
  return out;
}

}  // namespace

std::optional<std::string> pathRegistryFile(const Environment& env, Platform platform) {
  // The override is returned unchanged, without join, on both platforms.
  if (auto file = env.variable("VR_PATHREG_OVERRIDE")) return file;
  if (platform == Platform::Windows) {
    if (auto local = env.variable("LOCALAPPDATA")) {
      return join(*local, std::string("openvr\\") + kRegistryName, platform);
    }
    return std::nullopt;
  }
  // An unset or empty XDG_CONFIG_HOME gives nothing, so the search falls through to HOME.
  if (auto config = env.variable("XDG_CONFIG_HOME")) {
    return join(*config, std::string("openvr/") + kRegistryName, platform);
  }
  if (auto home = env.variable("HOME")) {
    return join(*home, std::string(".config/openvr/") + kRegistryName, platform);
  }
  return std::nullopt;
}

std::expected<std::string, InitError> runtimeFolder(const Environment& env, Platform platform) {
  // The forced folder is returned without reading the registry or checking that the folder exists.
  if (auto forced = env.variable("VR_OVERRIDE")) return *forced;
  auto file = pathRegistryFile(env, platform);
  if (!file) return std::unexpected(kPathRegistryNotFound);
  auto text = env.readFile(*file);
  // A file that cannot be read gives the same error as having no path at all.
  if (!text) return std::unexpected(kPathRegistryNotFound);
  auto runtime = firstRuntimeEntry(*text);
  if (!runtime) return std::unexpected(kInstallationNotFound);
  return *runtime;
}

std::string clientLibraryPath(std::string_view runtime, Platform platform) {
  return platform == Platform::Windows ? join(runtime, "bin\\vrclient_x64.dll", platform)
                                       : join(runtime, "bin/linux64/vrclient.so", platform);
}

}  // namespace ostrevane::openvr_loader
