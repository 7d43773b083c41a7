/*
 * Answers the window filter's questions with Win32 and DWM calls and enumerates windows and
 * monitors. EnumWindows and EnumDisplayMonitors report through callbacks that append to file-level
 * lists, so each enumeration holds enumMu while it clears its list, enumerates and moves the
 * result out. The DWM procedure is looked up on first use and may be absent.
 */
#include <windows.h>

#include "base/dynamic_library.h"
#include "base/utf.h"
#include "capture/window_list.h"

namespace ostrevane::capture {

std::mutex enumMu;

namespace {

// The lists the enumeration callbacks fill; owned by the enumeration holding enumMu.
windowList windowResults;
std::vector<screenMonitor> monitorResults;

using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

DwmGetWindowAttributeFn dwmGetWindowAttribute() {
  static const auto fn = base::SystemProcedure<DwmGetWindowAttributeFn>("dwmapi.dll", "DwmGetWindowAttribute");
  return fn;
}

constexpr DWORD kCloaked = 14;  // DWMWA_CLOAKED

BOOL CALLBACK enumWindowsCB(HWND window, LPARAM) {
  const auto handle = reinterpret_cast<std::uintptr_t>(window);
  // Each question is a lambda asked only when filterWindow reaches it, so a window skipped as
  // invisible never has its process opened.
  const windowQuestions q{
      .visible = [&] { return IsWindowVisible(window) != FALSE; },
      .owned = [&] { return GetWindow(window, GW_OWNER) != nullptr; },
      .exStyle = [&] { return static_cast<std::int64_t>(GetWindowLongPtrW(window, GWL_EXSTYLE)); },
      .cloaked =
          [&] {
            DWORD cloaked = 0;
            // Without DwmGetWindowAttribute, cloaked stays 0 and the window counts as not cloaked.
            if (auto get = dwmGetWindowAttribute()) get(window, kCloaked, &cloaked, sizeof cloaked);
            return static_cast<std::uint32_t>(cloaked);
          },
      .exe = [&] { return windowExe(handle); },
      .title = [&] { return windowText(handle); },
  };
  if (auto entry = filterWindow(handle, q)) windowResults.push_back(std::move(*entry));
  return TRUE;
}

BOOL CALLBACK enumMonitorsCB(HMONITOR monitor, HDC, LPRECT rect, LPARAM) {
  // Width and height come from the monitor's rectangle: one running from left 1920 to right 4480
  // gives a width of 2560.
  monitorResults.push_back({reinterpret_cast<std::uintptr_t>(monitor), static_cast<std::int32_t>(rect->right - rect->left),
                            static_cast<std::int32_t>(rect->bottom - rect->top)});
  return TRUE;
}

}  // namespace

std::string windowText(std::uintptr_t hwnd) {
  wchar_t buffer[256];
  // n counts the characters copied without the terminator; a longer title is cut to 255, and 0 (no
  // title or an error) gives the empty string that the filter skips.
  int n = GetWindowTextW(reinterpret_cast<HWND>(hwnd), buffer, 256);
  return n > 0 ? base::Narrow(std::wstring_view(buffer, static_cast<std::size_t>(n))) : std::string();
}

std::string windowExe(std::uintptr_t hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(reinterpret_cast<HWND>(hwnd), &pid);
  if (pid == 0 || pid == GetCurrentProcessId()) return "";
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return "?";
  wchar_t path[260];
  // On the way in this is the buffer's capacity; on success the call sets it to the path's length,
  // which bounds the view below.
  DWORD size = 260;
  const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
  CloseHandle(process);
  if (!ok) return "?";
  return exeName(base::Narrow(std::wstring_view(path, size)));
}

windowList windowsList() {
  std::lock_guard lock(enumMu);
  windowResults.clear();
  EnumWindows(enumWindowsCB, 0);
  // A moved-from vector's contents are unspecified, hence the clear that follows.
  windowList found = std::move(windowResults);
  windowResults.clear();
  return found;
}

std::vector<screenMonitor> screenMonitors() {
  std::lock_guard lock(enumMu);
  monitorResults.clear();
  EnumDisplayMonitors(nullptr, nullptr, enumMonitorsCB, 0);
  std::vector<screenMonitor> found = std::move(monitorResults);
  monitorResults.clear();
  return found;
}

std::optional<vr::screenTarget> findRememberedWindow(const std::string& exe, const std::string& title, std::int64_t) {
  if (exe.empty()) return std::nullopt;
  return findRemembered(windowsList(), exe, title);
}

}  // namespace ostrevane::capture
