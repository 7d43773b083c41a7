/*
 * Two yes/no reads of the game state: whether any held mission is still shown at a given time, and
 * whether the active site exists.
 */
#include "ui/vr_reads.h"

#include <algorithm>

#include "ed/state.h"

namespace ostrevane::ui {

bool vrAnyMission(const ed::State& s, base::Time now) {
  return std::ranges::any_of(s.missions, [now](const auto& entry) {
    const ed::Mission& m = *entry.second;
    return m.Done || m.Expiry.IsZero() || !m.Expiry.Before(now);
  });
}

bool vrHasActiveSite(const ed::State& s) { return s.sites.contains(s.activeSite); }

}  // namespace ostrevane::ui
