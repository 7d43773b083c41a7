/*
 * Holds the program's version text as one compile-time constant.
 */
#pragma once

namespace ostrevane::vr {

inline constexpr const char* kVersion = "0.7.1";

}  // namespace ostrevane::vr
