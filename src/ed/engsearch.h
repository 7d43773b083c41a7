#pragma once
// The blueprint picker: every blueprint row sorted into a category of EngCategories
// and a named group, the groups of a category, the blueprints of a group, and a
// free-text search with scored, ordered hits. Only constant tables are read: any task
// may call these at any time. The functions over a span of rows serve small test
// tables; the others read blueprintTable().

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevane::ed {

struct blueprintRec;

// One blueprint as the picker shows it.
struct BlueprintRow {
  std::string Type;
  std::string Name;
  std::vector<int64_t> Grades;  // ascending; empty for a blueprint of grade-0 rows
  std::string Effects;          // the effects of its last row in table order
};

// One search hit.
struct SearchRow {
  std::string Type;
  std::string Name;
  std::vector<int64_t> Grades;  // ascending; for a hit through an ingredient, only the
                                // grades whose rows use a matching one
  std::string Effects;
  std::string Cat;    // the category
  std::string Group;  // the group
  std::string Uses;   // the ingredient a hit was found through (display name); else empty
};

// "SHIP", "SUIT", "WEAPON" or "OTHER" (synthesis rows are OTHER under any type).
std::string_view recCategory(const blueprintRec& row);
// "Artemis grades", "Suit modifications", "Human tech broker", "Engineer unlocks",
// "Guardian tech broker", or the row's type.
std::string groupName(const blueprintRec& row);
// The index of cat in EngCategories; 4 for any other text.
int catOrder(std::string_view cat);

// The groups of a category (exact, case-sensitive), without repeats, in byte order.
std::vector<std::string> EngGroups(std::string_view cat);
std::vector<std::string> EngGroups(std::span<const blueprintRec> rows, std::string_view cat);

// The blueprints of one group: those with grades first, each part by Name (byte order).
std::vector<BlueprintRow> EngBlueprints(std::string_view cat, std::string_view group);
std::vector<BlueprintRow> EngBlueprints(std::span<const blueprintRec> rows, std::string_view cat,
                                        std::string_view group);

// The blueprints matching a query, best first: 4 the name begins with the query, 3 the
// name contains it, 2 every word is in the type, name and group, 1 every word is in the
// name and key of one ingredient (words may stand for the phrases of engAliases()).
// At most limit hits when limit is above 0. A query of blanks gives none.
std::vector<SearchRow> EngSearch(std::string_view query, int64_t limit);
std::vector<SearchRow> EngSearch(std::span<const blueprintRec> rows, std::string_view query,
                                 int64_t limit);

}  // namespace ostrevane::ed
