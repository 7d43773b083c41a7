// Blueprint categories, groups and search, on small tables and on the real one.
#include "ed/engsearch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ed/engineering_data.h"

namespace ostrevane::ed {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kSynthesis[] = {"@Synthesis"};
constexpr std::string_view kMerchant[] = {"@Merchant"};
constexpr std::string_view kFelicity[] = {"Felicity Farseer"};
constexpr ingredientUse kArsenic[] = {{"arsenic", 1}};
constexpr ingredientUse kCarbon[] = {{"carbon", 2}, {"unlistedthing", 1}};

// A small table: a module with grades and an experimental, its synthesis refill, a
// suit model, a suit modification and a broker item.
constexpr blueprintRec kRows[] = {
    {"Chaff Launcher", "Reinforced", 1, kFelicity, kCarbon, "Integrity +10%"},
    {"Chaff Launcher", "Reinforced", 2, kFelicity, kArsenic, "Integrity +20%"},
    {"Chaff Launcher", "Drag Drives", 0, kFelicity, kCarbon, "Drag"},
    {"Chaff Launcher", "50% Refill", 1, kSynthesis, kCarbon, ""},
    {"Suit", "Artemis", 3, kMerchant, kCarbon, "slots 2"},
    {"Suit", "Artemis", 2, kMerchant, kArsenic, "slots 1"},
    {"Suit", "Night vision", 0, kFelicity, kCarbon, "Night vision"},
    {"Guardian", "Guardian FSD Booster", 0, kSynthesis, kArsenic, ""},
    {"Unlock", "Kit Fowler", 0, kFelicity, kArsenic, ""},
};

std::string describe(const SearchRow& r) {
  std::string out = r.Cat + "/" + r.Group + "/" + r.Name + " [";
  for (int64_t g : r.Grades) out += std::to_string(g);
  return out + "] " + r.Uses;
}

std::vector<std::string> describeAll(const std::vector<SearchRow>& rows) {
  std::vector<std::string> out;
  for (const SearchRow& r : rows) out.push_back(describe(r));
  return out;
}

TEST(EngGroups, CategoriesAndGroupsOfRows) {
  struct Case {
    std::size_t row;
    std::string_view cat, group;
  };
  const Case cases[] = {
      {0, "SHIP", "Chaff Launcher"},  {2, "SHIP", "Chaff Launcher"},
      {3, "OTHER", "Chaff Launcher"}, {4, "SUIT", "Artemis grades"},
      {6, "SUIT", "Suit modifications"}, {7, "OTHER", "Guardian tech broker"},
      {8, "OTHER", "Engineer unlocks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kRows[c.row].Name);
    EXPECT_EQ(recCategory(kRows[c.row]), c.cat);
    EXPECT_EQ(groupName(kRows[c.row]), c.group);
  }
  EXPECT_EQ(catOrder("SHIP"), 0);
  EXPECT_EQ(catOrder("OTHER"), 3);
  EXPECT_EQ(catOrder("ship"), 4);
  EXPECT_THAT(EngGroups(kRows, "OTHER"),
              ElementsAre("Chaff Launcher", "Engineer unlocks", "Guardian tech broker"));
  EXPECT_THAT(EngGroups(kRows, "other"), IsEmpty());
}

TEST(EngBlueprints, GradedFirstThenByName) {
  std::vector<BlueprintRow> ship = EngBlueprints(kRows, "SHIP", "Chaff Launcher");
  ASSERT_EQ(ship.size(), 2u);
  EXPECT_EQ(ship[0].Name, "Reinforced");
  EXPECT_THAT(ship[0].Grades, ElementsAre(1, 2));
  EXPECT_EQ(ship[0].Effects, "Integrity +20%");
  EXPECT_EQ(ship[1].Name, "Drag Drives");
  EXPECT_THAT(ship[1].Grades, IsEmpty());

  std::vector<BlueprintRow> suit = EngBlueprints(kRows, "SUIT", "Artemis grades");
  ASSERT_EQ(suit.size(), 1u);
  EXPECT_THAT(suit[0].Grades, ElementsAre(2, 3)) << "grades sorted";
  EXPECT_EQ(suit[0].Effects, "slots 1") << "the effects of the last row in table order";
}

TEST(EngSearch, ScoresMergingAndOrderOnSmallTable) {
  struct Case {
    std::string_view query;
    int64_t limit;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"   \t ", 0, {}},
      {"REINF", 0, {"SHIP/Chaff Launcher/Reinforced [12] "}},
      // The ingredient hit collects only the grades whose rows use it, Uses the name.
      {"arsenic", 0,
       {"SHIP/Chaff Launcher/Reinforced [2] Arsenic", "SUIT/Artemis grades/Artemis [2] Arsenic",
        "OTHER/Engineer unlocks/Kit Fowler [] Arsenic",
        "OTHER/Guardian tech broker/Guardian FSD Booster [] Arsenic"}},
      // An ingredient the table lacks is matched by its key and named by it.
      {"unlisted", 0,
       {"SHIP/Chaff Launcher/Reinforced [1] unlistedthing", "SHIP/Chaff Launcher/Drag Drives [] unlistedthing",
        "SUIT/Artemis grades/Artemis [3] unlistedthing",
        "SUIT/Suit modifications/Night vision [] unlistedthing",
        "OTHER/Chaff Launcher/50% Refill [1] unlistedthing"}},
      // "nv" is no text of the modification's; its phrase "night vision" is.
      {"nv", 0, {"SUIT/Suit modifications/Night vision [] "}},
      {"chaff", 2, {"SHIP/Chaff Launcher/Reinforced [12] ", "SHIP/Chaff Launcher/Drag Drives [] "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query));
    EXPECT_EQ(describeAll(EngSearch(kRows, c.query, c.limit)), c.hits);
  }
}

// The hits of the real table with their scores, read from the order: the hit's score is
// not part of SearchRow, so these tests check names, groups and order.
TEST(EngSearch, RealTableCases) {
  EXPECT_THAT(EngSearch("   ", 300), IsEmpty());

  std::vector<SearchRow> pd = EngSearch("pd", 0);
  ASSERT_EQ(pd.size(), 13u);
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(pd[i].Group, "Power Distributor") << i;
  EXPECT_EQ(pd[11].Name, "Guardian Power Distributor");
  EXPECT_EQ(pd[11].Uses, "");
  EXPECT_EQ(pd[12].Name, "Increased sprint duration");
  EXPECT_EQ(pd[12].Uses, "Troop Deployment Records");

  std::vector<SearchRow> arsenic = EngSearch("arsenic", 0);
  ASSERT_EQ(arsenic.size(), 19u);
  for (const SearchRow& r : arsenic) EXPECT_EQ(r.Uses, "Arsenic") << r.Name;
  auto range = std::ranges::find(arsenic, std::string("Increased FSD Range"), &SearchRow::Name);
  ASSERT_NE(range, arsenic.end());
  EXPECT_THAT(range->Grades, ElementsAre(5));

  EXPECT_EQ(EngSearch("a", 0).size(), 494u);
  std::vector<SearchRow> limited = EngSearch("a", 300);
  ASSERT_EQ(limited.size(), 300u);
  std::vector<SearchRow> all = EngSearch("a", 0);
  for (std::size_t i = 0; i < limited.size(); ++i) EXPECT_EQ(describe(limited[i]), describe(all[i]));
}

TEST(EngSearch, PhraseBeforeWords) {
  // "fsd range": the name of Increased FSD Range holds the phrase (3); the FSD
  // Injection steps hold both words in their text through the alias (2).
  std::vector<SearchRow> hits = EngSearch("fsd range", 0);
  ASSERT_GE(hits.size(), 4u);
  EXPECT_EQ(hits[0].Name, "Increased FSD Range");
  EXPECT_THAT(hits[0].Grades, ElementsAre(1, 2, 3, 4, 5));
  std::vector<std::string> injection;
  for (const SearchRow& r : hits) {
    if (r.Type == "FSD Injection") injection.push_back(r.Name);
  }
  EXPECT_THAT(injection, ElementsAre("+100% Jump Range", "+25% Jump Range", "+50% Jump Range"));

  // "range fsd": only Long Range FSD Interdictor holds it in its name.
  hits = EngSearch("range fsd", 0);
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(hits[0].Name, "Long Range FSD Interdictor");
  EXPECT_NE(hits[1].Name, "Long Range FSD Interdictor");
  auto range = std::ranges::find(hits, std::string("Increased FSD Range"), &SearchRow::Name);
  EXPECT_NE(range, hits.end());
  EXPECT_GT(range - hits.begin(), 0);
}

TEST(EngSearch, AliasOnlyWhenTheWordIsAbsent) {
  // "multi" is a word of "Multi-Servos" and an alias of "multi-cannon"; the word wins,
  // so Multi-Servos of every weapon type matches, not only of the multi-cannon.
  std::vector<SearchRow> hits = EngSearch("multi", 0);
  std::map<std::string, int> servos;
  for (const SearchRow& r : hits) {
    if (r.Name == "Multi-Servos") ++servos[r.Type];
  }
  EXPECT_GT(servos.size(), 1u);
  // "hull" stands for "armour" only where "hull" itself is missing: every Armour
  // blueprint and every Hull Reinforcement Package one match.
  hits = EngSearch("hull", 0);
  std::map<std::string, int> types;
  for (const SearchRow& r : hits) ++types[r.Type];
  EXPECT_GT(types["Armour"], 0);
  EXPECT_GT(types["Hull Reinforcement Package"], 0);
}

TEST(EngGroups, RealTable) {
  EXPECT_EQ(EngGroups("SHIP").size(), 38u);
  EXPECT_THAT(EngGroups("SUIT"), ElementsAre("Artemis grades", "Dominator grades",
                                             "Maverick grades", "Suit modifications"));
  EXPECT_EQ(EngGroups("WEAPON").size(), 12u);
  std::vector<std::string> other = EngGroups("OTHER");
  EXPECT_EQ(other.size(), 26u);
  auto fsd = std::ranges::find(other, "FSD Injection");
  auto flechette = std::ranges::find(other, "Flechette Launcher Munitions");
  ASSERT_NE(fsd, other.end());
  ASSERT_NE(flechette, other.end());
  EXPECT_LT(fsd, flechette);
  EXPECT_THAT(EngGroups("NOPE"), IsEmpty());
}

std::vector<std::string> namesAndGrades(const std::vector<BlueprintRow>& rows) {
  std::vector<std::string> out;
  for (const BlueprintRow& r : rows) {
    std::string s = r.Name + " [";
    for (int64_t g : r.Grades) s += std::to_string(g);
    out.push_back(s + "]");
  }
  return out;
}

TEST(EngBlueprints, RealTable) {
  std::vector<BlueprintRow> fsd = EngBlueprints("SHIP", "Frame Shift Drive");
  EXPECT_THAT(namesAndGrades(fsd),
              ElementsAre("Faster FSD Boot Sequence [12345]", "Increased FSD Range [12345]",
                          "Shielded FSD [12345]", "Deep Charge []", "Double Braced []",
                          "Mass Manager []", "Stripped Down []", "Thermal Spread []"));
  EXPECT_EQ(fsd[1].Effects, "Power Draw +15%, Optimal Mass +55%, Integrity -15%, Mass +30%");
  EXPECT_THAT(namesAndGrades(EngBlueprints("OTHER", "Chaff Launcher")),
              ElementsAre("100% Refill [2]", "100% Refill, +2 Seconds Duration [3]", "50% Refill [1]"));
  EXPECT_THAT(namesAndGrades(EngBlueprints("SUIT", "Artemis grades")), ElementsAre("Artemis [2345]"));
  std::vector<BlueprintRow> oppressor = EngBlueprints("WEAPON", "Manticore Oppressor grades");
  EXPECT_THAT(namesAndGrades(oppressor), ElementsAre("Manticore Oppressor [2345]"));
  ASSERT_EQ(oppressor.size(), 1u);
  EXPECT_THAT(oppressor[0].Effects, ::testing::HasSubstr("Engineer modification slots 4"));
  EXPECT_THAT(EngBlueprints("SHIP", "Nope"), IsEmpty());
}

}  // namespace
}  // namespace ostrevane::ed
