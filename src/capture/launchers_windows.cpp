/*
 * Supplies launchSystem's real Windows answers: registry strings, environment variables, file
 * attributes, the system folder and a process start that does not wait, plus the window list,
 * threads, sleep and the steady clock. Each helper converts between UTF-8 and the wide strings of
 * the wide-character API.
 */
#include <windows.h>

#include <filesystem>
#include <vector>

#include "base/dynamic_library.h"
#include "base/sleep.h"
#include "base/utf.h"
#include "capture/launchers.h"

namespace ostrevane::capture {
namespace {

HKEY hiveKey(registryHive hive) {
  switch (hive) {
    case registryHive::localMachine: return HKEY_LOCAL_MACHINE;
    case registryHive::currentUser: return HKEY_CURRENT_USER;
    case registryHive::classesRoot: return HKEY_CLASSES_ROOT;
  }
  // Reached only for a value outside the enumeration.
  return HKEY_CURRENT_USER;
}

std::optional<std::string> registryString(registryHive hive, const std::string& key, const std::string& value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(hiveKey(hive), base::Widen(key).c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring name = base::Widen(value);
  // A null value name reads the key's default value, which is what an empty name asks for.
  const wchar_t* valueName = value.empty() ? nullptr : name.c_str();
  DWORD type = 0, bytes = 0;
  std::optional<std::string> read;
  // The first query only learns the type and size in bytes; a value that is not a string gives no
  // result.
  if (RegQueryValueExW(opened, valueName, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // One extra wide character keeps the text terminated even when the stored value lacks a
    // terminator; trailing nulls are trimmed below.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(opened, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
        ERROR_SUCCESS) {
      std::wstring text(buffer.data(), std::min<std::size_t>(size / sizeof(wchar_t), buffer.size()));
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      read = base::Narrow(text);
    }
  }
  RegCloseKey(opened);
  return read;
}

std::optional<std::string> environmentValue(const std::string& name) {
  const std::wstring wide = base::Widen(name);
  // With no buffer, the call gives the length including the terminator, or 0 for a missing
  // variable; the second call gives the length without it, so resize drops the terminator.
  DWORD n = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(wide.c_str(), value.data(), n);
  value.resize(n);
  return base::Narrow(value);
}

bool fileExists(const std::string& path) {
  return GetFileAttributesW(base::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string systemFolder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  // Falls back to a fixed path when the call fails or the path would not fit.
  if (n == 0 || n >= MAX_PATH) return "C:\\Windows\\System32";
  return base::Narrow(std::wstring_view(buffer, n));
}

std::expected<void, std::string> startDetached(const std::string& path, const std::string& argument) {
  const processStart how = startFor(path, argument, systemFolder());
  const std::wstring application = base::Widen(how.application);
  // Not const, because CreateProcessW may write into its command line buffer.
  std::wstring commandLine = base::Widen(how.commandLine);
  const std::wstring folder = base::Widen(how.folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return std::unexpected("couldn't start " + how.application + ": " + base::SystemErrorText(GetLastError()));
  }
  // The thread handle is not needed; the process handle is held by a detached thread until the
  // process exits.
  CloseHandle(process.hThread);
  // Wait for it in the background, so that its handle is let go when it ends.
  std::thread([handle = process.hProcess] {
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
  }).detach();
  return {};
}

}  // namespace

launchSystem systemLaunch() {
  launchSystem sys;
  sys.registry = registryString;
  sys.environment = environmentValue;
  sys.fileExists = fileExists;
  sys.start = startDetached;
  sys.windows = windowsList;
  sys.monitors = screenMonitors;
  sys.spawn = [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
  sys.sleep = base::SleepFor;
  sys.clock = [] { return std::chrono::steady_clock::now(); };
  return sys;
}

}  // namespace ostrevane::capture
