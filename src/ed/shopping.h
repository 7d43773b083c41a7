#pragma once
// The shopping list: what the pinned blueprint grades need in all, against what the
// commander holds in ship materials, cargo, the ship locker and the backpack.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ed/forward.h"

namespace ostrevane::ed {

struct Pin;

// One line of the shopping list.
struct Need {
  std::string Key;                   // the ingredient key
  std::string Name;                  // display name; the key when the ingredient is unknown
  std::string Kind;                  // "Material", "Data", "Commodity", "OdysseyIngredient"
  int64_t Grade = 0;
  int64_t Need = 0;                  // how many the pins require in all
  int64_t Have = 0;                  // how many the commander holds
  std::vector<std::string> Origins;  // where the ingredient is found

  // The amount still missing: Need - Have, at least 0.
  int64_t Short() const;
};

// How many of an ingredient the commander holds: cargo not carried for a mission,
// ship materials, ship locker and backpack. Caller holds Mu.
int64_t Have(const State& s, std::string_view key);
// What the pins need (each pin's own row, times its Rolls taken as 1..kMaxRolls):
// most missing first, then by Name, ties in order of first appearance. Caller holds Mu.
std::vector<Need> Needs(const State& s, std::span<const Pin> pins);

}  // namespace ostrevane::ed
