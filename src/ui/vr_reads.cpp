#include "ui/vr_reads.h"

#include <algorithm>

#include "ed/state.h"

namespace ostrevane::ui {

std::int64_t vrUnsold(const ed::State& s) {
  std::int64_t sum = 0;
  for (const auto& [name, bodies] : s.unsold) {
    for (const auto& [id, body] : bodies) sum += body.Value;
  }
  return sum;
}

bool vrScoopable(std::string_view starClass) {
  if (starClass.empty() || std::string_view("OBAFGKM").find(starClass[0]) == std::string_view::npos)
    return false;
  return starClass.size() == 1 || starClass.find('_') != std::string_view::npos;
}

bool vrHasBioBody(const ed::State& s) {
  if (!s.Sys) return false;
  return std::ranges::any_of(s.Sys->Bodies,
                             [](const auto& entry) { return !entry.second->Genuses.empty(); });
}

bool vrAnyMission(const ed::State& s, base::Time now) {
  return std::ranges::any_of(s.missions, [now](const auto& entry) {
    const ed::Mission& m = *entry.second;
    return m.Done || m.Expiry.IsZero() || !m.Expiry.Before(now);
  });
}

bool vrHasActiveSite(const ed::State& s) { return s.sites.contains(s.activeSite); }

}  // namespace ostrevane::ui
