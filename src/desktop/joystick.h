#pragma once
// The joystick button: one button of a joystick or throttle, taught from the
// control window (key B), steps the AUTO panel's forced context on every press.
// The button is remembered by the joystick's manufacturer and product ids and
// the button number, so it is found again on another port or after a restart.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "vr/app.h"

namespace ostrevane::desktop {

inline constexpr int kJoystickIds = 16;  // ids 0..15
inline constexpr std::chrono::milliseconds kJoyPeriod{40};
// While no joystick is bound and nothing is being learnt, a tick has nothing to
// read: ticks come this far apart, which still takes a new learning period's
// baseline before a hand can move from the keyboard to the stick.
inline constexpr std::chrono::milliseconds kJoyIdlePeriod{250};
inline constexpr std::chrono::seconds kJoySearchGap{5};
inline constexpr std::chrono::seconds kLearnWindow{10};

struct joyIdentity {
  std::uint16_t mid = 0;  // manufacturer id
  std::uint16_t pid = 0;  // product id
  std::string name;       // product name, for display only
};

// The joysticks the system reports; an id without a device gives none.
class joyDevices {
 public:
  virtual ~joyDevices() = default;
  // The button bits (bit n: button n, 0-based, is down).
  virtual std::optional<std::uint32_t> buttons(int id) = 0;
  virtual std::optional<joyIdentity> ident(int id) = 0;
};

// The joystick task's state, one tick at a time.
class joyTask {
 public:
  joyTask(vr::app& a, joyDevices& devices) : a_(a), dev_(devices) {}
  // One tick; gives the time until the next (kJoyPeriod while a joystick is read).
  std::chrono::milliseconds tick(vr::steadyTime now);
  // The bound joystick's id, -1 while unknown.
  int bound() const { return bound_; }

 private:
  void learn(int id, int button, std::uint32_t bits);

  vr::app& a_;
  joyDevices& dev_;
  std::uint32_t prev_ = 0;
  std::array<std::uint32_t, kJoystickIds> baseline_{};
  bool baselineTaken_ = false;
  int bound_ = -1;
  std::optional<vr::steadyTime> lastSearch_;
};

// The task body: ticks every 40 ms (250 ms while idle) until stop is requested.
void joyLoop(vr::app& a, joyDevices& devices, std::stop_token stop);

}  // namespace ostrevane::desktop
