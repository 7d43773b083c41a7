#pragma once
// The plotted route ("NavRoute.json") and the part of it still ahead.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ed/forward.h"
#include "ed/position.h"

namespace ostrevane::ed {

// One star system of the plotted route.
struct Hop {
  std::string Name;       // "StarSystem"
  int64_t Addr = 0;       // "SystemAddress", the system's 64-bit address
  std::string StarClass;  // the primary star's class
  Vec3 Pos{};             // "StarPos", light years
};

// Takes a "NavRoute.json" text; true when it decoded (and Version rose). Caller holds Mu.
bool ApplyNavRoute(State& s, std::string_view content);

// The hops after the current system (all but the first before any arrival; none when
// the current system is off the route). Caller holds Mu.
std::vector<Hop> RemainingRoute(const State& s);

// The journal's "NavRouteClear": the route is emptied.
void clearRoute(State& s, const ev& e);

}  // namespace ostrevane::ed
