#pragma once
// The system's joysticks through the multimedia joystick interface (winmm).

#include "desktop/joystick.h"

namespace ostrevane::desktop {

class systemJoysticks : public joyDevices {
 public:
  std::optional<std::uint32_t> buttons(int id) override;
  std::optional<joyIdentity> ident(int id) override;
};

}  // namespace ostrevane::desktop
