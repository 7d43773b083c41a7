#pragma once
// How GoogleTest prints a performance row in a failure message.

#include <ostream>

#include "ui/control.h"

namespace ostrevane::ui {

inline void PrintTo(const PerfRow& r, std::ostream* os) {
  *os << "{" << r.Label << " | " << r.Value << " | " << r.Level << "}";
}

}  // namespace ostrevane::ui
