#pragma once

#include <string>

namespace ostrevane::vr {

// The current local time as the log writes it: "2025-03-07 21:04:59".
std::string localTimeText();

}  // namespace ostrevane::vr
