#pragma once
// What must hold of a game state whatever the journal told it: the bounded lists stay
// bounded and every query the panels make runs and answers within its range.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ed/colony.h"
#include "ed/combat.h"
#include "ed/exobiology.h"
#include "ed/exploration.h"
#include "ed/fuel.h"
#include "ed/materials.h"
#include "ed/mining.h"
#include "ed/missions.h"
#include "ed/route.h"
#include "ed/state.h"
#include "ed/trade.h"
#include "fuzz/fuzz_check.h"

namespace ostrevane::fuzz {

inline std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample files of one extension, in name order.
inline std::vector<std::filesystem::path> sampleFiles(std::string_view extension) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(OSTREVANE_SAMPLES)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A state that has replayed every sample line and taken every sample snapshot.
inline void replaySamples(ed::State& s) {
  for (const auto& file : sampleFiles(".jsonl")) ed::applyAll(s, readAll(file));
  ed::ApplyMarket(s, readAll(std::filesystem::path(OSTREVANE_SAMPLES) / "Market.json"));
  ed::ApplyCargo(s, readAll(std::filesystem::path(OSTREVANE_SAMPLES) / "Cargo.json"));
}

// The state an input is applied to: one that has replayed the samples. Replaying costs
// far more than one input, so the state is built once and built again only every so many
// inputs, which bounds what fuzzed input piles up in it.
inline ed::State& replayedState() {
  constexpr int kInputsPerState = 4096;
  static std::unique_ptr<ed::State> state;
  static int inputs = 0;
  if (!state || ++inputs >= kInputsPerState) {
    state = ed::NewState();
    replaySamples(*state);
    inputs = 0;
  }
  return *state;
}

inline void checkState(ed::State& s) {
  FUZZ_CHECK(s.Combat.Log.size() <= 200);
  FUZZ_CHECK(s.combatPts.size() <= 400);
  FUZZ_CHECK(s.FuelUsed.size() <= 12);
  const base::Time now = s.LastEvent;

  ed::CombatEstimate est = ed::EstimateCombat(s);
  FUZZ_CHECK(est.KillsToGo >= -1);
  FUZZ_CHECK(est.Span >= 0);

  for (const ed::Mission* m : ed::Missions(s, now)) {
    ed::MissionTally t = ed::MissionProgress(s, *m);
    FUZZ_CHECK(!t.Ok || t.Done <= t.Of || m->Massacre || m->Total > 0);
    (void)ed::MissionCargo(s, *m);
  }
  for (const ed::Stack& st : ed::Stacks(s, now)) {
    FUZZ_CHECK(!st.Givers.empty());
    FUZZ_CHECK(st.Remaining >= 0);
    int64_t missions = 0;
    for (const ed::GiverRow& g : st.Givers) missions += g.Missions;
    FUZZ_CHECK(missions == st.Missions);
    FUZZ_CHECK(ed::StackRows(s, now, st).size() == static_cast<std::size_t>(st.Missions));
  }

  for (const ed::Material& m : ed::Materials(s)) FUZZ_CHECK(m.Count > 0);
  for (const auto& [id, site] : s.sites) {
    FUZZ_CHECK(ed::Remaining(*site) >= 0);
    for (const ed::ColonyNeed& n : site->Needs) FUZZ_CHECK(ed::Left(n) >= 0);
  }
  (void)ed::ActiveSite(s);
  (void)ed::Unsold(s);
  if (s.Sys) {
    (void)s.Sys->Value();
    for (const ed::Body* b : s.Sys->Sorted()) (void)ed::BodyGenera(s, *b);
  }
  (void)ed::BioBody(s);
  (void)ed::SampleDistance(s);
  (void)ed::HoldUsed(s);
  (void)ed::AvgFuelPerJump(s);
  (void)ed::RemainingRoute(s);
  if (s.Mining) {
    (void)ed::RefinedList(*s.Mining);
    (void)ed::TonsRefined(*s.Mining);
  }
  (void)ed::ActiveCollectors(s, now);
}

}  // namespace ostrevane::fuzz
