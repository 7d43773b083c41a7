/*
 * Keeps the commander's engineer progress from journal events and answers who can craft a
 * blueprint row. applyEngineer writes State's engineers map under the normalised name, from a full
 * list or from one engineer's progress or rank-up. Engineer joins that progress with the broker
 * and home tables and the distance from the current system. PinEngineers runs Engineer over a
 * row's makers, withholds engineers ranked below the grade, then orders them.
 */
#include "ed/engineers.h"

#include <algorithm>

#include "ed/engineering_data.h"
#include "ed/event.h"
#include "ed/materials_data.h"
#include "ed/position.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace {

// insert_or_assign replaces any earlier status, so the latest event wins; normalising the key lets
// journal and table spellings meet.
void store(State& s, std::string_view engineer, std::string_view progress, int64_t rank) {
  s.engineers.insert_or_assign(normEngineer(engineer),
                               EngineerStatus{std::string(progress), rank});
}

// Light years from the current system to system; -1 when either position is unknown.
double distanceTo(const State& s, std::string_view system) {
  // A position at the origin counts as unknown, so no distance is given for it.
  if (s.Sys == nullptr || IsOrigin(s.Sys->Pos)) return -1;
  auto it = s.sysPos.find(system);
  if (it == s.sysPos.end() || IsOrigin(it->second)) return -1;
  return Dist(s.Sys->Pos, it->second);
}

}  // namespace

std::string normEngineer(std::string_view name) {
  if (name.starts_with("Tod ") && name.ends_with("McQuinn")) return "Tod McQuinn";
  return std::string(name);
}

void applyEngineer(State& s, const ev& e) {
  // An event carrying the Engineers list sets every listed engineer and ignores the
  // single-engineer fields.
  if (!e.EngineersList.empty()) {
    for (const engineerRef& r : e.EngineersList) store(s, r.Engineer, r.Progress, r.Rank);
    return;
  }
  if (e.Engineer.empty() || e.Event != "EngineerProgress") return;
  auto it = s.engineers.find(normEngineer(e.Engineer));
  const EngineerStatus known = it == s.engineers.end() ? EngineerStatus{} : it->second;
  if (!e.Progress.empty()) {
    // A rank below 1 in the event keeps the stored rank, or 0 for an engineer not seen before.
    store(s, e.Engineer, e.Progress, e.Rank >= 1 ? e.Rank : known.Rank);
    return;
  }
  // A rank-up names the new rank alone; only an unlocked engineer gives one.
  if (e.Rank < 1) return;
  store(s, e.Engineer, known.Progress.empty() ? "Unlocked" : known.Progress, e.Rank);
}

EngineerInfo Engineer(const State& s, std::string_view name) {
  EngineerInfo info;
  info.Name = name;
  if (const brokerName* broker = findBrokerName(name)) {
    info.Display = broker->Display;
    info.Usable = info.Broker = true;
    return info;
  }
  info.Display = name;
  if (auto it = s.engineers.find(name); it != s.engineers.end()) info.Status = it->second;
  if (const engineerHome* home = findEngineerHome(name)) {
    info.System = home->System;
    info.Base = home->Base;
  }
  info.Usable = Unlocked(info.Status);
  info.Dist = distanceTo(s, info.System);
  return info;
}

std::vector<EngineerInfo> PinEngineers(const State& s, std::string_view type,
                                       std::string_view name, int64_t grade, int64_t) {
  std::vector<EngineerInfo> out;
  const blueprintRec* row = findBlueprint(type, name, grade);
  if (row == nullptr) return out;
  for (std::string_view engineer : row->Engineers) {
    EngineerInfo& info = out.emplace_back(Engineer(s, engineer));
    // An engineer crafts up to the grade of the rank reached with them.
    if (grade >= 1 && !info.Broker && info.Status.Rank < grade) info.Usable = false;
  }
  // stable_sort keeps the row's order among equals, which is the order left for engineers of
  // unknown distance.
  std::stable_sort(out.begin(), out.end(), [](const EngineerInfo& a, const EngineerInfo& b) {
    if (a.Usable != b.Usable) return a.Usable;
    bool aKnown = a.Dist >= 0, bKnown = b.Dist >= 0;
    if (aKnown != bKnown) return aKnown;
    return aKnown && a.Dist < b.Dist;
  });
  return out;
}

}  // namespace ostrevane::ed
