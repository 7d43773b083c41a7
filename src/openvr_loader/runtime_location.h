#pragma once
// Finding the installed OpenVR runtime: the folder named by VR_OVERRIDE, else the
// first runtime of the path registry, which lives in the user's "openvr" folder
// (under %LOCALAPPDATA% on Windows, under $XDG_CONFIG_HOME or ~/.config on Linux)
// unless VR_PATHREG_OVERRIDE names the file.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "openvr_loader/init_errors.h"

namespace ostrevane::openvr_loader {

enum class Platform { Windows, Linux };

// What the search reads from the system. Texts are UTF-8.
struct Environment {
  // The value of an environment variable; nothing when it is unset or empty.
  std::function<std::optional<std::string>(const char* name)> variable;
  // A file's contents; nothing when it cannot be read.
  std::function<std::optional<std::string>(const std::string& path)> readFile;
};

// The path-registry file; nothing when neither the override nor a home folder is set.
std::optional<std::string> pathRegistryFile(const Environment& env, Platform platform);

// The runtime folder, or kPathRegistryNotFound (no registry file could be read) or
// kInstallationNotFound (the registry names no runtime).
std::expected<std::string, InitError> runtimeFolder(const Environment& env, Platform platform);

// The client library inside a runtime folder: bin\vrclient_x64.dll on Windows,
// bin/linux64/vrclient.so on Linux.
std::string clientLibraryPath(std::string_view runtime, Platform platform);

}  // namespace ostrevane::openvr_loader
