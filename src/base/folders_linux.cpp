/*
 * Linux folder answers: configuration and cache come from the XDG variables or HOME, temporary
 * files from TMPDIR or /tmp, and the executable path from /proc/self/exe.
 */
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "base/folders.h"
#include "base/folders_platform.h"

namespace ostrevane::base {
namespace {

std::optional<std::filesystem::path> xdgDir(const char* var, const char* fallback) {
  // A variable that is set but empty counts as unset and falls through to HOME.
  if (const char* v = std::getenv(var); v && *v) {
    std::filesystem::path p(v);
    if (p.is_absolute()) return p;
    return std::nullopt;  // a relative XDG folder is not to be used
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  // With HOME=/home/u and XDG_CONFIG_HOME unset, the result is /home/u/.config.
  return std::filesystem::path(home) / fallback;
}

}  // namespace

std::optional<std::filesystem::path> platformConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }

std::optional<std::filesystem::path> platformCacheDir() { return xdgDir("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path platformTempDir() {
  // Unlike the XDG variables, TMPDIR is used even when relative.
  if (const char* v = std::getenv("TMPDIR"); v && *v) return v;
  return "/tmp";
}

std::optional<std::filesystem::path> ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc/self/exe, the path is unknown.
  if (ec) return std::nullopt;
  return p;
}

}  // namespace ostrevane::base
