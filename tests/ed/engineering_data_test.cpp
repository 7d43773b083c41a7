// The blueprint and ingredient tables as generated from the engineering data file.
#include "ed/engineering_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "ed/materials_data.h"

namespace ostrevane::ed {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// A blank followed by the check mark; a row's Effects may hold the mark only in this form.
constexpr std::string_view kCheckMark = " \u2713";

// A leading '@' marks a maker that is not an engineer, such as "@Synthesis" or "@Merchant".
bool isPseudoEngineer(std::string_view name) { return name.starts_with('@'); }

// True for every type except the five listed, so "Frame Shift Drive" and the munitions types count
// as module types, and "Suit" does not.
bool isModuleType(std::string_view type) {
  for (std::string_view other : {"Suit", "Weapon", "Human", "Guardian", "Unlock"}) {
    if (type == other) return false;
  }
  return true;
}

bool madeBy(const blueprintRec& row, std::string_view engineer) {
  // An exact, case-sensitive match against the row's engineers.
  return std::ranges::find(row.Engineers, engineer) != row.Engineers.end();
}

std::vector<std::string_view> engineersOf(const blueprintRec& row) {
  // Copies the engineers as views and keeps their order, so gmock's ElementsAre can check them in
  // sequence.
  return {row.Engineers.begin(), row.Engineers.end()};
}

std::vector<std::pair<std::string_view, int>> usesOf(const blueprintRec& row) {
  // Each ingredient becomes a (key, count) pair, kept in the row's order, so expected lists can be
  // compared with ==.
  std::vector<std::pair<std::string_view, int>> out;
  for (const ingredientUse& use : row.Ingredients) out.emplace_back(use.Key, use.Count);
  return out;
}

std::vector<int> gradesOf(std::string_view type, std::string_view name) {
  // Scans the whole table, so grades come in table order, which the test below requires to be
  // ascending. The result is empty when no row has this type and name.
  std::vector<int> out;
  for (const blueprintRec& row : blueprintTable()) {
    if (row.Type == type && row.Name == name) out.push_back(row.Grade);
  }
  return out;
}

const blueprintRec& row(std::string_view type, std::string_view name, int grade) {
  const blueprintRec* found = findBlueprint(type, name, grade);
  // A miss records a failure but lets the test go on reading fields.
  if (found == nullptr) ADD_FAILURE() << "no row " << type << " / " << name << " / " << grade;
  // The static default row, empty in every field, is what a missed lookup returns, so the returned
  // reference always stays valid.
  static constexpr blueprintRec kNone{};
  return found ? *found : kNone;
}

TEST(BlueprintTable, RowsPerTypeAsListed) {
  // Weapon carries the Manticore Oppressor's grades 3 to 5 beside its grade 2.
  const std::map<std::string_view, int> expected = {
      {"Plasma Accelerator", 51}, {"Electronic Countermeasure", 15}, {"Life Support", 16},
      {"Hull Reinforcement Package", 29}, {"Cannon", 51}, {"Thrusters", 20}, {"Multi-cannon", 51},
      {"Missile Rack", 31}, {"Power Plant", 19}, {"Chaff Launcher", 19},
      {"Frame Shift Drive Interdictor", 10}, {"Shield Generator", 28}, {"Point Defence", 16},
      {"Shield Booster", 31}, {"Kill Warrant Scanner", 30}, {"Rail Gun", 33},
      {"Power Distributor", 35}, {"Fragment Cannon", 45}, {"Mine Launcher", 30},
      {"Beam Laser", 39}, {"Armour", 29}, {"Prospector Limpet Controller", 15},
      {"Manifest Scanner", 30}, {"Burst Laser", 50}, {"Heat Sink Launcher", 20},
      {"Wake Scanner", 30}, {"Pulse Laser", 45}, {"Refinery", 5},
      {"Auto Field-Maintenance Unit", 5}, {"Fuel Transfer Limpet Controller", 15},
      {"Frame Shift Drive", 20}, {"Hatch Breaker Limpet Controller", 15}, {"Fuel Scoop", 5},
      {"Torpedo Pylon", 17}, {"Collector Limpet Controller", 15}, {"Shield Cell Bank", 13},
      {"Sensors", 15}, {"Surface Scanner", 5}, {"Unlock", 26}, {"Human", 21}, {"Guardian", 29},
      {"Suit", 26}, {"Weapon", 64},
      {"Guardian Plasma Charger Munitions", 3}, {"Guardian Gauss Cannon Munitions", 3},
      {"AX Small Calibre Munitions", 3}, {"AX Remote Flak Munitions", 3},
      {"Enzyme Missile Launcher Munitions", 3}, {"Flechette Launcher Munitions", 3},
      {"Guardian Shard Cannon Munitions", 3}, {"AX Explosive Munitions", 3}, {"Limpets", 1},
      {"FSD Injection", 3}, {"Plasma Munitions", 3}, {"Explosive Munitions", 3},
      {"Small Calibre Munitions", 3}, {"High Velocity Munitions", 3},
      {"Large Calibre Munitions", 3}, {"Shock Cannon Munitions", 3}, {"AFM Refill", 3},
      {"SRV Ammo Restock", 3}, {"SRV Repair", 3}, {"SRV Refuel", 3},
  };
  // Each Type's row count. Map equality fails on a type missing from either side, not only on a
  // wrong count.
  std::map<std::string_view, int> counted;
  for (const blueprintRec& r : blueprintTable()) ++counted[r.Type];
  EXPECT_EQ(counted, expected);
  // The total guards the table's size as a whole, besides the per-type counts.
  EXPECT_EQ(blueprintTable().size(), 1172u);
}

TEST(BlueprintTable, RowsOfOneBlueprintStandTogetherInAscendingGrade) {
  // finished holds each (Type, Name) whose run of rows has ended; meeting one again means its rows
  // are split apart.
  std::set<std::pair<std::string_view, std::string_view>> finished;
  // seen catches the same grade of a blueprint listed twice, wherever the two rows stand.
  std::set<std::tuple<std::string_view, std::string_view, int>> seen;
  const blueprintRec* previous = nullptr;
  for (const blueprintRec& r : blueprintTable()) {
    SCOPED_TRACE(std::string(r.Type) + " / " + std::string(r.Name));
    EXPECT_TRUE(seen.emplace(r.Type, r.Name, r.Grade).second) << "grade " << r.Grade << " twice";
    // A row continues the blueprint only when both type and name match the row just before it.
    bool continues = previous && previous->Type == r.Type && previous->Name == r.Name;
    if (continues) {
      // Within a run grades rise strictly, as in 1, 2, 3, 4, 5.
      EXPECT_LT(previous->Grade, r.Grade);
      // Whoever makes a grade also makes every lower grade of the blueprint.
      for (std::string_view engineer : r.Engineers) {
        // Comparing only with the row just before is enough, because the check chains down the
        // run. The three makers of Increased FSD Range grade 5 must make grade 4, and so grade 3,
        // which six engineers make.
        EXPECT_TRUE(madeBy(*previous, engineer)) << engineer << " at grade " << r.Grade;
      }
    } else {
      // The run that just ended is recorded before the new row is checked. The table's last run is
      // never recorded, since no row follows it.
      if (previous) finished.emplace(previous->Type, previous->Name);
      EXPECT_FALSE(finished.contains({r.Type, r.Name})) << "rows apart";
    }
    previous = &r;
  }
}

TEST(BlueprintTable, EveryRowIsWellFormed) {
  int maxCount = 0;
  for (const blueprintRec& r : blueprintTable()) {
    SCOPED_TRACE(std::string(r.Type) + " / " + std::string(r.Name));
    EXPECT_FALSE(r.Type.empty());
    EXPECT_FALSE(r.Name.empty());
    // Grade 0 stands for ungraded rows, such as unlocks and modifications; graded rows run from 1
    // to 5.
    EXPECT_TRUE(r.Grade >= 0 && r.Grade <= 5) << r.Grade;
    EXPECT_FALSE(r.Engineers.empty());
    for (std::string_view engineer : r.Engineers) {
      // An engineer is known if either lookup finds it, so names beginning with '@' must be found
      // by one of the two as well.
      bool known = findEngineerHome(engineer) != nullptr || findBrokerName(engineer) != nullptr;
      EXPECT_TRUE(known) << engineer;
    }
    EXPECT_FALSE(r.Ingredients.empty());
    for (const ingredientUse& use : r.Ingredients) {
      EXPECT_NE(findIngredient(use.Key), nullptr) << use.Key;
      // Counts run from 1 to 200, and the maximum checked after the loop makes sure 200 is
      // actually reached, not only allowed.
      EXPECT_TRUE(use.Count >= 1 && use.Count <= 200) << use.Key << " " << use.Count;
      maxCount = std::max(maxCount, use.Count);
    }
    // Effects may hold the multi-byte check mark, so each string must be valid UTF-8.
    EXPECT_TRUE(base::ValidUtf8(r.Effects));
  }
  EXPECT_EQ(maxCount, 200);
}

// Kinds of rows, told apart by Type, Grade and Engineers.
TEST(BlueprintTable, PseudoEngineersMakeTheirKindsOfRows) {
  // Rows per pseudo engineer; a row with several of them counts once for each.
  std::map<std::string_view, int> rowsBy;
  for (const blueprintRec& r : blueprintTable()) {
    SCOPED_TRACE(std::string(r.Type) + " / " + std::string(r.Name));
    for (std::string_view engineer : r.Engineers) {
      if (isPseudoEngineer(engineer)) ++rowsBy[engineer];
    }
    if (madeBy(r, "@Synthesis")) {
      EXPECT_THAT(engineersOf(r), ElementsAre("@Synthesis"));
      EXPECT_TRUE(r.Grade >= 1 && r.Grade <= 3) << r.Grade;
    }
    if (madeBy(r, "@Merchant")) {
      EXPECT_THAT(engineersOf(r), ElementsAre("@Merchant"));
      EXPECT_TRUE(r.Type == "Suit" || r.Type == "Weapon");
      EXPECT_TRUE(r.Grade >= 2 && r.Grade <= 5) << r.Grade;
    }
    // The condition reaches both ways. A @Technology row must be Human or Guardian, or the one
    // heat sink launcher. A Human or Guardian row must be made by @Technology alone, at grade 0.
    if (madeBy(r, "@Technology") || r.Type == "Human" || r.Type == "Guardian") {
      EXPECT_THAT(engineersOf(r), ElementsAre("@Technology"));
      EXPECT_EQ(r.Grade, 0);
      bool broker = r.Type == "Human" || r.Type == "Guardian" ||
                    (r.Type == "Heat Sink Launcher" && r.Name == "Modified Heat Sink Launcher");
      EXPECT_TRUE(broker);
    }
    if (madeBy(r, "@Bartender")) {
      // @Bartender appears only on unlocks, where it may share the row with an engineer, as the
      // Kit Fowler unlock shows further down.
      EXPECT_EQ(r.Type, "Unlock");
    }
  }
  // A std::map iterates in key order, so ElementsAre lists the four in ascending order of their
  // names.
  EXPECT_THAT(rowsBy, ElementsAre(Pair("@Bartender", 4), Pair("@Merchant", 56),
                                  Pair("@Synthesis", 65), Pair("@Technology", 51)));
}

TEST(BlueprintTable, SuitAndWeaponModificationsByOneOrTwoOfNineEngineers) {
  const std::set<std::string_view> nine = {"Domino Green", "Hero Ferrari", "Jude Navarro",
                                           "Kit Fowler", "Oden Geiger", "Terra Velasquez",
                                           "Uma Laszlo", "Wellington Beck", "Yarden Bond"};
  int modifications = 0;
  for (const blueprintRec& r : blueprintTable()) {
    // Only grade-0 suit and weapon rows are counted here as modifications.
    if ((r.Type != "Suit" && r.Type != "Weapon") || r.Grade != 0) continue;
    SCOPED_TRACE(std::string(r.Type) + " / " + std::string(r.Name));
    ++modifications;
    // Each modification has one or two makers, all from the nine.
    EXPECT_TRUE(r.Engineers.size() == 1 || r.Engineers.size() == 2);
    for (std::string_view engineer : r.Engineers) EXPECT_TRUE(nine.contains(engineer)) << engineer;
  }
  // 34 modifications in all, written as the sum of two counts.
  EXPECT_EQ(modifications, 14 + 20);
}

TEST(BlueprintTable, EngineerUnlocks) {
  // Unlocks made by other engineers or @Bartender. The sets are compared, so the order of makers
  // is free.
  const std::map<std::string_view, std::vector<std::string_view>> byOthers = {
      {"Kit Fowler", {"Domino Green", "@Bartender"}},
      {"Yarden Bond", {"Kit Fowler", "@Bartender"}},
      {"Wellington Beck", {"Hero Ferrari", "@Bartender"}},
      {"Uma Laszlo", {"Wellington Beck"}},
      {"Terra Velasquez", {"Jude Navarro"}},
      {"Oden Geiger", {"Terra Velasquez", "@Bartender"}},
  };
  int self = 0;
  for (const blueprintRec& r : blueprintTable()) {
    if (r.Type != "Unlock") continue;
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(r.Grade, 0);
    if (auto it = byOthers.find(r.Name); it != byOthers.end()) {
      std::set<std::string_view> want(it->second.begin(), it->second.end());
      std::set<std::string_view> got(r.Engineers.begin(), r.Engineers.end());
      EXPECT_EQ(got, want);
    } else {
      // Any unlock not in byOthers is made only by the engineer it names, like The Sarge's row;
      // there must be 20 such rows.
      EXPECT_THAT(engineersOf(r), ElementsAre(r.Name));
      ++self;
    }
  }
  EXPECT_EQ(self, 20);
}

TEST(BlueprintTable, EmptyAndCheckMarkedEffects) {
  // empty counts rows with empty Effects, emptyModifications counts those outside the always-empty
  // kinds, and marked counts rows holding a check mark.
  int empty = 0, emptyModifications = 0, marked = 0;
  for (const blueprintRec& r : blueprintTable()) {
    SCOPED_TRACE(std::string(r.Type) + " / " + std::string(r.Name));
    bool alwaysEmpty = r.Type == "Unlock" || r.Type == "Human" || r.Type == "Guardian" ||
                       madeBy(r, "@Synthesis");
    if (alwaysEmpty) {
      EXPECT_EQ(r.Effects, "");
    }
    if (r.Effects.empty()) {
      ++empty;
      if (!alwaysEmpty) {
        // Any other empty Effects must belong to a grade-0 suit or weapon modification.
        EXPECT_TRUE((r.Type == "Suit" || r.Type == "Weapon") && r.Grade == 0);
        ++emptyModifications;
      }
    }
    // The bare mark is searched first, so a mark with no blank before it still counts and then
    // fails the next check.
    if (r.Effects.find("\u2713") != std::string_view::npos) {
      ++marked;
      EXPECT_NE(r.Effects.find(kCheckMark), std::string_view::npos) << "no blank before the mark";
      // Marked rows are grade-0 ship module rows whose first maker is a real engineer.
      EXPECT_TRUE(isModuleType(r.Type) && r.Grade == 0 && !isPseudoEngineer(r.Engineers[0]));
    }
  }
  // Of the 167 rows with empty effects, 26 are modifications, so the other 141 belong to the
  // always-empty kinds.
  EXPECT_EQ(empty, 167);
  EXPECT_EQ(emptyModifications, 26);
  EXPECT_EQ(marked, 56);
}

TEST(BlueprintTable, TellingRows) {
  const std::vector<std::string_view> all = {"Mel Brandon",     "Felicity Farseer",
                                             "Elvira Martuuk",  "Professor Palin",
                                             "Colonel Bris Dekker", "Chloe Sedesi"};
  const std::set<std::string_view> allSet(all.begin(), all.end());
  // top holds the three who also make grades 4 and 5 of Increased FSD Range.
  const std::set<std::string_view> top = {"Mel Brandon", "Felicity Farseer", "Elvira Martuuk"};
  using Uses = std::vector<std::pair<std::string_view, int>>;
  // One ingredient list per grade, indexed by grade - 1.
  const Uses fsdRange[] = {
      {{"disruptedwakeechoes", 1}},
      {{"disruptedwakeechoes", 1}, {"chemicalprocessors", 1}},
      {{"chemicalprocessors", 1}, {"phosphorus", 1}, {"wakesolutions", 1}},
      {{"chemicaldistillery", 1}, {"hyperspacetrajectories", 1}, {"manganese", 1}},
      {{"arsenic", 1}, {"chemicalmanipulators", 1}, {"dataminedwake", 1}},
  };
  EXPECT_THAT(gradesOf("Frame Shift Drive", "Increased FSD Range"), ElementsAre(1, 2, 3, 4, 5));
  for (int grade = 1; grade <= 5; ++grade) {
    SCOPED_TRACE(grade);
    const blueprintRec& r = row("Frame Shift Drive", "Increased FSD Range", grade);
    std::set<std::string_view> makers(r.Engineers.begin(), r.Engineers.end());
    // Grades 1 to 3 are made by all six and grades 4 and 5 by the top three only. Sets are
    // compared, so order does not matter here.
    EXPECT_EQ(makers, grade <= 3 ? allSet : top);
    EXPECT_EQ(usesOf(r), fsdRange[grade - 1]);
  }
  // Effects strings are compared whole, including separators and signs.
  EXPECT_EQ(row("Frame Shift Drive", "Increased FSD Range", 1).Effects,
            "Power Draw +3%, Optimal Mass +15%, Integrity -3%, Mass +10%");
  EXPECT_EQ(row("Frame Shift Drive", "Increased FSD Range", 5).Effects,
            "Power Draw +15%, Optimal Mass +55%, Integrity -15%, Mass +30%");

  const blueprintRec& mass = row("Frame Shift Drive", "Mass Manager", 0);
  // Here order matters: the row keeps its makers in its own order, which differs from the all list
  // above.
  EXPECT_THAT(engineersOf(mass), ElementsAre("Mel Brandon", "Felicity Farseer", "Elvira Martuuk",
                                             "Chloe Sedesi", "Professor Palin",
                                             "Colonel Bris Dekker"));
  EXPECT_EQ(usesOf(mass),
            (Uses{{"disruptedwakeechoes", 5}, {"galvanisingalloys", 3},
                  {"hyperspacetrajectories", 1}}));
  EXPECT_EQ(mass.Effects, "Integrity -8%, Optimal Mass +4%");

  // Each injection is a synthesis recipe with a grade of its own and no effects.
  const std::tuple<std::string_view, int, Uses> injection[] = {
      {"+25% Jump Range", 1, {{"carbon", 1}, {"vanadium", 1}, {"germanium", 1}}},
      {"+50% Jump Range", 2,
       {{"carbon", 1}, {"vanadium", 1}, {"germanium", 1}, {"cadmium", 1}, {"niobium", 1}}},
      {"+100% Jump Range", 3,
       {{"carbon", 1}, {"germanium", 1}, {"arsenic", 1}, {"niobium", 1}, {"yttrium", 1},
        {"polonium", 1}}},
  };
  for (const auto& [name, grade, uses] : injection) {
    SCOPED_TRACE(name);
    const blueprintRec& r = row("FSD Injection", name, grade);
    EXPECT_THAT(engineersOf(r), ElementsAre("@Synthesis"));
    EXPECT_EQ(usesOf(r), uses);
    EXPECT_EQ(r.Effects, "");
  }

  const blueprintRec& artemis = row("Suit", "Artemis", 2);
  EXPECT_THAT(engineersOf(artemis), ElementsAre("@Merchant"));
  EXPECT_EQ(usesOf(artemis), (Uses{{"suitschematic", 1}, {"healthmonitor", 1},
                                   {"largecapacitypowerregulator", 1},
                                   {"manufacturinginstructions", 1}, {"aerogel", 5},
                                   {"graphene", 5}}));
  // Like the Oppressor rows checked further down, a @Merchant upgrade's effects open with its
  // modification slots.
  EXPECT_EQ(artemis.Effects,
            "Engineer modification slots 1, Shield regeneration rate 22%, Shield health 22%, "
            "Kinetic damage resistance -42%, Plasma damage resistance 0%, Thermic damage "
            "resistance 50%, Explosive damage resistance 16%");

  // Guardian rows are grade 0, made by @Technology alone, with empty effects.
  const blueprintRec& booster = row("Guardian", "Guardian FSD Booster", 0);
  EXPECT_THAT(engineersOf(booster), ElementsAre("@Technology"));
  EXPECT_EQ(usesOf(booster), (Uses{{"guardian_moduleblueprint", 1}, {"guardian_powercell", 21},
                                   {"guardian_techcomponent", 21}, {"focuscrystals", 24},
                                   {"hnshockmount", 8}}));
  EXPECT_EQ(booster.Effects, "");

  // Kit Fowler's unlock is made by another engineer together with @Bartender, while The Sarge's is
  // made by the engineer it names.
  const blueprintRec& kit = row("Unlock", "Kit Fowler", 0);
  EXPECT_THAT(engineersOf(kit), ElementsAre("Domino Green", "@Bartender"));
  EXPECT_EQ(usesOf(kit), (Uses{{"push", 5}, {"opinionpolls", 40}}));
  EXPECT_EQ(kit.Effects, "");
  const blueprintRec& sarge = row("Unlock", "The Sarge", 0);
  EXPECT_THAT(engineersOf(sarge), ElementsAre("The Sarge"));
  EXPECT_EQ(usesOf(sarge), (Uses{{"shieldpatternanalysis", 50}}));
}

TEST(BlueprintTable, GradesOfTellingBlueprints) {
  struct Case {
    std::string_view type, name;
    std::vector<int> grades;
  };
  // An empty list means no row at all under that type: Double Braced is absent on the interdictor
  // while the drive has it at grade 0. A single grade need not be 1, as 100% Refill at grade 2
  // shows.
  const Case cases[] = {
      // The data carries all four grades of the Manticore Oppressor.
      {"Weapon", "Manticore Oppressor", {2, 3, 4, 5}},
      {"Weapon", "Karma P-15", {2, 3, 4, 5}},
      {"Suit", "Artemis", {2, 3, 4, 5}},
      {"Shield Cell Bank", "Rapid Charge", {1, 2, 3, 4}},
      {"Shield Cell Bank", "Specialised", {1, 2, 3, 4}},
      {"Chaff Launcher", "Ammo Capacity", {1}},
      {"Heat Sink Launcher", "Ammo Capacity", {1}},
      {"Point Defence", "Ammo Capacity", {1}},
      {"Chaff Launcher", "50% Refill", {1}},
      {"Chaff Launcher", "100% Refill", {2}},
      {"Chaff Launcher", "100% Refill, +2 Seconds Duration", {3}},
      {"Limpets", "4 Limpets, Cargo Hold Required", {1}},
      {"Heat Sink Launcher", "Modified Heat Sink Launcher", {0}},
      {"Frame Shift Drive", "Double Braced", {0}},
      {"Frame Shift Drive Interdictor", "Double Braced", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + std::string(c.name));
    EXPECT_EQ(gradesOf(c.type, c.name), c.grades);
  }
}

TEST(BlueprintTable, OppressorUpgradesAreMerchantRows) {
  for (int grade = 2; grade <= 5; ++grade) {
    SCOPED_TRACE(grade);
    const blueprintRec& r = row("Weapon", "Manticore Oppressor", grade);
    EXPECT_THAT(engineersOf(r), ElementsAre("@Merchant"));
    // The slot count is one below the grade: grade 2 gives "Engineer modification slots 1", and
    // grade 5 gives 4.
    EXPECT_TRUE(r.Effects.starts_with("Engineer modification slots " + std::to_string(grade - 1)))
        << r.Effects;
  }
}

TEST(BlueprintTable, FindBlueprintNeedsTypeNameAndGrade) {
  // findBlueprint needs an exact match of type, name and grade together.
  const blueprintRec* shielded = findBlueprint("Refinery", "Shielded", 3);
  ASSERT_NE(shielded, nullptr);
  EXPECT_EQ(shielded->Type, "Refinery");
  EXPECT_EQ(shielded->Name, "Shielded");
  EXPECT_EQ(shielded->Grade, 3);
  // The same name and grade under another type is a different row.
  EXPECT_NE(findBlueprint("Fuel Scoop", "Shielded", 3), shielded);
  // Grades outside a blueprint's 1 to 5 miss, and the type is compared case-sensitively.
  EXPECT_EQ(findBlueprint("Frame Shift Drive", "Increased FSD Range", 6), nullptr);
  EXPECT_EQ(findBlueprint("Frame Shift Drive", "Increased FSD Range", 0), nullptr);
  EXPECT_EQ(findBlueprint("frame shift drive", "Increased FSD Range", 5), nullptr);
  // The pointer points into the table itself, so it equals the address row() returns.
  EXPECT_EQ(findBlueprint("Unlock", "Kit Fowler", 0), &row("Unlock", "Kit Fowler", 0));

  // The same name stands under many types.
  for (std::string_view name : {"Lightweight", "Shielded", "Double Braced"}) {
    // The name alone is ambiguous: each of these names stands under more than three types.
    std::set<std::string_view> types;
    for (const blueprintRec& r : blueprintTable()) {
      if (r.Name == name) types.insert(r.Type);
    }
    EXPECT_GT(types.size(), 3u) << name;
  }
}

struct ListedGroup {
  std::string_view kind, group, keys;  // "key grade, key grade, ..." or "key, key, ..."
};

// Every ingredient by kind and group, with the grade of each engineering material.
constexpr ListedGroup kListedIngredients[] = {
    {"Material", "Alloys",
     "salvagedalloys 1, galvanisingalloys 2, phasealloys 3, protolightalloys 4, "
     "protoradiolicalloys 5"},
    {"Material", "Capacitors",
     "gridresistors 1, hybridcapacitors 2, electrochemicalarrays 3, polymercapacitors 4, "
     "militarysupercapacitors 5"},
    {"Material", "Category1", "carbon 1, vanadium 2, niobium 3, yttrium 4"},
    {"Material", "Category2", "phosphorus 1, chromium 2, molybdenum 3, technetium 4"},
    {"Material", "Category3", "sulphur 1, manganese 2, cadmium 3, ruthenium 4"},
    {"Material", "Category4", "iron 1, zinc 2, tin 3, selenium 4"},
    {"Material", "Category5", "nickel 1, germanium 2, tungsten 3, tellurium 4"},
    {"Material", "Category6", "rhenium 1, arsenic 2, mercury 3, polonium 4"},
    {"Material", "Category7", "lead 1, zirconium 2, boron 3, antimony 4"},
    {"Material", "Chemical",
     "chemicalstorageunits 1, chemicalprocessors 2, chemicaldistillery 3, "
     "chemicalmanipulators 4, pharmaceuticalisolators 5"},
    {"Material", "Composite",
     "compactcomposites 1, filamentcomposites 2, highdensitycomposites 3, "
     "fedproprietarycomposites 4, fedcorecomposites 5"},
    {"Material", "Conductive",
     "basicconductors 1, conductivecomponents 2, conductiveceramics 3, "
     "conductivepolymers 4, biotechconductors 5"},
    {"Material", "Crystals",
     "crystalshards 1, uncutfocuscrystals 2, focuscrystals 3, refinedfocuscrystals 4, "
     "exquisitefocuscrystals 5"},
    {"Material", "GuardianRuinsActive",
     "guardian_powercell 1, guardian_sentinel_wreckagecomponents 1, "
     "guardian_powerconduit 2, guardian_sentinel_weaponparts 3, guardian_techcomponent 3"},
    {"Material", "Heat",
     "heatconductionwiring 1, heatdispersionplate 2, heatexchangers 3, heatvanes 4, "
     "protoheatradiators 5"},
    {"Material", "MechanicalComponents",
     "mechanicalscrap 1, mechanicalequipment 2, mechanicalcomponents 3, "
     "configurablecomponents 4, improvisedcomponents 5"},
    {"Material", "Shielding",
     "wornshieldemitters 1, shieldemitters 2, shieldingsensors 3, compoundshielding 4, "
     "imperialshielding 5"},
    {"Material", "ThargoidShip",
     "tg_biomechanicalconduits 3, tg_wreckagecomponents 3, tg_weaponparts 4, "
     "tg_propulsionelement 5"},
    {"Material", "ThargoidSite",
     "unknowncarapace 2, unknownenergycell 3, unknowntechnologycomponents 4, "
     "unknownenergysource 5, unknownorganiccircuitry 5"},
    {"Material", "Thermic",
     "temperedalloys 1, heatresistantceramics 2, precipitatedalloys 3, thermicalloys 4, "
     "militarygradealloys 5"},
    {"Data", "DataArchives",
     "bulkscandata 1, scanarchives 2, scandatabanks 3, encodedscandata 4, "
     "classifiedscandata 5"},
    {"Data", "EmissionData",
     "scrambledemissiondata 1, archivedemissiondata 2, emissiondata 3, "
     "decodedemissiondata 4, compactemissionsdata 5"},
    {"Data", "EncodedFirmware",
     "legacyfirmware 1, consumerfirmware 2, industrialfirmware 3, securityfirmware 4, "
     "embeddedfirmware 5"},
    {"Data", "EncryptionFiles",
     "encryptedfiles 1, encryptioncodes 2, symmetrickeys 3, encryptionarchives 4, "
     "adaptiveencryptors 5"},
    {"Data", "GuardianRuins",
     "ancienthistoricaldata 1, ancientculturaldata 2, ancientbiologicaldata 3, "
     "ancientlanguagedata 4, ancienttechnologicaldata 5"},
    {"Data", "GuardianRuinsActive",
     "guardian_moduleblueprint 5, guardian_vesselblueprint 5, guardian_weaponblueprint 5"},
    {"Data", "ShieldData",
     "shieldcyclerecordings 1, shieldsoakanalysis 2, shielddensityreports 3, "
     "shieldpatternanalysis 4, shieldfrequencydata 5"},
    {"Data", "ThargoidShip",
     "tg_shipflightdata 3, unknownshipsignature 3, tg_shipsystemsdata 4, "
     "tg_shutdowndata 4, unknownwakedata 4, tg_interdictiondata 5"},
    {"Data", "ThargoidSite", "tg_structuraldata 2, tg_compositiondata 3, tg_residuedata 4"},
    {"Data", "WakeScans",
     "disruptedwakeechoes 1, fsdtelemetry 2, wakesolutions 3, hyperspacetrajectories 4, "
     "dataminedwake 5"},
    {"Commodity", "",
     "articulationmotors, bromellite, cmmcomposite, diagnosticsensor, fujintea, gold, "
     "heatsinkinterlink, hnshockmount, iondistributor, kamitracigars, konggaale, "
     "landmines, lavianbrandy, magneticemittercoil, metaalloys, micro-weavecoolinghoses, "
     "microcontrollers, modularterminals, neofabricinsulation, occupiedcryopod, osmium, "
     "painite, powerconverter, powergridassembly, powertransferconduits, progenitorcells, "
     "radiationbaffle, reinforcedmountingplate, soontillrelics, thermalcoolingunits, "
     "xihecompanions"},
    {"OdysseyIngredient", "Chemicals",
     "aerogel, chemicalcatalyst, chemicalsuperbase, epinephrine, epoxyadhesive, graphene, "
     "oxygenicbacteria, phneutraliser, rdx, viscoelasticpolymer"},
    {"OdysseyIngredient", "Circuits",
     "circuitboard, circuitswitch, electricalfuse, electricalwiring, electromagnet, "
     "ionbattery, metalcoil, microelectrode, microsupercapacitor, microtransformer, "
     "motor, opticalfibre"},
    {"OdysseyIngredient", "Consumable",
     "amm_grenade_emp, amm_grenade_frag, amm_grenade_shield, bypass, energycell, "
     "healthpack"},
    {"OdysseyIngredient", "Data",
     "accidentlogs, airqualityreports, atmosphericdata, audiologs, axcombatlogs, "
     "ballisticsdata, biologicalweapondata, biometricdata, blacklistdata, "
     "bloodtestresults, campaignplans, catmedia, censusdata, chemicalexperimentdata, "
     "chemicalformulae, chemicalinventory, chemicalpatents, chemicalweapondata, "
     "classicentertainment, cocktailrecipes, combatantperformance, "
     "combattrainingmaterial, conflicthistory, criminalrecords, cropyieldanalysis, "
     "culinaryrecipes, digitaldesigns, dutyrota, employeedirectory, employeeexpenses, "
     "employeegeneticdata, employmenthistory, enhancedinterrogationrecordings, "
     "espionagematerial, evacuationprotocols, explorationjournals, extractionyielddata, "
     "factionassociates, factiondonatorlist, factionnews, financialprojections, "
     "fleetregistry, genesequencingdata, geneticresearch, geographicaldata, "
     "geologicaldata, hydroponicdata, incidentlogs, influenceprojections, "
     "internalcorrespondence, interrogationrecordings, interviewrecordings, "
     "jobapplications, kompromat, literaryfiction, maintenancelogs, "
     "manufacturinginstructions, medicalrecords, medicaltrialrecords, meetingminutes, "
     "mineralanalytics, mineralsurvey, mininganalytics, multimediaentertainment, "
     "networkaccesshistory, networksecurityprotocols, nextofkinrecords, nocdata, "
     "operationalmanual, opinionpolls, patienthistory, patrolroutes, payrollinformation, "
     "personallogs, pharmaceuticalpatents, photoalbums, plantgrowthcharts, "
     "politicalaffiliations, prisonerlogs, productionreports, productionschedule, "
     "propaganda, purchaserecords, purchaserequests, radioactivitydata, "
     "reactoroutputreview, recyclinglogs, residentialdirectory, riskassessments, "
     "salesrecords, securityexpenses, securityplans, seedgeneaology, "
     "settlementassaultplans, settlementdefenceplans, shareholderinformation, "
     "slushfundlogs, smearcampaignplans, spectralanalysisdata, spyware, "
     "stellaractivitylogs, surveilleancelogs, tacticalplans, taxrecords, "
     "topographicalsurveys, travelpermits, troopdeploymentrecords, unionmembership, "
     "vaccinationrecords, vaccineresearch, vipsecuritydetail, virologydata, virus, "
     "visitorregister, weaponinventory, weapontestdata, xenodefenceprotocols"},
    {"OdysseyIngredient", "Item",
     "agriculturalprocesssample, biochemicalagent, biologicalsample, buildingschematic, "
     "californium, castfossil, chemicalprocesssample, chemicalsample, compactlibrary, "
     "compressionliquefiedgas, deepmantlesample, degradedpowerregulator, "
     "geneticrepairmeds, geneticsample, gmeds, healthmonitor, hush, inertiacanister, "
     "infinity, inorganiccontaminant, insight, insightdatabank, "
     "insightentertainmentsuite, ionisedgas, largecapacitypowerregulator, lazarus, "
     "microbialinhibitor, mutageniccatalyst, nutritionalconcentrate, personalcomputer, "
     "personaldocuments, petrifiedfossil, push, pyrolyticcatalyst, "
     "refinementprocesssample, shipschematic, suitschematic, surveillanceequipment, "
     "syntheticgenome, syntheticpathogen, trueformfossil, universaltranslator, "
     "vehicleschematic, weaponschematic"},
    {"OdysseyIngredient", "Tech",
     "carbonfibreplating, encryptedmemorychip, memorychip, microhydraulics, "
     "microthrusters, opticallens, scrambler, titaniumplating, transmitter, "
     "tungstencarbide, weaponcomponent"},
};

// Splits "a 1, b 2" (or "a, b") into keys with grades (0 when none is written).
std::vector<std::pair<std::string, int>> parseListed(std::string_view keys) {
  std::vector<std::pair<std::string, int>> out;
  while (!keys.empty()) {
    // Items are split at ", "; when no separator is left, the rest is the last item and the loop
    // ends.
    std::size_t comma = keys.find(", ");
    std::string_view item = keys.substr(0, comma);
    keys = comma == std::string_view::npos ? std::string_view{} : keys.substr(comma + 2);
    // A blank inside an item parts key from grade: "carbon 1" gives ("carbon", 1), "gold" gives
    // ("gold", 0), and an empty string gives no items.
    std::size_t blank = item.find(' ');
    if (blank == std::string_view::npos) {
      out.emplace_back(std::string(item), 0);
    } else {
      // stoi reads the digits after the first blank.
      int grade = std::stoi(std::string(item.substr(blank + 1)));
      out.emplace_back(std::string(item.substr(0, blank)), grade);
    }
  }
  return out;
}

TEST(Ingredients, EveryKeyWithKindGroupAndGrade) {
  using Record = std::tuple<std::string, std::string, std::string, int>;
  // Every listed key as (key, kind, group, grade).
  std::set<Record> listed;
  std::map<std::string_view, int> perKind;
  for (const ListedGroup& g : kListedIngredients) {
    for (auto& [key, grade] : parseListed(g.keys)) {
      listed.emplace(key, std::string(g.kind), std::string(g.group), grade);
      ++perKind[g.kind];
    }
  }
  // The kind counts sum to 31 + 47 + 92 + 200 = 370, the table size checked below.
  EXPECT_THAT(perKind, ElementsAre(Pair("Commodity", 31), Pair("Data", 47), Pair("Material", 92),
                                   Pair("OdysseyIngredient", 200)));
  std::set<Record> table;
  for (const ingredientEntry& e : ingredients()) {
    table.emplace(std::string(e.Key), std::string(e.Rec.Kind), std::string(e.Rec.Group),
                  e.Rec.Grade);
  }
  // Set equality catches a wrong kind, group or grade. The size check catches duplicate table
  // entries, which a set would merge.
  EXPECT_EQ(table, listed);
  EXPECT_EQ(ingredients().size(), 370u);
}

TEST(Ingredients, KeysAreSortedLowerCaseAndFoundByLookup) {
  std::string_view previous;
  bool hyphen = false, underscore = false;
  for (const ingredientEntry& e : ingredients()) {
    SCOPED_TRACE(e.Key);
    // Strictly ascending keys rule out duplicates. The first comparison is with an empty view, so
    // an empty key fails as well.
    EXPECT_LT(previous, e.Key);
    previous = e.Key;
    for (char c : e.Key) {
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') << c;
    }
    hyphen = hyphen || e.Key.find('-') != std::string_view::npos;
    underscore = underscore || e.Key.find('_') != std::string_view::npos;
    // Both lookups must give the entry's own record by address.
    EXPECT_EQ(findIngredient(e.Key), &e.Rec);
    EXPECT_EQ(&ingredient(e.Key), &e.Rec);
    EXPECT_FALSE(e.Rec.Name.empty());
  }
  // Both '-' and '_' must actually occur somewhere among the keys.
  EXPECT_TRUE(hyphen);
  EXPECT_TRUE(underscore);
}

TEST(Ingredients, MissedLookupGivesTheEmptyRecord) {
  // The misses cover an empty key, a capitalised key, a padded key, and keys that sort before the
  // first and after the last entry.
  for (std::string_view key : {"", "Arsenic", "arsenic ", "aaa", "zzz", "nosuchthing"}) {
    SCOPED_TRACE(key);
    // findIngredient gives null on a miss, while ingredient gives a record whose every field is
    // empty or zero.
    EXPECT_EQ(findIngredient(key), nullptr);
    const ingredientRec& rec = ingredient(key);
    EXPECT_EQ(rec.Name, "");
    EXPECT_EQ(rec.Kind, "");
    EXPECT_EQ(rec.Grade, 0);
    EXPECT_EQ(rec.Group, "");
    EXPECT_THAT(rec.Origins, IsEmpty());
  }
}

TEST(Ingredients, TellingRows) {
  struct Case {
    std::string_view key, name, kind;
    int grade;
    std::string_view group;
    std::vector<std::string_view> origins;
  };
  // Materials and data carry grades and groups; the commodity has grade 0 and no group; on-foot
  // keys have grade 0 with a group, and the medkit lists no origin.
  const Case cases[] = {
      {"arsenic", "Arsenic", "Material", 2, "Category6",
       {"Surface prospecting", "Mining", "Mission reward"}},
      {"consumerfirmware", "Modified Consumer Firmware", "Data", 2, "EncodedFirmware",
       {"Mission reward", "Signal source", "Surface data point"}},
      {"unknownenergysource", "Sensor Fragment", "Material", 5, "ThargoidSite",
       {"Thargoid Scavengers, Destroyed Thargoid Sensor"}},
      {"gold", "Gold", "Commodity", 0, "",
       {"Markets (Extraction/Refinery)", "Mining (Metallic rings)"}},
      {"atmosphericdata", "Atmospheric Data", "OdysseyIngredient", 0, "Data",
       {"Planetary Settlement", "Irregular Markers", "Crashed Satellite", "Mission reward"}},
      {"healthpack", "Medkit", "OdysseyIngredient", 0, "Consumable", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const ingredientRec& rec = ingredient(c.key);
    EXPECT_EQ(rec.Name, c.name);
    EXPECT_EQ(rec.Kind, c.kind);
    EXPECT_EQ(rec.Grade, c.grade);
    EXPECT_EQ(rec.Group, c.group);
    // Origins are compared in their stored order.
    EXPECT_EQ(std::vector<std::string_view>(rec.Origins.begin(), rec.Origins.end()), c.origins);
  }
  for (std::string_view consumable :
       {"amm_grenade_emp", "amm_grenade_frag", "amm_grenade_shield", "bypass", "energycell"}) {
    EXPECT_THAT(ingredient(consumable).Origins, IsEmpty()) << consumable;
  }
  // Two on-foot keys share one name.
  EXPECT_EQ(ingredient("biologicalsample").Name, "Biological Sample");
  // Names are not unique, so a name cannot stand in for a key.
  EXPECT_EQ(ingredient("geneticsample").Name, "Biological Sample");
}

// The phrases that say where ingredients are found, most frequent first.
constexpr std::string_view kOriginPhrases[] = {
    "Planetary Settlement",
    "Mission reward",
    "Surface prospecting",
    "Signal source",
    "Ship salvage (transport ships)",
    "Crashed Satellite",
    "Irregular Markers",
    "Ancient/Guardian ruins",
    "Mining",
    "Ship salvage (combat ships)",
    "Surface data point",
    "Mining (ice rings)",
    "Surface Crash Site",
    "Ship salvage (military & authority ships)",
    "Signal source (high security)",
    "Surface POI",
    "High wake scanning",
    "Ship scanning (Thargoid interceptors)",
    "Ship scanning (combat ships)",
    "Ship scanning (transport ships)",
    "Ship salvage (Thargoid ships)",
    "Signal source (anarchy)",
    "Signal source (low security)",
    "Thargoid scavengers",
    "Base scanning (Thargoid uplink devices)",
    "Markets",
    "Mining (Metallic rings)",
    "Signal source (High grade emissions, Boom)",
    "Ship scanning",
    "Signal source (High grade emissions, Federation systems)",
    "Signal source (High grade emissions, War/Civil war)",
    "Deep space data beacon",
    "Degraded Emissions Signal Sources",
    "Distress Call POI in Luchtaine",
    "High wake scanning (Thargoid interceptors)",
    "Markets (Extraction/Refinery)",
    "Markets (Fujin, Futen Spaceport)",
    "Markets (High Tech)",
    "Markets (Kamitra, Hammel Terminal)",
    "Markets (Kanwar Gateway, Xiripa)",
    "Markets (Kongga, Laplace Ring)",
    "Markets (Lave, Lave Station)",
    "Markets (Maia, Darnielle's progress)",
    "Markets (Military)",
    "Markets (Ngurii, Cheranovsky City)",
    "Markets (Xihe, Zhen Dock)",
    "Markets near 70 Tauri (Industrial/Extraction)",
    "Markets near Cilbien Zu (Industrial/Extraction)",
    "Markets near Eurybia (Extraction/Refinery)",
    "Markets near Heget (Industrial/Extraction)",
    "Markets near Lakota (Industrial/Extraction)",
    "Markets near Leesti (Industrial/Refinery)",
    "Markets near Myrbat (Industrial/Refinery)",
    "Markets near Stafkarl (Industrial/Refinery)",
    "Signal source (High grade emissions, Civil unrest)",
    "Signal source (High grade emissions, Empire systems)",
    "Signal source (High grade emissions, Outbreak)",
    "Thargoid Scavengers, Destroyed Thargoid Sensor",
};

TEST(Ingredients, OriginsComeFromTheKnownPhrasesMostFrequentFirst) {
  // For each phrase, the number of ingredients that list it.
  std::map<std::string_view, int> uses;
  for (const ingredientEntry& e : ingredients()) {
    SCOPED_TRACE(e.Key);
    // No ingredient lists more than four origins.
    EXPECT_LE(e.Rec.Origins.size(), 4u);
    for (std::string_view phrase : e.Rec.Origins) {
      // Phrases must match exactly. "Thargoid scavengers" and "Thargoid Scavengers, Destroyed
      // Thargoid Sensor" are different phrases, and the second is a single origin despite its
      // comma.
      EXPECT_NE(std::ranges::find(kOriginPhrases, phrase), std::end(kOriginPhrases)) << phrase;
      ++uses[phrase];
    }
  }
  // The map holds as many phrases as the list, so every listed phrase is used at least once.
  EXPECT_EQ(uses.size(), std::size(kOriginPhrases));
  // Starting from the first phrase's own count makes its comparison pass. Each later phrase may be
  // used no more often than the one before it.
  int previous = uses[kOriginPhrases[0]];
  for (std::string_view phrase : kOriginPhrases) {
    SCOPED_TRACE(phrase);
    EXPECT_GE(uses[phrase], 1);
    EXPECT_LE(uses[phrase], previous);
    previous = uses[phrase];
  }
}

TEST(Ingredients, UsedAndUnusedKeys) {
  std::set<std::string_view> used;
  for (const blueprintRec& r : blueprintTable()) {
    for (const ingredientUse& use : r.Ingredients) used.insert(use.Key);
  }
  // 258 distinct keys appear in blueprint rows.
  EXPECT_EQ(used.size(), 258u);
  std::set<std::string_view> unusedShipKeys;
  int unusedOnFoot = 0;
  for (const ingredientEntry& e : ingredients()) {
    if (used.contains(e.Key)) continue;
    if (e.Rec.Kind == "OdysseyIngredient") {
      ++unusedOnFoot;
    } else {
      unusedShipKeys.insert(e.Key);
    }
  }
  // With 104 unused on-foot keys and 8 unused ship keys, 258 + 104 + 8 = 370, every key in the
  // table.
  EXPECT_EQ(unusedOnFoot, 104);
  const std::set<std::string_view> unusedShip = {
      "tg_interdictiondata", "tg_shutdowndata",    "tg_compositiondata",   "tg_residuedata",
      "tg_shipsystemsdata",  "tg_structuraldata", "unknownshipsignature", "unknownwakedata"};
  EXPECT_EQ(unusedShipKeys, unusedShip);
}

TEST(Ingredients, EngineeringMaterialsAgreeWithTheMaterialTable) {
  struct Differs {
    std::string_view key, name;
    int grade;
    bool inMaterialTable;
  };
  // Where the ingredient record departs from the journal's material table.
  const Differs differs[] = {
      {"tg_interdictiondata", "Thargoid Interdiction Telemetry", 5, false},
      {"tg_shutdowndata", "Massive Energy Surge Analytics", 4, false},
      {"ancienthistoricaldata", "Pattern Gamma Obelisk Data", 1, true},
      {"ancientculturaldata", "Pattern Beta Obelisk Data", 2, true},
      {"ancientbiologicaldata", "Pattern Alpha Obelisk Data", 3, true},
      {"ancienttechnologicaldata", "Pattern Epsilon Obelisk Data", 5, true},
      {"guardian_moduleblueprint", "Guardian Module Blueprint Segment", 5, true},
      {"guardian_weaponblueprint", "Guardian Weapon Blueprint Segment", 5, true},
      {"compactemissionsdata", "Abnormal Compact Emission Data", 5, true},
      {"guardian_sentinel_wreckagecomponents", "Guardian Wreckage Components", 1, true},
      {"shielddensityreports", "Untypical Shield Scans", 3, true},
      {"tg_shipsystemsdata", "Ship System Data", 4, true},
  };
  int compared = 0;
  for (const ingredientEntry& e : ingredients()) {
    // Only the Material and Data kinds are compared, 92 + 47 = 139 keys.
    if (e.Rec.Kind != "Material" && e.Rec.Kind != "Data") continue;
    SCOPED_TRACE(e.Key);
    const matInfo* mat = findMaterial(e.Key);
    // A key found among differs checks its own name and grade, and whether the material table
    // holds it at all.
    auto odd = std::ranges::find(differs, e.Key, &Differs::key);
    if (odd != std::end(differs)) {
      EXPECT_EQ(e.Rec.Name, odd->name);
      EXPECT_EQ(e.Rec.Grade, odd->grade);
      EXPECT_EQ(mat != nullptr, odd->inMaterialTable);
    } else {
      // Any other key must be in the material table with the same label and grade. ASSERT ends the
      // test at the first key missing.
      ASSERT_NE(mat, nullptr);
      EXPECT_EQ(e.Rec.Name, mat->Label);
      EXPECT_EQ(e.Rec.Grade, mat->Grade);
    }
    if (mat) {
      // The material table's "Encoded" kind is Data here, and every other kind is Material.
      EXPECT_EQ(e.Rec.Kind, mat->Kind == "Encoded" ? "Data" : "Material");
      ++compared;
    }
  }
  // Of the 139 keys, the two that are not in the material table are skipped, leaving 137 compared.
  EXPECT_EQ(compared, 137);
  // The converse: every material table key must have an ingredient record.
  for (const materialEntry& m : materialTable()) {
    EXPECT_NE(findIngredient(m.Key), nullptr) << m.Key;
  }
}

}  // namespace
}  // namespace ostrevane::ed
