/*
 * Looks up ingredients and blueprint rows in the constant engineering tables, giving nullptr or a
 * shared empty record when nothing matches.
 */
#include "ed/engineering_data.h"

#include "ed/table_lookup.h"

namespace ostrevane::ed {

const ingredientRec* findIngredient(std::string_view key) {
  const ingredientEntry* entry = findSorted(ingredients(), &ingredientEntry::Key, key);
  return entry ? &entry->Rec : nullptr;
}

const ingredientRec& ingredient(std::string_view key) {
  static constexpr ingredientRec kEmpty{};
  const ingredientRec* rec = findIngredient(key);
  return rec ? *rec : kEmpty;
}

const blueprintRec* findBlueprint(std::string_view type, std::string_view name, int64_t grade) {
  // A linear scan in table order, so the first row matching all three fields wins; a grade of 0
  // matches only ungraded rows.
  for (const blueprintRec& row : blueprintTable()) {
    if (row.Type == type && row.Name == name && row.Grade == grade) return &row;
  }
  return nullptr;
}

}  // namespace ostrevane::ed
