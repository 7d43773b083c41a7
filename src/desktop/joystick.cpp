/*
 * Polls joystick buttons on a timed loop: joyLoop calls tick, which reads the learning deadline
 * and the saved button under the app's mutex. While learning, the first new press on any device is
 * stored into the config by learn. Otherwise the device matching the saved ids is looked up, at
 * most once per search gap, and each press of its button cycles the context.
 */
#include "desktop/joystick.h"

#include <bit>
#include <mutex>

#include "base/format.h"
#include "base/sleep.h"
#include "base/trim.h"

namespace ostrevane::desktop {
std::chrono::milliseconds joyTask::tick(vr::steadyTime now) {
  bool learning = false;
  std::uint16_t mid = 0, pid = 0;
  std::int64_t button = -1;
  {
    std::lock_guard lock(a_.mu);
    learning = now < a_.learning;
    mid = a_.cfg.JoyMid;
    pid = a_.cfg.JoyPid;
    button = a_.cfg.JoyButton;
  }

  if (learning) {
    // The first learning tick only records buttons already held, so a button held when learning
    // began is never taken.
    if (!baselineTaken_) {
      for (int id = 0; id < kJoystickIds; ++id) baseline_[id] = dev_.buttons(id).value_or(0);
      baselineTaken_ = true;
      return kJoyPeriod;
    }
    for (int id = 0; id < kJoystickIds; ++id) {
      auto bits = dev_.buttons(id);
      if (!bits) continue;
      // Example: baseline 0b0100, bits 0b0110 gives fresh 0b0010, so button 1 is learnt (shown as
      // "button 2").
      std::uint32_t fresh = *bits & ~baseline_[id];
      if (fresh == 0) {
        baseline_[id] = *bits;
        continue;
      }
      learn(id, std::countr_zero(fresh), *bits);
      return kJoyPeriod;
    }
    return kJoyPeriod;
  }

  baselineTaken_ = false;
  if (button < 0) return kJoyIdlePeriod;

  if (bound_ < 0) {
    if (lastSearch_ && now - *lastSearch_ < kJoySearchGap) return kJoyIdlePeriod;
    lastSearch_ = now;
    for (int id = 0; id < kJoystickIds; ++id) {
      auto who = dev_.ident(id);
      if (!who || who->mid != mid || who->pid != pid || !dev_.buttons(id)) continue;
      bound_ = id;
      break;
    }
    if (bound_ < 0) return kJoyIdlePeriod;
  }

  auto bits = dev_.buttons(bound_);
  if (!bits) {
    bound_ = -1;
    return kJoyIdlePeriod;
  }
  // Buttons 32 and above give no bit and never fire.
  std::uint32_t bit = button < 32 ? (std::uint32_t{1} << button) : 0;
  // Only a press edge counts, so a held button cycles once.
  if ((*bits & bit) != 0 && (prev_ & bit) == 0) a_.cycleContext();
  prev_ = *bits;
  return kJoyPeriod;
}

void joyTask::learn(int id, int button, std::uint32_t bits) {
  joyIdentity who = dev_.ident(id).value_or(joyIdentity{});
  std::string name(base::TrimAsciiSpace(who.name));
  {
    std::lock_guard lock(a_.mu);
    a_.cfg.JoyMid = who.mid;
    a_.cfg.JoyPid = who.pid;
    a_.cfg.JoyName = name;
    a_.cfg.JoyButton = button;
    a_.learning = {};
    a_.joyMsg = base::Sprintf("Set to button %d on %s.", button + 1, name);
    a_.cfg.save();
  }
  a_.refresh();
  // Starting from the learnt bits keeps the press just learnt from also cycling the context.
  prev_ = bits;
  bound_ = id;
}

void joyLoop(vr::app& a, joyDevices& devices, std::stop_token stop) {
  joyTask task(a, devices);
  auto next = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    next += task.tick(std::chrono::steady_clock::now());
    auto now = std::chrono::steady_clock::now();
    // After an overrun the schedule restarts from now instead of catching up with short sleeps.
    if (next < now) next = now;
    base::SleepUntil(next);
  }
}

}  // namespace ostrevane::desktop
