#pragma once
// Where the screen panel's targets come from: the desktop's top-level windows a
// user would want to mirror (visible, unowned, no tool windows, not cloaked, not
// the game's or the program's own, with a title), in z-order, topmost first; the
// remembered target found again among them; and the window-list task that keeps
// the picker's list fresh while the screen row is selected.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "capture/screen_state.h"
#include "ui/panel_specs.h"
#include "vr/app.h"

namespace ostrevane::capture {

// The picker keeps this many windows (and draws at most 12 of them).
inline constexpr std::size_t kScreenSources = 14;
inline constexpr int kScreenRow = ui::kPanelScreen;

using windowList = std::vector<vr::screenTarget>;
using windowsFn = std::function<windowList()>;

// Executable names kept out of the list: the game, its launcher, and the empty
// name that the program's own windows have.
bool excludedExe(std::string_view exe);

// What the window filter asks about one window, in the order it asks.
struct windowQuestions {
  std::function<bool()> visible;
  std::function<bool()> owned;
  std::function<std::int64_t()> exStyle;
  std::function<std::uint32_t()> cloaked;
  std::function<std::string()> exe;
  std::function<std::string()> title;
};

// The window's entry, or none when the filter skips it; stops asking at the first
// reason to skip.
std::optional<vr::screenTarget> filterWindow(std::uintptr_t hwnd, const windowQuestions& q);

// The last element of a Windows path in lower case ("C:\Apps\VLC.exe" gives
// "vlc.exe"); "." for a path without one.
std::string exeName(std::string_view path);

// The first window of the program with exactly that title, else its first window;
// an empty executable name finds nothing.
std::optional<vr::screenTarget> findRemembered(const windowList& windows, const std::string& exe,
                                               const std::string& title);

// The first kScreenSources windows.
windowList screenSources(windowList windows);

// One pass of the window-list task at now: while the screen row is selected the
// picker's list is refreshed (and the window repainted). Gives the pause before the next.
std::chrono::nanoseconds screenListPass(vr::app& a, const windowsFn& windows, vr::steadyTime now);

// The task body: passes until stop is requested.
void screenListLoop(vr::app& a, const windowsFn& windows, std::stop_token stop);

#ifdef _WIN32
// The lock that makes one window or monitor enumeration at a time own the list its
// callback fills. Taken inside mu by setScreenTarget (monitor targets); mu is never
// taken while it is held.
extern std::mutex enumMu;

// GetWindowTextW into 256 units.
std::string windowText(std::uintptr_t hwnd);
// The lower-case file name of the window's process; empty for the program's own
// windows and process id 0; "?" when the process or its image name cannot be read.
std::string windowExe(std::uintptr_t hwnd);
// The filtered top-level windows in z-order.
windowList windowsList();
// All display monitors in enumeration order.
std::vector<screenMonitor> screenMonitors();
// findRemembered over windowsList (the monitor place is not used).
std::optional<vr::screenTarget> findRememberedWindow(const std::string& exe, const std::string& title,
                                                     std::int64_t monitor);
#endif

}  // namespace ostrevane::capture
