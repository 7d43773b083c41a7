#pragma once
// The fixed engineering knowledge of the game: every blueprint row (module
// engineering grades, experimental effects, synthesis recipes, suit and weapon
// upgrades and modifications, technology-broker items, engineer unlocks) with
// who makes it and what one roll costs, and every ingredient with where it is
// found. The tables are generated at build time from the engineering data file
// into one source of constant data; any task reads them without a lock.

#include <cstdint>
#include <span>
#include <string_view>

namespace ostrevane::ed {

// One ingredient of a roll.
struct ingredientUse {
  std::string_view Key;  // a key of ingredients()
  int Count = 0;         // 1..200
};

// One row of blueprintTable().
struct blueprintRec {
  // A module type, "Suit", "Weapon", "Human", "Guardian", "Unlock" or a synthesised product.
  std::string_view Type;
  // The blueprint, effect, synthesis step, model, broker item or engineer unlocked.
  std::string_view Name;
  int Grade = 0;          // 1..5; 0 for rows without grades
  std::span<const std::string_view> Engineers;  // never empty: engineerHomes names or "@Synthesis",
                                                // "@Merchant", "@Technology", "@Bartender"
  std::span<const ingredientUse> Ingredients;   // the cost of one roll, never empty
  std::string_view Effects;  // UTF-8, "Property Effect" items joined by ", "; may be empty
};

// One ingredient.
struct ingredientRec {
  std::string_view Name;   // display name
  std::string_view Kind;   // "Material", "Data", "Commodity" or "OdysseyIngredient"
  int Grade = 0;           // 1..5 for "Material" and "Data", else 0
  std::string_view Group;  // the source's group; empty for commodities
  std::span<const std::string_view> Origins;  // 0..4 phrases saying where it is found
};

struct ingredientEntry {
  std::string_view Key;  // lower case, no blanks; the journal's key for engineering materials
  ingredientRec Rec;
};

// Every blueprint row in the table's fixed order. The rows of one blueprint (Type
// and Name) stand together in ascending grade; readers take the first matching row
// and keep the order of Engineers and Ingredients.
std::span<const blueprintRec> blueprintTable();
// Every ingredient, sorted by Key in ascending byte order.
std::span<const ingredientEntry> ingredients();

// The ingredient of that key, or nullptr.
const ingredientRec* findIngredient(std::string_view key);
// The ingredient of that key, or the empty record (empty texts, zero numbers, no origins).
const ingredientRec& ingredient(std::string_view key);
// The first row with exactly that Type, Name and Grade, or nullptr.
const blueprintRec* findBlueprint(std::string_view type, std::string_view name, int64_t grade);

}  // namespace ostrevane::ed
