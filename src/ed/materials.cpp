/*
 * Keeps the commander's engineering material counts in State, keyed by matKey. A full "Materials"
 * list replaces all of them; other journal events and mission rewards change single counts through
 * matAdd, which floors at zero and caps rises by the grade found in the material table. Materials
 * then joins the counts with the table's labels, kinds and grades and sorts them for display.
 */
#include "ed/materials.h"

#include <algorithm>
#include <span>

#include "base/saturate.h"
#include "base/unicase.h"
#include "base/utf.h"
#include "base/words.h"
#include "ed/event.h"
#include "ed/materials_data.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace {

void subtractAll(State& s, std::span<const nameCount> used) {
  // The count is negated with saturation and passed to matAdd, so the cap is skipped and the
  // result floors at zero.
  for (const nameCount& m : used) matAdd(s, m.Name, base::SatNeg(m.Count));
}

// Entries are stored as given, without matAdd's floor or cap. A key found in two lists keeps the
// later list's count, and a non-positive count is kept but hidden by Materials.
void replaceAll(State& s, const ev& e) {
  s.mats.clear();
  for (const std::vector<nameCount>* list : {&e.Raw, &e.Manufactured, &e.Encoded}) {
    for (const nameCount& m : *list) s.mats.insert_or_assign(matKey(m.Name), m.Count);
  }
  s.matsKnown = true;
}

// substr clamps its length, so a string shorter than the prefix compares unequal rather than
// throwing.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A reward's category, as the game writes it ("$MICRORESOURCE_CATEGORY_Encoded;") or as
// the plain word: whether it is one of the ship's materials. The game names the raw
// materials "Elements" there.
bool shipMaterialCategory(std::string_view category) {
  constexpr std::string_view kKeyStart = "$MICRORESOURCE_CATEGORY_";
  // The wrapper is removed only when both ends are present: "$MICRORESOURCE_CATEGORY_Encoded;"
  // becomes "Encoded", while a key with no closing ';' stays whole and matches none of the words.
  // Matching is case-sensitive.
  if (startsWith(category, kKeyStart) && category.ends_with(';')) {
    category = category.substr(kKeyStart.size(), category.size() - kKeyStart.size() - 1);
  }
  return category == "Elements" || category == "Raw" || category == "Manufactured" ||
         category == "Encoded";
}

}  // namespace

double Material::Fill() const {
  // Counts listed by Materials are at least 1, so capped materials give more than 0, and -1 sorts
  // every uncapped one after them; 150 of 300 gives 0.5.
  return Cap == 0 ? -1 : static_cast<double>(Count) / static_cast<double>(Cap);
}

// For example, " Iron " becomes "iron", the form the material table's keys use.
std::string matKey(std::string_view name) { return base::ToLower(base::TrimUnicodeSpace(name)); }

int64_t MaterialCap(int64_t grade) {
  switch (grade) {
    case 1: return 300;
    case 2: return 250;
    case 3: return 200;
    case 4: return 150;
    case 5: return 100;
    default: return 0;
  }
}

std::string prettyMat(std::string_view key) {
  // Both prefixes are removed in turn, so "tg_guardian_x" ends as "x".
  if (startsWith(key, "tg_")) key.remove_prefix(3);
  if (startsWith(key, "guardian_")) key.remove_prefix(9);
  if (key.empty()) return {};
  // The first code point is decoded whole, so a multi-byte first letter is uppercased correctly
  // rather than byte by byte.
  base::Rune first = base::DecodeRune(key);
  std::string out;
  base::AppendRune(out, base::ToUpper(first.value));
  out.append(key.substr(first.size));
  return out;
}

void matAdd(State& s, std::string_view name, int64_t change) {
  std::string key = matKey(name);
  auto it = s.mats.find(key);
  int64_t old = it == s.mats.end() ? 0 : it->second;
  // A saturating add keeps extreme changes from overflowing.
  int64_t sum = base::SatAdd(old, change);
  // The game holds no more than the grade's cap and discards the rest.
  if (change > 0) {
    const matInfo* info = findMaterial(key);
    const int64_t cap = info == nullptr ? 0 : MaterialCap(info->Grade);
    // At grade 5 (cap 100), 95 + 10 gives 100. A count already above the cap, which a full list
    // may report, is kept: 120 + 5 gives 120, not 100. An unknown material has cap 0 and rises
    // freely.
    if (cap > 0 && sum > cap) sum = std::max(old, cap);
  }
  // The key is stored even at 0, so a spent material keeps an entry that Materials skips; 3 - 5
  // stores 0.
  s.mats.insert_or_assign(std::move(key), sum < 1 ? 0 : sum);
}

void applyMaterials(State& s, const ev& e) {
  std::string_view name = e.Event;
  // Any event name not tested below leaves the counts unchanged.
  if (name == "Materials") {
    replaceAll(s, e);
  } else if (name == "MaterialCollected") {
    matAdd(s, e.Name, e.Count);
  } else if (name == "MaterialDiscarded") {
    matAdd(s, e.Name, base::SatNeg(e.Count));
  } else if (name == "MaterialTrade") {
    matAdd(s, e.Paid.Material, base::SatNeg(e.Paid.Quantity));
    matAdd(s, e.Received.Material, e.Received.Quantity);
  } else if (name == "EngineerCraft") {
    subtractAll(s, e.Ingredients);
  } else if (name == "Synthesis" || name == "TechnologyBroker") {
    subtractAll(s, e.Materials);
  }
}

void collectMissionReward(State& s, const ev& e) {
  for (const rewardItem& item : e.MaterialsReward) {
    // Rewards in other categories are not ship materials and are skipped.
    if (shipMaterialCategory(item.Category)) matAdd(s, item.Name, item.Count);
  }
}

bool MaterialsKnown(const State& s) { return s.matsKnown; }

std::vector<Material> Materials(const State& s) {
  std::vector<Material> out;
  for (const auto& [key, count] : s.mats) {
    // This skips entries floored to 0 by matAdd and non-positive counts copied from a full list.
    if (count <= 0) continue;
    Material m{.Key = key, .Count = count};
    if (const matInfo* info = findMaterial(key)) {
      m.Label = info->Label;
      m.Kind = info->Kind;
      m.Grade = info->Grade;
      m.Cap = MaterialCap(info->Grade);
    } else {
      m.Label = prettyMat(key);
      // Unknown materials keep Grade 0 and Cap 0, so their Fill is -1 and they sort after every
      // known one.
      bool xeno = startsWith(key, "tg_") || startsWith(key, "guardian_") || startsWith(key, "unknown");
      m.Kind = xeno ? "Xeno" : "Other";
    }
    out.push_back(std::move(m));
  }
  // The map's key order breaks the remaining ties, so the list never flickers.
  std::stable_sort(out.begin(), out.end(), [](const Material& a, const Material& b) {
    if (a.Fill() != b.Fill()) return a.Fill() > b.Fill();
    // Labels compare byte by byte as std::string does, so upper-case letters sort before
    // lower-case ones.
    return a.Label < b.Label;
  });
  return out;
}

}  // namespace ostrevane::ed
