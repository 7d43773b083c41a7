/*
 * Decides which top-level windows the screen picker lists and turns process paths into the
 * lower-case names that the filter and the remembered target compare. The system is reached only
 * through windowQuestions and windowsFn, so the filtering and the list task run with any window
 * source. screenListLoop repeats screenListPass, which refreshes app.scrList every second while
 * the screen row is selected and checks again every quarter second otherwise.
 */
#include "capture/window_list.h"

#include <array>

#include "base/sleep.h"
#include "base/unicase.h"
#include "capture/screen_loop.h"

namespace ostrevane::capture {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kToolWindow = 0x80;  // WS_EX_TOOLWINDOW
// The empty entry matches the name windowExe gives the program's own windows and process id 0.
constexpr std::array<std::string_view, 3> kExcludedExes = {"elitedangerous64.exe", "edlaunch.exe", ""};

}  // namespace

bool excludedExe(std::string_view exe) {
  for (std::string_view e : kExcludedExes) {
    if (e == exe) return true;
  }
  return false;
}

std::optional<vr::screenTarget> filterWindow(std::uintptr_t hwnd, const windowQuestions& q) {
  if (!q.visible()) return std::nullopt;
  if (q.owned()) return std::nullopt;
  if ((q.exStyle() & kToolWindow) != 0) return std::nullopt;
  if (q.cloaked() != 0) return std::nullopt;
  std::string exe = q.exe();
  if (excludedExe(exe)) return std::nullopt;
  std::string title = q.title();
  if (title.empty() || title == "Program Manager") return std::nullopt;
  return vr::screenTarget{hwnd, 0, std::move(title), std::move(exe)};
}

std::string exeName(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  // The drive prefix goes after the trailing separators, so "C:\" becomes "C:", then empty, and
  // gives ".".
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  const std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string_view::npos) path.remove_prefix(cut + 1);
  if (path.empty()) return ".";
  return base::ToLower(path);
}

std::optional<vr::screenTarget> findRemembered(const windowList& windows, const std::string& exe,
                                               const std::string& title) {
  if (exe.empty()) return std::nullopt;
  // Holds the program's first window while the loop keeps looking for an exact title further on.
  const vr::screenTarget* sameProgram = nullptr;
  for (const vr::screenTarget& w : windows) {
    if (w.exe != exe) continue;
    if (w.label == title) return w;
    if (sameProgram == nullptr) sameProgram = &w;
  }
  if (sameProgram != nullptr) return *sameProgram;
  return std::nullopt;
}

windowList screenSources(windowList windows) {
  if (windows.size() > kScreenSources) windows.resize(kScreenSources);
  return windows;
}

std::chrono::nanoseconds screenListPass(vr::app& a, const windowsFn& windows, vr::steadyTime now) {
  int selected = 0;
  {
    std::lock_guard lock(a.mu);
    selected = a.selected;
  }
  if (selected != kScreenRow) return 250ms;
  // The list is built with mu released; only storing it and its time happens under the lock.
  windowList list = screenSources(windows());
  {
    std::lock_guard lock(a.mu);
    a.scrList = std::move(list);
    a.scrAt = now;
  }
  if (a.repaint) a.repaint();
  return 1s;
}

void screenListLoop(vr::app& a, const windowsFn& windows, std::stop_token stop) {
  while (!stop.stop_requested()) {
    base::SleepUnlessStopped(screenListPass(a, windows, std::chrono::steady_clock::now()), stop);
  }
}

}  // namespace ostrevane::capture
