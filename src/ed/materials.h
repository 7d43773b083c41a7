#pragma once
// Engineering materials (raw, manufactured, encoded): counts by material key, the
// journal's material events, and the held materials with their storage caps.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ed/forward.h"

namespace ostrevane::ed {

// One held material as Materials lists it.
struct Material {
  std::string Key;    // the material key
  std::string Label;  // display name
  std::string Kind;   // "Raw", "Manufactured", "Encoded"; "Xeno" or "Other" when unknown
  int64_t Grade = 0;  // 1..5; 0 when unknown
  int64_t Count = 0;  // at least 1
  int64_t Cap = 0;    // the grade's storage cap; 0 when unknown

  // Count / Cap; -1 when there is no cap.
  double Fill() const;
};

// The key of a journal material name: trimmed of white space, lower case.
std::string matKey(std::string_view name);
// The storage cap of a grade: 300, 250, 200, 150, 100 for grades 1..5; 0 for any other.
int64_t MaterialCap(int64_t grade);
// A display name for a key the material table lacks ("tg_abc_def" -> "Abc_def").
std::string prettyMat(std::string_view key);

// Changes one count by change; a result below 1 stores 0. A rise stops at the grade's cap
// (or at the count held, where a full list gave more); materials without a cap have no
// such bound. Caller holds Mu.
void matAdd(State& s, std::string_view name, int64_t change);

// Journal steps, run by the dispatcher under Mu.
// "Materials", "MaterialCollected", "MaterialDiscarded", "MaterialTrade",
// "EngineerCraft", "Synthesis", "TechnologyBroker".
void applyMaterials(State& s, const ev& e);
// The ship materials of a "MissionCompleted" reward ("MaterialsReward" of the categories
// Elements (raw), Manufactured and Encoded) are collected as "MaterialCollected" collects them; the
// on-foot goods among them come with the next ship locker.
void collectMissionReward(State& s, const ev& e);

// Whether a full material list has been seen. Caller holds Mu.
bool MaterialsKnown(const State& s);
// Every held material (count above 0): fullest first (Fill descending), equal fills by
// Label; unknown materials follow the known ones. Caller holds Mu.
std::vector<Material> Materials(const State& s);

}  // namespace ostrevane::ed
