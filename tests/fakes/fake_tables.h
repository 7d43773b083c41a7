#pragma once
// The stand-in runtime's plain function tables, as "FnTable:" names ask for them.

#include <string>

namespace ostrevane::fakes {

// "FnTable:IVRSystem_026", "FnTable:IVROverlay_028" or "FnTable:IVRCompositor_029";
// null for any other name.
void* tableNamed(const std::string& name);

}  // namespace ostrevane::fakes
