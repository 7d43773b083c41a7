// The engineer homes, broker names, search aliases, material table and categories.
#include "ed/materials_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ed/engineering_data.h"

namespace ostrevane::ed {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Each engineer listed here must be found by name with exactly this system and base. The scan of
// the whole table then requires a system on every row, exactly 38 rows, and an empty base on just
// the three named engineers.
TEST(EngineerHomes, TellingRowsAndEmptyBases) {
  struct Case {
    std::string_view engineer, system, base;
  };
  const Case cases[] = {
      {"Bill Turner", "Alioth", "Turner Metallics Inc"},
      {"Colonel Bris Dekker", "Sol", "Dekker's Yard"},
      {"Lori Jameson", "Shinrarta Dezhra", "Jameson Base"},
      {"The Sarge", "Beta-3 Tucani", "The Beach"},
      {"Tod McQuinn", "Wolf 397", "Trophy Camp"},
      {"Zacariah Nemo", "Yoru", "Nemo Cyber Party Base"},
      {"Domino Green", "Orishis", "The Jackrabbit"},
      {"Terra Velasquez", "Shou Xing", "Rascal's Choice"},
      {"Yarden Bond", "Bayan", "Salamander Bank"},
      {"Rosa Dayette", "Kojeara", "Rosa's Shop"},
      {"Baltanos", "Deriso", ""},
      {"Eleanor Bresa", "Desy", ""},
      {"Yi Shen", "Einheriar", ""},
  };
  // ASSERT_NE ends the whole test before a null home could be dereferenced, and SCOPED_TRACE
  // labels any failure with the engineer being checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engineer);
    const engineerHome* home = findEngineerHome(c.engineer);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Engineer, c.engineer);
    EXPECT_EQ(home->System, c.system);
    EXPECT_EQ(home->Base, c.base);
  }
  // A set makes the final comparison independent of the table's row order.
  std::set<std::string_view> emptyBase;
  for (const engineerHome& home : engineerHomes()) {
    EXPECT_FALSE(home.System.empty()) << home.Engineer;
    if (home.Base.empty()) emptyBase.insert(home.Engineer);
  }
  EXPECT_EQ(engineerHomes().size(), 38u);
  EXPECT_EQ(emptyBase, (std::set<std::string_view>{"Baltanos", "Eleanor Bresa", "Yi Shen"}));
}

// In a blueprint row, an engineer entry starting with '@' names a broker and must resolve through
// findBrokerName; every other entry must have a home. Homes that no blueprint uses must be exactly
// the four named, so giving one of them a blueprint, or adding an engineer with none, fails here.
TEST(EngineerHomes, EveryEngineerOfTheBlueprintsHasAHome) {
  std::set<std::string_view> makers;
  for (const blueprintRec& row : blueprintTable()) {
    for (std::string_view engineer : row.Engineers) {
      if (engineer.starts_with('@')) {
        EXPECT_NE(findBrokerName(engineer), nullptr) << engineer;
      } else {
        EXPECT_NE(findEngineerHome(engineer), nullptr) << engineer;
        makers.insert(engineer);
      }
    }
  }
  // idle is every home minus the non-broker engineers met in blueprint rows.
  std::set<std::string_view> idle;
  for (const engineerHome& home : engineerHomes()) {
    if (!makers.contains(home.Engineer)) idle.insert(home.Engineer);
  }
  const std::set<std::string_view> noBlueprint = {"Baltanos", "Eleanor Bresa", "Rosa Dayette",
                                                  "Yi Shen"};
  EXPECT_EQ(idle, noBlueprint);
}

// ElementsAre pins the table order of all four rows as well as each '@' key's display text.
TEST(BrokerNames, AllFour) {
  std::vector<std::pair<std::string_view, std::string_view>> rows;
  for (const brokerName& b : brokerNames()) rows.emplace_back(b.Engineer, b.Display);
  EXPECT_THAT(rows, ElementsAre(Pair("@Bartender", "Bartender"),
                                Pair("@Merchant", "Pioneer Supplies"),
                                Pair("@Synthesis", "Synthesis (right panel)"),
                                Pair("@Technology", "Technology broker")));
}

// Lookup is exact and case-sensitive: "FSD" misses, and so does "range", a word that appears only
// inside a phrase. Two words may share a phrase, as "ld" and "lr" both give "long range".
TEST(EngAliases, WordsAndPhrases) {
  struct Case {
    std::string_view word, phrase;
  };
  const Case cases[] = {
      {"fsd", "frame shift drive"},  {"pd", "power distributor"},
      {"distro", "power distributor"}, {"mc", "multi-cannon"},
      {"afmu", "auto field-maintenance"}, {"interdictor", "frame shift drive interdictor"},
      {"jumponium", "fsd injection"}, {"hull", "armour"},
      {"ld", "long range"},          {"lr", "long range"},
      {"pdt", "point defence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const engAlias* alias = findEngAlias(c.word);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->Phrase, c.phrase);
  }
  for (const engAlias& alias : engAliases()) {
    SCOPED_TRACE(alias.Word);
    // Joining word and phrase lets one loop check both for ASCII capitals; each word must also be
    // a single token with no space.
    for (char c : std::string(alias.Word) + std::string(alias.Phrase)) {
      EXPECT_FALSE(c >= 'A' && c <= 'Z');
    }
    EXPECT_EQ(alias.Word.find(' '), std::string_view::npos);
  }
  EXPECT_EQ(engAliases().size(), 43u);
  EXPECT_EQ(findEngAlias("FSD"), nullptr);
  EXPECT_EQ(findEngAlias("range"), nullptr);
}

// Rows are counted per (kind, grade) pair, and the whole distribution is compared at once. The
// per-kind totals follow from it: Raw 4×7 = 28, Manufactured 12+12+15+12+13 = 64, Encoded
// 6+7+9+16+7 = 45. std::map iterates keys alphabetically, which is why Encoded comes first.
TEST(MaterialTable, RowsByKindAndGrade) {
  std::map<std::pair<std::string_view, int>, int> counted;
  std::map<std::string_view, int> perKind;
  for (const materialEntry& m : materialTable()) {
    ++counted[{m.Info.Kind, m.Info.Grade}];
    ++perKind[m.Info.Kind];
  }
  const std::map<std::pair<std::string_view, int>, int> expected = {
      {{"Raw", 1}, 7},           {{"Raw", 2}, 7},           {{"Raw", 3}, 7},
      {{"Raw", 4}, 7},           {{"Manufactured", 1}, 12}, {{"Manufactured", 2}, 12},
      {{"Manufactured", 3}, 15}, {{"Manufactured", 4}, 12}, {{"Manufactured", 5}, 13},
      {{"Encoded", 1}, 6},       {{"Encoded", 2}, 7},       {{"Encoded", 3}, 9},
      {{"Encoded", 4}, 16},      {{"Encoded", 5}, 7},
  };
  EXPECT_EQ(counted, expected);
  EXPECT_THAT(perKind, ElementsAre(Pair("Encoded", 45), Pair("Manufactured", 64), Pair("Raw", 28)));
}

// Keys are the lower-case journal names, while labels are display text that may not resemble the
// key, as with "unknownenergysource" giving "Sensor Fragment".
TEST(MaterialTable, TellingRows) {
  struct Case {
    std::string_view key;
    int grade;
    std::string_view kind, label;
  };
  const Case cases[] = {
      {"iron", 1, "Raw", "Iron"},
      {"antimony", 4, "Raw", "Antimony"},
      {"uncutfocuscrystals", 2, "Manufactured", "Flawed Focus Crystals"},
      {"guardian_sentinel_wreckagecomponents", 1, "Manufactured",
       "Guardian Sentinel Wreckage Components"},
      {"tg_biomechanicalconduits", 3, "Manufactured", "Bio-Mechanical Conduits"},
      {"fedcorecomposites", 5, "Manufactured", "Core Dynamics Composites"},
      {"unknownenergysource", 5, "Manufactured", "Sensor Fragment"},
      {"legacyfirmware", 1, "Encoded", "Specialised Legacy Firmware"},
      {"shielddensityreports", 3, "Encoded", "Untypical Shield Scans "},
      {"ancienthistoricaldata", 4, "Encoded", "Pattern Gamma Obelisk Data"},
      {"guardian_moduleblueprint", 4, "Encoded", "Guardian Module Blueprint Segment"},
      {"tg_shipsystemsdata", 4, "Encoded", "Ship Systems Data"},
      {"compactemissionsdata", 5, "Encoded", "Abnormal Compact Emissions Data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const matInfo* mat = findMaterial(c.key);
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->Grade, c.grade);
    EXPECT_EQ(mat->Kind, c.kind);
    EXPECT_EQ(mat->Label, c.label);
  }
  // The journal's label keeps its trailing blank; the ingredient's name has none.
  EXPECT_EQ(findMaterial("shielddensityreports")->Label.size(), 23u);
  // ingredient() is looked up by the same key, but its Name has 22 characters against the label's
  // 23.
  EXPECT_EQ(ingredient("shielddensityreports").Name, "Untypical Shield Scans");
}

// Only the exact lower-case key matches. An empty key, a capitalised key, a key with padding on
// either side, or a key absent from the table all give nullptr.
TEST(MaterialTable, MissesGiveNothing) {
  for (std::string_view key : {"", "Iron", " iron", "iron ", "tg_interdictiondata", "gold"}) {
    EXPECT_EQ(findMaterial(key), nullptr) << key;
  }
}

// Comparing addresses requires each finder to return a pointer into the table itself, so a
// duplicate key earlier in a table would make the later row fail. findMaterial returns the row's
// Info member, not the row. The misses show that a nickname variant or a lower-cased name is not
// matched.
TEST(Tables, EveryRowIsFoundByItsKey) {
  for (const engineerHome& row : engineerHomes()) EXPECT_EQ(findEngineerHome(row.Engineer), &row);
  for (const brokerName& row : brokerNames()) EXPECT_EQ(findBrokerName(row.Engineer), &row);
  for (const engAlias& row : engAliases()) EXPECT_EQ(findEngAlias(row.Word), &row);
  for (const materialEntry& row : materialTable()) EXPECT_EQ(findMaterial(row.Key), &row.Info);
  EXPECT_EQ(findEngineerHome("Tod 'The Blaster' McQuinn"), nullptr);
  EXPECT_EQ(findEngineerHome("mel brandon"), nullptr);
  EXPECT_EQ(findBrokerName("Synthesis"), nullptr);
}

// The order is compared element by element, so reordering EngCategories fails this test.
TEST(EngCategories, InPickerOrder) {
  EXPECT_THAT(EngCategories, ElementsAre("SHIP", "SUIT", "WEAPON", "OTHER"));
}

}  // namespace
}  // namespace ostrevane::ed
