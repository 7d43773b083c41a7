#pragma once
// The capture task: captures the screen panel's target with the capture engine and
// hands the engine's shared output texture straight to the screen panel's overlay.
// ScreenLoop is the task's state with one pass as a function of the time, giving the
// pause before the next pass, so tests drive it with a clock of their own.

#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "capture/screen_state.h"
#include "capture/wgc.h"
#include "vr/app.h"

namespace ostrevane::capture {

// What the task is built from.
struct screenParts {
  std::function<std::expected<wgc, std::string>()> newEngine;  // newWGC
  std::function<bool(std::uintptr_t)> isWindow;
  std::function<bool(std::uintptr_t)> isIconic;
  // The remembered program's window (executable name, title, monitor place).
  std::function<std::optional<vr::screenTarget>(const std::string&, const std::string&, std::int64_t)>
      findRemembered;
  std::function<std::expected<void, std::string>(const std::shared_ptr<vr::Overlay>&, void*)> setTexture =
      vr::SetTextureSafe;
  monitorsFn monitors;                       // for setScreenTarget
  std::function<std::int32_t()> roInitialize;  // empty: nothing to initialise
  std::function<vr::steadyTime()> clock = [] { return std::chrono::steady_clock::now(); };
};

#ifdef _WIN32
// The engine on the system's capture classes, the window list, IsWindow, IsIconic
// and the Windows Runtime in the multi-threaded apartment.
screenParts systemScreenParts();
#endif

// At most one frame per this interval is handed to SteamVR.
inline constexpr std::chrono::nanoseconds kFrameInterval{33'333'333};
// Frame errors in a row that stop the capture for a while.
inline constexpr int kFrameErrorLimit = 20;

// The executable's name as the waiting status shows it: "vlc.exe" gives "VLC".
std::string programName(const std::string& exe);

class ScreenLoop {
 public:
  ScreenLoop(vr::app& a, screenParts parts);
  ScreenLoop(const ScreenLoop&) = delete;
  ScreenLoop& operator=(const ScreenLoop&) = delete;

  // Initialises the Windows Runtime for the task's thread; a failure is only logged.
  void start();
  // One pass at now; gives how long to wait before the next.
  std::chrono::nanoseconds pass(vr::steadyTime now);

  bool capturing() const { return running_; }
  const std::optional<wgc>& engine() const { return engine_; }

 private:
  std::chrono::nanoseconds noTarget(vr::steadyTime now, const std::string& exe, const std::string& title,
                                    std::int64_t mon);
  std::chrono::nanoseconds liveTarget(vr::steadyTime now, const vr::screenTarget& target,
                                      const std::shared_ptr<vr::Overlay>& overlay);
  // Stops a running capture; the screen overlay has no frame afterwards.
  void stopCapture();
  void frameError(vr::steadyTime now, const std::string& text);

  vr::app& a_;
  screenParts parts_;
  std::optional<wgc> engine_;
  bool running_ = false;
  vr::screenTarget runningTarget_;
  std::optional<vr::steadyTime> lastSearch_;
  int errors_ = 0;
  std::string lastLogged_;
  std::optional<vr::steadyTime> loggedAt_;
  std::deque<vr::steadyTime> frameTimes_;
  std::optional<vr::steadyTime> lastHandOver_;
  std::shared_ptr<vr::Overlay> holder_;  // the overlay that last received the texture
};

// The task body: passes until stop is requested.
void runScreenLoop(vr::app& a, screenParts parts, std::stop_token stop);
// Runs the task on a thread of its own.
std::jthread startScreenLoop(vr::app& a, screenParts parts);

}  // namespace ostrevane::capture
