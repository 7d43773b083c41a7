#pragma once
// How GoogleTest prints a performance row in a failure message.

#include <ostream>

#include "vr/app.h"

namespace ostrevane::vr {

inline void PrintTo(const perfRow& r, std::ostream* os) {
  *os << "{" << r.label << " | " << r.value << " | " << r.level << "}";
}

}  // namespace ostrevane::vr
