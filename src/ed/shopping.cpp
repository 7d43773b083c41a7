/*
 * Builds the shopping list. It sums each pinned blueprint row's ingredient counts times the pin's
 * Rolls, then compares the totals with what Have finds in cargo, materials, locker and backpack.
 * Needs keeps one Need per ingredient key, in order of first appearance, before it fills in Have
 * and sorts.
 */
#include "ed/shopping.h"

#include <algorithm>

#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/engineering_data.h"
#include "ed/pins.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace {

int64_t countOf(const textMap<int64_t>& counts, std::string_view key) {
  auto it = counts.find(key);
  return it == counts.end() ? 0 : it->second;
}

Need newLine(std::string_view key) {
  const ingredientRec& rec = ingredient(key);
  Need line;
  line.Key = key;
  line.Name = rec.Name.empty() ? key : rec.Name;
  line.Kind = rec.Kind;
  line.Grade = rec.Grade;
  line.Origins.assign(rec.Origins.begin(), rec.Origins.end());
  return line;
}

}  // namespace

// Holding more than needed gives 0; for example, Need 6 and Have 9 give 0.
int64_t Need::Short() const { return std::max<int64_t>(base::SatSub(Need, Have), 0); }

int64_t Have(const State& s, std::string_view key) {
  // The maps are looked up by the lowered key; cargo with a nonzero MissionID is left out.
  std::string k = base::ToLower(key);
  int64_t held = 0;
  for (const CargoItem& item : s.Cargo) {
    if (item.Name == k && item.MissionID == 0) held = base::SatAdd(held, item.Count);
  }
  for (const textMap<int64_t>* counts : {&s.mats, &s.locker, &s.backpack}) {
    held = base::SatAdd(held, countOf(*counts, k));
  }
  return held;
}

std::vector<Need> Needs(const State& s, std::span<const Pin> pins) {
  std::vector<Need> lines;
  for (const Pin& pin : pins) {
    const blueprintRec* row = findBlueprint(pin.Type, pin.Name, pin.Grade);
    if (row == nullptr) continue;
    // Rolls beyond the planner's limit (a list built elsewhere) would only overflow.
    int64_t rolls = std::clamp<int64_t>(pin.Rolls, 1, kMaxRolls);
    for (const ingredientUse& use : row->Ingredients) {
      auto it = std::ranges::find(lines, use.Key, &Need::Key);
      if (it == lines.end()) it = lines.insert(lines.end(), newLine(use.Key));
      // A row using 3 of a key, pinned with Rolls 4, adds 12; saturating arithmetic caps the total
      // instead of wrapping.
      it->Need = base::SatAdd(it->Need, base::SatMul(use.Count, rolls));
    }
  }
  for (Need& line : lines) line.Have = Have(s, line.Key);
  // stable_sort keeps the first-appearance order for lines equal in both Short and Name.
  std::stable_sort(lines.begin(), lines.end(), [](const Need& a, const Need& b) {
    if (a.Short() != b.Short()) return a.Short() > b.Short();
    return a.Name < b.Name;
  });
  return lines;
}

}  // namespace ostrevane::ed
