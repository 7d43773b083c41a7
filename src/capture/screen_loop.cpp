/*
 * Runs the screen capture task. Each pass copies the wanted flag and the target under the app's
 * mutex, then stops, searches for the remembered window, clears a closed window or captures.
 * Capturing makes the engine once, restarts it when the target changes, polls a frame and hands
 * the output texture to the panel overlay. It also keeps two seconds of frame times for the rate.
 * Each pass returns the pause before the next one, and runScreenLoop sleeps through it until a
 * stop is requested.
 */
#include "capture/screen_loop.h"

#include <mutex>
#include <utility>

#include "base/format.h"
#include "base/sleep.h"
#include "base/unicase.h"
#include "ui/panel_specs.h"

namespace ostrevane::capture {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

constexpr auto kNotWanted = 200ms;
constexpr auto kWaiting = 250ms;
constexpr auto kSearchGap = 2s;
constexpr auto kClosed = 1s;
constexpr auto kNoDevice = 5s;
constexpr auto kNoStart = 2s;
constexpr auto kMinimised = 250ms;
constexpr auto kTooManyErrors = 10s;
constexpr auto kFrameWait = 10ms;
constexpr auto kRateWindow = 2s;
constexpr auto kRelogGap = 30s;
// This result means the thread's runtime was already initialised in another mode; it is not
// logged.
constexpr std::int32_t kChangedMode = static_cast<std::int32_t>(0x80010106u);  // RPC_E_CHANGED_MODE

}  // namespace

std::string programName(const std::string& exe) {
  std::string name = exe;
  // The suffix is dropped in any case: "player.EXE" gives "PLAYER".
  if (name.size() >= 4 && base::EqualFold(std::string_view(name).substr(name.size() - 4), ".exe")) {
    name.resize(name.size() - 4);
  }
  return base::ToUpper(name);
}

ScreenLoop::ScreenLoop(vr::app& a, screenParts parts) : a_(a), parts_(std::move(parts)) {}

void ScreenLoop::start() {
  if (!parts_.roInitialize) return;
  std::int32_t hr = parts_.roInitialize();
  if (hr < 0 && hr != kChangedMode) a_.log(base::Sprintf("screen: RoInitialize 0x%08x", static_cast<std::uint32_t>(hr)));
}

void ScreenLoop::stopCapture() {
  if (running_) engine_->stop();
  a_.scrFrame = false;
  running_ = false;
}

nanoseconds ScreenLoop::pass(vr::steadyTime now) {
  if (!a_.scrWant) {
    stopCapture();
    // A held launcher failure is let go once capture is no longer wanted.
    releaseHeldStatus(a_);
    return kNotWanted;
  }
  vr::screenTarget target;
  std::shared_ptr<vr::Overlay> overlay;
  std::string exe, title;
  std::int64_t mon = 0;
  {
    // Copies are taken under the mutex so the rest of the pass runs without holding it.
    std::lock_guard lock(a_.mu);
    target = a_.scr.target;
    overlay = a_.rt[ui::kPanelScreen].ov;
    exe = a_.cfg.ScreenExe;
    title = a_.cfg.ScreenTitle;
    mon = a_.cfg.ScreenMon;
  }
  if (target.zero()) return noTarget(now, exe, title, mon);

  if (target.hwnd != 0 && !parts_.isWindow(target.hwnd)) {
    stopCapture();
    bool cleared = false;
    {
      // Only the target read above is cleared: one picked meanwhile stays.
      std::lock_guard lock(a_.mu);
      if (a_.scr.target == target) {
        a_.scr.target = {};
        cleared = true;
      }
    }
    // Another target was picked meanwhile, so the next pass handles it at once.
    if (!cleared) return 0ns;
    setScreenStatus(a_, "THE WINDOW CLOSED", false);
    return kClosed;
  }
  return liveTarget(now, target, overlay);
}

nanoseconds ScreenLoop::noTarget(vr::steadyTime now, const std::string& exe, const std::string& title,
                                 std::int64_t mon) {
  stopCapture();
  // The search runs only when a program or a monitor place is remembered, and at most once per
  // kSearchGap.
  if ((!exe.empty() || mon > 0) && (!lastSearch_ || now - *lastSearch_ > kSearchGap)) {
    lastSearch_ = now;
    if (auto found = parts_.findRemembered(exe, title, mon)) {
      setScreenTarget(a_, *found, parts_.monitors);
      // No pause, so the next pass starts capturing the found target.
      return 0ns;
    }
  }
  if (!exe.empty()) {
    offerScreenStatus(a_, "WAITING FOR " + programName(exe) + " TO OPEN", false);
  } else {
    offerScreenStatus(a_, "PICK A WINDOW BELOW", false);
  }
  return kWaiting;
}

nanoseconds ScreenLoop::liveTarget(vr::steadyTime now, const vr::screenTarget& target,
                                   const std::shared_ptr<vr::Overlay>& overlay) {
  if (!engine_) {
    // The engine is made once and reused; after a failure, the next try comes after kNoDevice.
    auto made = parts_.newEngine();
    if (!made) {
      a_.log("screen: " + made.error());
      setScreenStatus(a_, "CAN'T CAPTURE ON THIS PC: " + base::ToUpper(made.error()), false);
      return kNoDevice;
    }
    engine_.emplace(std::move(*made));
  }
  if (!running_ || target != runningTarget_) {
    auto started = engine_->start(target.hwnd, target.hmon, target.label, target.exe);
    if (!started) {
      a_.log("screen: " + target.label + ": " + started.error());
      setScreenStatus(a_, "CAN'T CAPTURE " + base::ToUpper(target.label), false);
      // start stopped the engine first: nothing runs, so the next pass starts again.
      running_ = false;
      return kNoStart;
    }
    runningTarget_ = target;
    a_.scrFrame = false;
    a_.log("screen: capturing " + target.label);
    holder_.reset();
    frameTimes_.clear();
    running_ = true;
  }
  // A minimized window is not polled; its session keeps running.
  if (target.hwnd != 0 && parts_.isIconic(target.hwnd)) {
    setScreenStatus(a_, "THE WINDOW IS MINIMIZED", false);
    return kMinimised;
  }

  bool frame = false;
  if (auto polled = engine_->poll(); !polled) {
    frameError(now, polled.error());
    // Only a frame resets errors_, so polls that bring no frame do not break the count towards
    // kFrameErrorLimit.
    if (errors_ >= kFrameErrorLimit) {
      stopCapture();
      setScreenStatus(a_, "CAN'T READ ITS PICTURE: SEE THE LOG (L)", false);
      errors_ = 0;
      return kTooManyErrors;
    }
  } else if (*polled) {
    errors_ = 0;
    frame = true;
  }

  const vr::gpuTex& out = engine_->out;
  if (frame && overlay) {
    if (auto handed = parts_.setTexture(overlay, out.tex.get()); !handed) a_.log("screen: " + handed.error());
    // scrRev rises only for the first frame after a stop or restart.
    if (!a_.scrFrame.exchange(true)) ++a_.scrRev;
    frameTimes_.push_back(now);
    while (now - frameTimes_.front() > kRateWindow) frameTimes_.pop_front();
    {
      std::lock_guard lock(a_.mu);
      // The times cover kRateWindow, 2 s, so the count is halved: 60 kept times give 30 frames per
      // second.
      a_.scr.fps = static_cast<double>(frameTimes_.size()) * 0.5;
      a_.scr.w = out.w;
      a_.scr.h = out.h;
    }
    setScreenStatus(a_, "SHOWING " + base::ToUpper(target.label), true);
    nanoseconds pause = 0ns;
    // Handovers are paced to one per kFrameInterval. With the last one at t and now at t + 10 ms,
    // the pause is about 23.3 ms, and lastHandOver_ becomes t + 33.3 ms.
    if (lastHandOver_ && now - *lastHandOver_ < kFrameInterval) pause = kFrameInterval - (now - *lastHandOver_);
    lastHandOver_ = now + pause;
    holder_ = overlay;
    return pause;
  }
  if (!frame && overlay && overlay != holder_ && out.tex != nullptr) {
    // The panel loop reconnected and made a new overlay: give it the last picture.
    (void)parts_.setTexture(overlay, out.tex.get());
    holder_ = overlay;
  }
  if (a_.scrFrame) {
    std::lock_guard lock(a_.mu);
    // After more than kRateWindow without a frame, the shown rate drops to 0.
    if (!frameTimes_.empty() && now - frameTimes_.back() > kRateWindow) a_.scr.fps = 0;
  }
  return kFrameWait;
}

void ScreenLoop::frameError(vr::steadyTime now, const std::string& text) {
  ++errors_;
  // The same text is logged again only after kRelogGap; errors_ counts every failure either way.
  if (text == lastLogged_ && loggedAt_ && now - *loggedAt_ <= kRelogGap) return;
  std::string line = "screen: frame: " + text;
  if (errors_ > 1) line += base::Sprintf(" (%d times)", errors_);
  a_.log(line);
  lastLogged_ = text;
  loggedAt_ = now;
}

void runScreenLoop(vr::app& a, screenParts parts, std::stop_token stop) {
  // The clock is copied before parts is moved into the loop.
  auto clock = parts.clock;
  ScreenLoop loop(a, std::move(parts));
  loop.start();
  while (!stop.stop_requested()) base::SleepUnlessStopped(loop.pass(clock()), stop);
}

std::jthread startScreenLoop(vr::app& a, screenParts parts) {
  // The app is captured by reference and must outlive the thread; the jthread requests stop and
  // joins when it is destroyed.
  return std::jthread([&a, parts = std::move(parts)](std::stop_token stop) mutable {
    runScreenLoop(a, std::move(parts), stop);
  });
}

}  // namespace ostrevane::capture
