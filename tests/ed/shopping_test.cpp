// The shopping list of pinned rows against what the commander holds.
#include "ed/shopping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ed/pins.h"
#include "ed/sample_lines.h"
#include "ed/state.h"
#include "ed/trade.h"

namespace ostrevane::ed {
namespace {

using ::testing::ElementsAre;

// "key need/have" for each line, in list order.
std::vector<std::string> lines(const std::vector<Need>& needs) {
  // Joining key and both counts into one string per need lets a whole list be compared at once,
  // order included, and a failing case prints every row readably.
  std::vector<std::string> out;
  for (const Need& n : needs) {
    out.push_back(n.Key + " " + std::to_string(n.Need) + "/" + std::to_string(n.Have));
  }
  return out;
}

// The tests copy this pin and change only Rolls; as the note says, one roll of the row asks for 1
// of each of its three materials.
const Pin kRangeG5{"Frame Shift Drive", "Increased FSD Range", 5, 1};  // arsenic 1, chemicalmanipulators 1, dataminedwake 1
const Pin kInjectionG3{"FSD Injection", "+100% Jump Range", 3, 1};   // carbon, germanium, arsenic, niobium, yttrium, polonium

// Have sums the materials, locker, backpack and every cargo line of the name, stolen ones
// included, but skips cargo held for a mission, and matches the name regardless of case.
TEST(Have, CountsEveryStoreButMissionCargo) {
  State s;
  s.mats = {{"gold", 1}};
  s.locker = {{"gold", 10}};
  s.backpack = {{"gold", 100}};
  s.Cargo = {{.Name = "gold", .Count = 1000},
             {.Name = "gold", .Count = 5000, .Stolen = true},
             {.Name = "gold", .Count = 70000, .Mission = true, .MissionID = 42},
             {.Name = "silver", .Count = 9}};
  // 1 + 10 + 100 + 1000 + 5000 = 6111; the 70000 mission tons and the silver line are left out.
  EXPECT_EQ(Have(s, "gold"), 6111);
  EXPECT_EQ(Have(s, "GOLD"), 6111);
  EXPECT_EQ(Have(s, "platinum"), 0);
}

// Cargo read through ApplyCargo from the sample snapshot; a commodity the snapshot lacks counts 0.
TEST(Have, CargoFromTheRealSnapshotAndEvents) {
  std::ifstream in(std::filesystem::path(OSTREVANE_SAMPLES) / "Cargo.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  State s;
  ASSERT_TRUE(ApplyCargo(s, text.str()));
  EXPECT_EQ(Have(s, "biowaste"), 3);
  EXPECT_EQ(Have(s, "scrap"), 1);
  EXPECT_EQ(Have(s, "gold"), 0);
}

// Each pin's quantities are multiplied by its rolls, with 0 read as 1 and anything above 99 read
// as 99, and pins asking for the same key add into one line, as arsenic 1 + 1 = 2 shows.
TEST(Needs, SumsPerPinAndRolls) {
  struct Case {
    const char* name;
    std::vector<Pin> pins;
    std::vector<std::string> expected;
  };
  Pin range3 = kRangeG5;
  range3.Rolls = 3;
  Pin range0 = kRangeG5;
  range0.Rolls = 0;
  Pin rangeHuge = kRangeG5;
  rangeHuge.Rolls = int64_t{1} << 62;
  const Case cases[] = {
      {"grade 5 needs only its own row", {kRangeG5},
       {"arsenic 1/0", "chemicalmanipulators 1/0", "dataminedwake 1/0"}},
      {"rolls 3 count three times", {range3},
       {"arsenic 3/0", "chemicalmanipulators 3/0", "dataminedwake 3/0"}},
      {"rolls 0 count once", {range0},
       {"arsenic 1/0", "chemicalmanipulators 1/0", "dataminedwake 1/0"}},
      {"rolls past the planner's limit count 99 times", {rangeHuge},
       {"arsenic 99/0", "chemicalmanipulators 99/0", "dataminedwake 99/0"}},
      {"two pins share one line", {kRangeG5, kInjectionG3},
       {"arsenic 2/0", "carbon 1/0", "chemicalmanipulators 1/0", "dataminedwake 1/0",
        "germanium 1/0", "niobium 1/0", "polonium 1/0", "yttrium 1/0"}},
      {"a pin without a row adds nothing", {{"Frame Shift Drive", "Increased FSD Range", 6, 1}}, {}},
  };
  // An empty State holds nothing, so every Have is 0 and order falls to the amount missing:
  // arsenic, short by 2, leads the shared case.
  State s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(Needs(s, c.pins)), c.expected);
  }
}

TEST(Needs, MostMissingFirstThenByName) {
  State s;
  Pin range = kRangeG5;
  range.Rolls = 4;
  s.mats = {{"arsenic", 4}, {"dataminedwake", 1}};
  // Missing: arsenic 0, chemicalmanipulators 4, dataminedwake 3; the injection adds
  // Carbon, Germanium, Niobium, Yttrium, Polonium with 1 missing and arsenic 1 more.
  std::vector<Need> got = Needs(s, std::vector<Pin>{range, kInjectionG3});
  // Short is need minus have: chemicalmanipulators 4, dataminedwake 4 - 1 = 3, then the rows short
  // by 1 in name order, arsenic 5 - 4 first.
  EXPECT_THAT(lines(got), ElementsAre("chemicalmanipulators 4/0", "dataminedwake 4/1",
                                      "arsenic 5/4", "carbon 1/0", "germanium 1/0",
                                      "niobium 1/0", "polonium 1/0", "yttrium 1/0"));
  // Beyond counts, each need carries the display name, kind, grade and origins of its key.
  EXPECT_EQ(got[0].Name, "Chemical Manipulators");
  EXPECT_EQ(got[0].Kind, "Material");
  EXPECT_EQ(got[0].Grade, 4);
  EXPECT_EQ(got[0].Short(), 4);
  EXPECT_EQ(got[2].Name, "Arsenic");
  EXPECT_EQ(got[2].Short(), 1);
  EXPECT_THAT(got[2].Origins, ElementsAre("Surface prospecting", "Mining", "Mission reward"));

  // Held beyond the need: nothing missing.
  s.mats["chemicalmanipulators"] = 50;
  got = Needs(s, std::vector<Pin>{range});
  // Held 50 against a need of 4, chemicalmanipulators is short by 0 rather than a negative number,
  // and sorts last.
  EXPECT_EQ(got.back().Key, "chemicalmanipulators");
  EXPECT_EQ(got.back().Short(), 0);
}

TEST(Needs, OdysseyIngredientsFromLockerAndBackpack) {
  State s;
  s.locker = {{"suitschematic", 1}, {"aerogel", 2}};
  s.backpack = {{"aerogel", 1}};
  // aerogel counts the locker's 2 and the backpack's 1, giving 5/3; suitschematic, fully held,
  // comes last.
  std::vector<Need> got = Needs(s, std::vector<Pin>{{"Suit", "Artemis", 2, 1}});
  // suitschematic 1, healthmonitor 1, largecapacitypowerregulator 1,
  // manufacturinginstructions 1, aerogel 5, graphene 5.
  EXPECT_THAT(lines(got), ElementsAre("graphene 5/0", "aerogel 5/3", "healthmonitor 1/0",
                                      "manufacturinginstructions 1/0",
                                      "largecapacitypowerregulator 1/0", "suitschematic 1/1"));
  // Suit ingredients are told apart from ship materials by Kind.
  EXPECT_EQ(got[0].Kind, "OdysseyIngredient");
}

// The real locker of a commander with one health monitor of their own and three held
// for missions, and a power regulator held for a mission only: pinning two suit upgrades
// that take one of each, the list shows what can be spent.
TEST(Needs, ItemsHeldForMissionsAreNotInHand) {
  State s;
  // The locker comes from one line of a real journal, applied as the game wrote it.
  ASSERT_TRUE(ApplyLine(s, journalFileLine("Journal.2023-04-28T181946.01.log", 196)));
  std::vector<Need> got = Needs(s, std::vector<Pin>{{"Suit", "Artemis", 2, 1}, {"Suit", "Maverick", 2, 1}});
  std::vector<std::string> odyssey;
  for (const std::string& l : lines(got)) {
    if (l.starts_with("healthmonitor ") || l.starts_with("largecapacitypowerregulator ")) odyssey.push_back(l);
  }
  // Two pins need 2 of each; only the one health monitor held outright counts, and the regulator
  // held for a mission gives 0.
  EXPECT_THAT(odyssey, ElementsAre("largecapacitypowerregulator 2/0", "healthmonitor 2/1"));
}

// Have adds the four stores without wrapping: the exact sum when it fits, otherwise the nearest
// end, so kMax + kMin gives -1 while four kMax give kMax.
TEST(Have, HoldsAtTheIntegerRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* name;
    int64_t cargo, mats, locker, backpack;
    int64_t have, shortBy;  // Short() of a need of 10
  } cases[] = {
      {"every store at the top", kMax, kMax, kMax, kMax, kMax, 0},
      {"the locker at the bottom", 0, 0, kMin, kMin, kMin, kMax},
      {"ends that cancel", kMax, 0, kMin, 0, -1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    s.Cargo = {{.Name = "gold", .Count = c.cargo}};
    s.mats = {{"gold", c.mats}};
    s.locker = {{"gold", c.locker}};
    s.backpack = {{"gold", c.backpack}};
    EXPECT_EQ(Have(s, "gold"), c.have);
    Need n;
    n.Need = 10;
    n.Have = c.have;
    // Short clamps too: 10 - kMax is below zero and gives 0, 10 - kMin overflows upward and gives
    // kMax, 10 - (-1) gives 11.
    EXPECT_EQ(n.Short(), c.shortBy);
  }
  Need n;
  n.Need = kMax;
  n.Have = kMin;
  EXPECT_EQ(n.Short(), kMax);
}

}  // namespace
}  // namespace ostrevane::ed
