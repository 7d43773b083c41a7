#pragma once
// The small fixed tables beside the blueprints: where the engineers live, how the
// pseudo-engineers are shown, which search words stand for longer phrases, how the
// journal names each engineering material, and the planner's categories. Constant
// data, read without a lock from any task. Names are spelled as the game spells them.

#include <span>
#include <string_view>

namespace ostrevane::ed {

// An engineer, as blueprint rows and the journal's engineer events write the name,
// with the star system and base (which may be empty) of the workshop.
struct engineerHome {
  std::string_view Engineer;
  std::string_view System;
  std::string_view Base;
};

// A pseudo-engineer ("@Merchant", "@Synthesis", "@Technology", "@Bartender") and
// the name shown for it.
struct brokerName {
  std::string_view Engineer;
  std::string_view Display;
};

// A lower-case search word and the lower-case phrase a blueprint's text may hold instead.
struct engAlias {
  std::string_view Word;
  std::string_view Phrase;
};

// An engineering material as the journal reports it.
struct matInfo {
  int Grade = 0;          // 1..5; sets the storage cap
  std::string_view Kind;  // "Raw", "Manufactured" or "Encoded"
  std::string_view Label; // display name
};

// A material key (the journal's name, trimmed, lower case) with its record.
struct materialEntry {
  std::string_view Key;
  matInfo Info;
};

// The picker categories, in order; a category's index orders search hits.
inline constexpr std::string_view EngCategories[] = {"SHIP", "SUIT", "WEAPON", "OTHER"};

// The whole tables, each sorted by its key (Engineer, Word, Key) in ascending byte order.
std::span<const engineerHome> engineerHomes();
std::span<const brokerName> brokerNames();
std::span<const engAlias> engAliases();
std::span<const materialEntry> materialTable();

// Lookups by exact key; nullptr when the table lacks it.
const engineerHome* findEngineerHome(std::string_view engineer);
const brokerName* findBrokerName(std::string_view pseudoEngineer);
const engAlias* findEngAlias(std::string_view word);
const matInfo* findMaterial(std::string_view key);

}  // namespace ostrevane::ed
