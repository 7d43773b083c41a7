/*
 * Picks the context the automatic panel follows and answers two questions about the game state:
 * whether a map view is showing and whether exobiology sampling is under way. Each function only
 * reads the State and the time it is given.
 */
#include "ui/panels.h"

#include <chrono>

#include "ed/state.h"

namespace ostrevane::ui {
namespace {

constexpr std::uint32_t kFlagDocked = 1u << 0;
// Hardpoints deployed (bit 6), in danger (bit 22), being interdicted (bit 23).
constexpr std::uint32_t kCombatFlags = 0xC00040;
constexpr auto kTargetMemory = std::chrono::seconds(90);

}  // namespace

int VRAutoContext(const ed::State& s, base::Time now) {
  const std::uint32_t flags = s.Status.Flags;
  // Docked is tested first, so being docked with combat flags set still gives trade.
  if (s.Docked || (flags & kFlagDocked) != 0) return kContextTrade;
  if ((flags & kCombatFlags) != 0) return kContextCombat;
  // Without combat flags, a target keeps combat for 90 seconds: a target seen at 100 s gives
  // combat at 150 s and exploration from 190 s.
  if (!s.Target || now.Sub(s.Target->At) >= kTargetMemory) return kContextExploration;
  return kContextCombat;
}

bool VRInMap(const ed::State& s) {
  const std::int64_t focus = s.Status.GuiFocus;
  return focus == 6 || focus == 7 || focus == 8 || focus == 11;
}

bool VRSampleOpen(const ed::State& s) { return s.Bio && s.Bio->Samples < 3; }

bool VRSampling(const ed::State& s) { return VRSampleOpen(s) && s.Status.HasLatLon; }

}  // namespace ostrevane::ui
