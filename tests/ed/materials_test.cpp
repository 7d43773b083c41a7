// Material counts from the journal's material events, and the held list with caps.
#include "ed/materials.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ed/sample_lines.h"
#include "ed/state.h"

namespace ostrevane::ed {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Builds one journal line with a fixed timestamp. body holds extra members without braces, and a
// separating comma is added only when body is non-empty, so line("X", "") gives
// {"timestamp":"…","event":"X"}.
std::string line(std::string_view event, std::string_view body) {
  return R"({"timestamp":"2024-05-01T10:00:00Z","event":")" + std::string(event) + "\"" +
         (body.empty() ? "" : ",") + std::string(body) + "}";
}

// ASSERT_TRUE inside a void helper returns only from the helper. The failure is recorded, but the
// calling loop goes on feeding the remaining events.
void apply(State& s, std::string_view event, std::string_view body) {
  ASSERT_TRUE(ApplyLine(s, line(event, body))) << event << " " << body;
}

// Each case starts from an empty State and compares all of s.mats, so any extra key fails, even
// one with count 0. Grade caps give these traces: iron (grade 1) 299+3 stops at 300, and paying
// 225 then leaves 75; arsenic (grade 2) 248+3 stops at 250. Paying or discarding more than is held
// floors at 0, and a key paid from nothing is still recorded as 0.
TEST(Materials, EventsChangeCounts) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> events;  // event name, members
    std::vector<std::pair<std::string, int64_t>> expected;
  };
  const Case cases[] = {
      {"a collection stops at the grade's cap",
       {{"MaterialCollected", R"("Name":"iron","Count":299)"},
        {"MaterialCollected", R"("Name":"iron","Count":3)"}},
       {{"iron", 300}}},
      {"what follows counts from the cap",
       {{"MaterialCollected", R"("Name":"iron","Count":299)"},
        {"MaterialCollected", R"("Name":"iron","Count":3)"},
        {"MaterialTrade", R"("Paid":{"Material":"iron","Quantity":225},"Received":{"Material":"nickel","Quantity":12})"}},
       {{"iron", 75}, {"nickel", 12}}},
      {"a trade received stops at the cap too",
       {{"MaterialCollected", R"("Name":"arsenic","Count":248)"},
        {"MaterialTrade", R"("Paid":{"Material":"iron","Quantity":6},"Received":{"Material":"arsenic","Quantity":3})"}},
       {{"arsenic", 250}, {"iron", 0}}},
      {"a count a full list gave above the cap does not rise",
       {{"Materials", R"("Raw":[{"Name":"iron","Count":302}])"},
        {"MaterialCollected", R"("Name":"iron","Count":3)"}},
       {{"iron", 302}}},
      {"materials without a cap rise without bound",
       {{"MaterialCollected", R"("Name":"mystery","Count":299)"},
        {"MaterialCollected", R"("Name":"mystery","Count":3)"}},
       {{"mystery", 302}}},
      {"names are trimmed and lower-cased",
       {{"MaterialCollected", R"("Name":" Iron ","Count":2)"},
        {"MaterialCollected", "\"Name\":\"IRON\\t\",\"Count\":1"}},
       {{"iron", 3}}},
      {"discarding more than is held leaves 0",
       {{"MaterialCollected", R"("Name":"sulphur","Count":3)"},
        {"MaterialDiscarded", R"("Name":"sulphur","Count":5)"}},
       {{"sulphur", 0}}},
      {"a full list replaces every count, with no floor",
       {{"MaterialCollected", R"("Name":"zinc","Count":7)"},
        {"Materials", R"("Raw":[{"Name":"iron","Count":5},{"Name":"Iron","Count":9},{"Name":"tin","Count":-2}],)"
                      R"("Manufactured":[{"Name":"heatvanes","Count":1}],"Encoded":[{"Name":"bulkscandata","Count":4}])"}},
       {{"bulkscandata", 4}, {"heatvanes", 1}, {"iron", 9}, {"tin", -2}}},
      {"a trade pays first, then receives",
       {{"MaterialCollected", R"("Name":"tin","Count":2)"},
        {"MaterialTrade", R"("Paid":{"Material":"tin","Quantity":5},"Received":{"Material":"tin","Quantity":1})"}},
       {{"tin", 1}}},
      {"craft, synthesis and broker subtract in list order",
       {{"Materials", R"("Raw":[{"Name":"carbon","Count":10},{"Name":"arsenic","Count":1}])"},
        {"EngineerCraft", R"("Ingredients":[{"Name":"carbon","Count":2},{"Name":"arsenic","Count":3}])"},
        {"Synthesis", R"("Name":"FSD Basic","Materials":[{"Name":"carbon","Count":1}])"},
        {"TechnologyBroker", R"("Materials":[{"Name":"carbon","Count":4},{"Name":"vanadium","Count":1}])"}},
       {{"arsenic", 0}, {"carbon", 3}, {"vanadium", 0}}},
      {"a missing list counts as empty", {{"EngineerCraft", R"("Engineer":"Felicity Farseer")"}}, {}},
  };
  // For the full-list case, the map is replaced, so zinc disappears; "Iron" 9 lower-cases onto
  // iron and overrides the earlier 5; tin keeps -2. For craft, synthesis and broker, carbon goes
  // 10−2−1−4 = 3, arsenic 1−3 floors at 0, and vanadium, never held, appears as 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    for (const auto& [event, body] : c.events) apply(s, event, body);
    // The expected vectors are written in key order, so this relies on s.mats iterating sorted by
    // key.
    std::vector<std::pair<std::string, int64_t>> got(s.mats.begin(), s.mats.end());
    EXPECT_EQ(got, c.expected);
  }
}

// A single collection adds a count without making the counts known. Only a Materials event does
// that, and even an empty one leaves the map empty.
TEST(Materials, KnownOnlyAfterAFullList) {
  State s;
  apply(s, "MaterialCollected", R"("Name":"iron","Count":1)");
  EXPECT_FALSE(MaterialsKnown(s));
  apply(s, "Materials", R"("Raw":[])");
  EXPECT_TRUE(MaterialsKnown(s));
  EXPECT_TRUE(s.mats.empty());
}

// Five of the six keys are returned, because a zero count is not listed. The order is fill
// descending, with equal fills broken by label: iron 302/300 comes first, then Arsenic 125/250 and
// Tin 100/200 at 0.5 each. The two unknown keys come last.
TEST(Materials, ListedFullestFirstUnknownLast) {
  State s;
  s.mats = {{"iron", 302},        // grade 1, over its cap of 300
            {"arsenic", 125},     // grade 2: 0.5
            {"tin", 100},         // grade 3: 0.5, Label "Tin" after "Arsenic"
            {"dataminedwake", 0}, // omitted
            {"tg_abc_def", 3},    // unknown, Xeno
            {"mystery", 8}};      // unknown, Other
  std::vector<Material> got = Materials(s);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].Key, "iron");
  EXPECT_EQ(got[0].Cap, 300);
  EXPECT_GT(got[0].Fill(), 1);
  EXPECT_EQ(got[1].Label, "Arsenic");
  EXPECT_EQ(got[1].Kind, "Raw");
  EXPECT_EQ(got[1].Grade, 2);
  EXPECT_EQ(got[1].Cap, 250);
  EXPECT_EQ(got[2].Label, "Tin");
  // Both unknown ones have fill -1 and sort by label.
  EXPECT_EQ(got[3].Label, "Abc_def");
  // The tg_ prefix is removed from the label and the first letter upper-cased. Such a key gets
  // kind Xeno and grade and cap 0, so its Fill() is the -1 that sorts it last.
  EXPECT_EQ(got[3].Kind, "Xeno");
  EXPECT_EQ(got[3].Grade, 0);
  EXPECT_EQ(got[3].Cap, 0);
  EXPECT_EQ(got[3].Fill(), -1);
  EXPECT_EQ(got[4].Label, "Mystery");
  // A key with no recognised prefix falls back to kind Other.
  EXPECT_EQ(got[4].Kind, "Other");
}

// MaterialCap gives 300 down to 100 in steps of 50 for grades 1–5, and 0 for any other grade,
// negative ones included.
TEST(Materials, CapsAndNamesOfUnknownKeys) {
  const std::pair<int64_t, int64_t> caps[] = {{0, 0}, {1, 300}, {2, 250}, {3, 200},
                                               {4, 150}, {5, 100}, {6, 0}, {-1, 0}};
  for (auto [grade, cap] : caps) EXPECT_EQ(MaterialCap(grade), cap) << grade;

  const std::pair<const char*, const char*> names[] = {
      {"tg_abc_def", "Abc_def"}, {"guardian_x", "X"},      {"tg_guardian_y", "Y"},
      {"guardian_tg_z", "Tg_z"}, {"tg_", ""},              {"", ""},
      {"unknownthing", "Unknownthing"}, {"\u00e9clat", "\u00c9clat"}};
  // prettyMat removes a leading "tg_" and then a leading "guardian_", so "tg_guardian_y" loses
  // both, but "guardian_tg_z" keeps "tg_". Capitalising reaches beyond ASCII (é to É), and a key
  // that is only a prefix becomes "".
  for (auto [key, label] : names) EXPECT_EQ(prettyMat(key), label) << key;

  // All three keys are unknown with fill -1, so they sort by label: "Other", then "Unknownthing",
  // then "X". The test also expects a key starting "unknown" to be classed Xeno, while "other"
  // stays Other.
  State s;
  s.mats = {{"unknownthing", 1}, {"guardian_x", 1}, {"other", 1}};
  std::vector<std::string> kinds;
  for (const Material& m : Materials(s)) kinds.push_back(m.Key + "=" + m.Kind);
  EXPECT_THAT(kinds, ElementsAre("other=Other", "unknownthing=Xeno", "guardian_x=Xeno"));
}

TEST(Materials, RealJournalLines) {
  // The first full list: 24 raw, 42 manufactured and 28 encoded materials.
  State s;
  std::vector<std::string> lists = sampleLines("Materials.jsonl");
  ASSERT_FALSE(lists.empty());
  ASSERT_TRUE(ApplyLine(s, lists.front()));
  EXPECT_TRUE(MaterialsKnown(s));
  // 94 distinct keys, with counts read straight from the list.
  EXPECT_EQ(s.mats.size(), 94u);
  EXPECT_EQ(s.mats.at("niobium"), 35);
  EXPECT_EQ(s.mats.at("manganese"), 229);
  // Sulphur is held at its cap: the game keeps 300 of a collection of 3 more.
  EXPECT_EQ(s.mats.at("sulphur"), 300);
  // This collection line adds sulphur, but the count is already at the grade-1 cap and stays at
  // 300.
  ASSERT_TRUE(ApplyLine(s, sampleLine("MaterialCollected.jsonl", 1)));
  EXPECT_EQ(s.mats.at("sulphur"), 300);
  std::vector<Material> held = Materials(s);
  EXPECT_FALSE(held.empty());
  // Every key in a real list is expected to be in the material table; a kind of Other would mean a
  // row is missing.
  for (const Material& m : held) EXPECT_NE(m.Kind, "Other") << m.Key << " is a known material";

  // A later sale of materials for a broker unlock takes its four costs off.
  int64_t niobium = s.mats.at("niobium");
  // The broker line takes 24 niobium and 22 germanium. The expected values apply the same floor at
  // 0 as the code, so the check holds whatever the prior counts were.
  int64_t germanium = s.mats.at("germanium");
  for (const std::string& text : sampleLines("TechnologyBroker.jsonl")) ASSERT_TRUE(ApplyLine(s, text));
  EXPECT_EQ(s.mats.at("niobium"), std::max<int64_t>(niobium - 24, 0));
  EXPECT_EQ(s.mats.at("germanium"), std::max<int64_t>(germanium - 22, 0));

  // The game writes empty lists too: every count goes.
  ASSERT_TRUE(ApplyLine(s, lists.back()));
  // The last sample list is empty. Because a list replaces the map, nothing is left to show.
  EXPECT_TRUE(Materials(s).empty());

  // Real single events.
  State t;
  // ApplyLine's result is ignored here, so a sample line that does not apply adds nothing and does
  // not stop the test. t never sees a full list, so a payment out of nothing floors at 0: tin and
  // yttrium end at 0, sulphur 3−1 = 2, and phosphorus 0.
  for (const char* file : {"MaterialCollected.jsonl", "MaterialTrade.jsonl", "Synthesis.jsonl"}) {
    for (const std::string& text : sampleLines(file)) ApplyLine(t, text);
  }
  // Collected sulphur 3 and scanarchives 3; traded tin 2 for arsenic 1 and yttrium 7 for
  // niobium 21; the list-form synthesis took 1 sulphur and 1 phosphorus.
  using Counts = std::vector<std::pair<std::string, int64_t>>;
  // The expected vector is built from the map in key order.
  EXPECT_THAT(Counts(t.mats.begin(), t.mats.end()),
              ElementsAre(Pair("arsenic", 1), Pair("niobium", 21), Pair("phosphorus", 0),
                          Pair("scanarchives", 3), Pair("sulphur", 2), Pair("tin", 0),
                          Pair("yttrium", 0)));
}

// A completed mission's ship materials are collected as picked up; the on-foot goods of
// a reward come again with the next ship locker and are not counted here.
TEST(Materials, MissionRewardsAddShipMaterials) {
  // Builds one element of a MaterialsReward array, with Count written as a JSON number.
  auto reward = [](std::string_view name, std::string_view category, int count) {
    return R"({"Name":")" + std::string(name) + R"(", "Category":")" + std::string(category) +
           R"(", "Count":)" + std::to_string(count) + "}";
  };
  // Each case starts with 10 iron, then accepts and completes mission 77. Raw, Elements,
  // Manufactured and Encoded count, whether plain or wrapped in the $MICRORESOURCE_CATEGORY_…;
  // form, and names are lower-cased. Any other category, an empty one included, is skipped. The
  // doubled reward goes 10+150 = 160, then +150 stops at the 300 cap. A single Count written as a
  // string makes the test expect that the Iron 2 beside it is not added either.
  struct Case {
    const char* name;
    std::string rewards;  // the elements of "MaterialsReward"
    std::vector<std::pair<std::string, int64_t>> expected;
  };
  const Case cases[] = {
      {"each ship category as the game writes it",
       reward("PrecipitatedAlloys", "$MICRORESOURCE_CATEGORY_Manufactured;", 5) + "," +
           reward("Iron", "$MICRORESOURCE_CATEGORY_Raw;", 2) + "," +
           reward("ScanDatabanks", "$MICRORESOURCE_CATEGORY_Encoded;", 4),
       {{"iron", 12}, {"precipitatedalloys", 5}, {"scandatabanks", 4}}},
      {"raw materials, which the game names Elements",
       reward("Technetium", "$MICRORESOURCE_CATEGORY_Elements;", 16) + "," + reward("Iron", "Elements", 2),
       {{"iron", 12}, {"technetium", 16}}},
      {"each ship category as a plain word",
       reward("PrecipitatedAlloys", "Manufactured", 5) + "," + reward("Iron", "Raw", 2) + "," +
           reward("ScanDatabanks", "Encoded", 4),
       {{"iron", 12}, {"precipitatedalloys", 5}, {"scandatabanks", 4}}},
      {"on-foot goods are left for the ship locker",
       reward("HealthMonitor", "$MICRORESOURCE_CATEGORY_Item;", 2) + "," +
           reward("Graphene", "$MICRORESOURCE_CATEGORY_Component;", 3) + "," +
           reward("MineralSurvey", "Data", 5) + "," + reward("EnergyCell", "Consumable", 1) + "," +
           reward("Iron", "$MICRORESOURCE_CATEGORY_;", 1) + "," + reward("Iron", "", 1),
       {{"iron", 10}}},
      {"a reward listed twice adds twice, up to the cap",
       reward("Iron", "Raw", 150) + "," + reward("iron", "Raw", 150), {{"iron", 300}}},
      {"no reward", "", {{"iron", 10}}},
      {"a reward that does not read gives nothing",
       reward("Iron", "Raw", 2) + R"(,{"Name":"Tin", "Category":"Raw", "Count":"3"})", {{"iron", 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    apply(s, "MaterialCollected", R"("Name":"iron","Count":10)");
    apply(s, "MissionAccepted", R"("MissionID":77,"Name":"Mission_Delivery")");
    // After completion the mission must also be gone from s.missions, which the reward handling
    // must not prevent.
    apply(s, "MissionCompleted", R"("MissionID":77,"MaterialsReward":[)" + c.rewards + "]");
    std::vector<std::pair<std::string, int64_t>> got(s.mats.begin(), s.mats.end());
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(s.missions.empty()) << "the mission is completed as before";
  }
  // A fresh State is used, so any reward counted from the abandonment would show up as a non-empty
  // map.
  State s;
  apply(s, "MissionAbandoned", R"("MissionID":77,"MaterialsReward":[)" + reward("Iron", "Raw", 2) + "]");
  EXPECT_TRUE(s.mats.empty()) << "only a completed mission gives its reward";
}

// A real mission's reward of raw material, counted after the log-in's full list: the
// engineering panel, the shopping list and the carrier's full materials read the count.
TEST(Materials, ARawMissionRewardIsCounted) {
  // The real completed line carries an encoded ScanDatabanks reward, which is swapped for raw
  // technetium in the Elements category. The find is asserted first so that replace cannot act on
  // npos.
  std::string completed = sampleLine("MissionCompleted.jsonl", 2);
  const std::string encoded =
      R"({ "Name":"ScanDatabanks", "Name_Localised":"Classified Scan Databanks", "Category":"$MICRORESOURCE_CATEGORY_Encoded;", "Category_Localised":"Encoded", "Count":4 })";
  ASSERT_NE(completed.find(encoded), std::string::npos);
  completed.replace(completed.find(encoded), encoded.size(),
                    R"({ "Name":"technetium", "Name_Localised":"Technetium", "Category":"$MICRORESOURCE_CATEGORY_Elements;", "Category_Localised":"Elements", "Count":16 })");
  State s;
  // This empty list leaves only the mission reward held. The result must resolve "technetium"
  // through the table to label Technetium and kind Raw, with its count of 16.
  ASSERT_TRUE(ApplyLine(s, sampleLine("Materials.jsonl", 6)));  // nothing held
  ASSERT_TRUE(ApplyLine(s, completed));
  const std::vector<Material> held = Materials(s);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].Label, "Technetium");
  EXPECT_EQ(held[0].Kind, "Raw");
  EXPECT_EQ(held[0].Count, 16);
}

// A real evening of missions: two rewards give Exceptional Scrambled Emission Data and
// Mechanical Scrap after the last full list.
TEST(Materials, RealMissionRewards) {
  const char* journal = "Journal.2023-04-23T145007.01.log";
  ASSERT_GT(journalFileLines(journal).size(), 2744u);
  State s;
  applyJournalLines(s, journal, 1, 2739);
  EXPECT_EQ(s.mats.at("scrambledemissiondata"), 3);
  EXPECT_EQ(s.mats.at("mechanicalscrap"), 12);
  applyJournalLines(s, journal, 2740);
  EXPECT_EQ(s.mats.at("scrambledemissiondata"), 3 + 4);
  EXPECT_EQ(s.mats.at("mechanicalscrap"), 12 + 5);
  EXPECT_FALSE(s.mats.contains("combattrainingmaterial")) << "a data reward is not a material";
}

// "mystery" has no cap, so only the int64 range bounds it. Max + max clamps to max. Subtracting
// the minimum, whose negation overflows, clamps to max, whether the starting count is 5 or nothing
// at all. Synthesis taking max from 5 floors at 0.
TEST(Materials, CountsHoldAtTheIntegerRange) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> events;  // event name, members
    int64_t count;  // of a material without a cap
  };
  const Case cases[] = {
      {"collected past the top",
       {{"MaterialCollected", R"("Name":"mystery","Count":9223372036854775807)"},
        {"MaterialCollected", R"("Name":"mystery","Count":9223372036854775807)"}},
       9223372036854775807},
      {"discarding the smallest integer",
       {{"MaterialCollected", R"("Name":"mystery","Count":5)"},
        {"MaterialDiscarded", R"("Name":"mystery","Count":-9223372036854775808)"}},
       9223372036854775807},
      {"paying the smallest integer",
       {{"MaterialTrade", R"("Paid":{"Material":"mystery","Quantity":-9223372036854775808},"Received":{"Material":"tin","Quantity":1})"}},
       9223372036854775807},
      {"crafting with the smallest integer",
       {{"EngineerCraft", R"("Ingredients":[{"Name":"mystery","Count":-9223372036854775808}])"}},
       9223372036854775807},
      {"synthesis of the largest integer",
       {{"MaterialCollected", R"("Name":"mystery","Count":5)"},
        {"Synthesis", R"("Materials":[{"Name":"mystery","Count":9223372036854775807}])"}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    for (const auto& [event, body] : c.events) apply(s, event, body);
    // operator[] would insert 0 if the key were absent, so a case that never touched mystery would
    // compare against 0.
    EXPECT_EQ(s.mats["mystery"], c.count);
  }
}

}  // namespace
}  // namespace ostrevane::ed
