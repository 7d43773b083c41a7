// The ship locker and backpack from journal lines and snapshots.
#include "ed/locker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ed/sample_lines.h"
#include "ed/state.h"

namespace ostrevane::ed {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Pair;

std::string sample(const char* file) {
  std::ifstream in(std::filesystem::path(OSTREVANE_SAMPLES) / file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string firstLine(const char* file) {
  std::istringstream lines(sample(file));
  std::string text;
  std::getline(lines, text);
  return text;
}

TEST(Locker, AcceptAndRefuse) {
  const textMap<int64_t> before = {{"old", 1}};
  struct Case {
    const char* name;
    std::string content;
    bool taken;
    textMap<int64_t> counts;  // the map afterwards
  };
  const Case cases[] = {
      {"all four lists, names lower-cased and summed across lists",
       R"({"event":"X","Items":[{"Name":"Push","Count":2},{"Name":"push","Count":3}],)"
       R"("Components":[{"Name":"graphene","Count":1}],"Consumables":[],)"
       R"("Data":[{"Name":"PUSH","Count":1}]})",
       true, {{"graphene", 1}, {"push", 6}}},
      {"one empty list counts as present", R"({"Data":[]})", true, {}},
      {"no list at all", R"({"timestamp":"2024-05-01T10:00:00Z","event":"X"})", false, before},
      {"lists that are null", R"({"Items":null,"Components":null,"Consumables":null,"Data":null})",
       false, before},
      {"a list of the wrong kind", R"({"Items":{"Name":"push"}})", false, before},
      {"a count of the wrong kind", R"({"Items":[{"Name":"push","Count":"2"}]})", false, before},
      {"not JSON", R"({"Items":[)", false, before},
      {"counts summed past the top",
       R"({"Items":[{"Name":"push","Count":9223372036854775807}],"Data":[{"Name":"push","Count":9223372036854775807}]})",
       true, {{"push", 9223372036854775807}}},
      {"counts summed past the bottom",
       R"({"Items":[{"Name":"push","Count":-9223372036854775808},{"Name":"push","Count":-1}]})",
       true, {{"push", std::numeric_limits<int64_t>::min()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool locker : {true, false}) {
      SCOPED_TRACE(locker ? "locker" : "backpack");
      State s;
      s.locker = s.backpack = before;
      bool taken = locker ? ApplyShipLocker(s, c.content) : ApplyBackpack(s, c.content);
      EXPECT_EQ(taken, c.taken);
      EXPECT_EQ(s.Version, c.taken ? 1u : 0u);
      EXPECT_EQ(locker ? s.locker : s.backpack, c.counts);
      EXPECT_EQ(locker ? s.backpack : s.locker, before) << "the other store is untouched";
      EXPECT_EQ(LockerKnown(s), locker && c.taken);
    }
  }
}

TEST(Locker, KnownIsNeverCleared) {
  State s;
  ASSERT_TRUE(ApplyShipLocker(s, R"({"Items":[]})"));
  EXPECT_FALSE(ApplyShipLocker(s, "{}"));
  EXPECT_TRUE(LockerKnown(s));
}

TEST(Locker, BackpackEventWithoutListsKeepsTheSnapshot) {
  // The game writes "Backpack" to the journal without its lists and puts them in
  // Backpack.json; when the snapshot is read first, the bare line must not empty it.
  State s;
  ASSERT_TRUE(ApplyBackpack(s, sample("Backpack.json")));
  textMap<int64_t> fromSnapshot = s.backpack;
  EXPECT_THAT(fromSnapshot, Contains(Pair("energycell", 3)));
  EXPECT_FALSE(ApplyLine(s, R"({ "timestamp":"2024-05-16T16:56:14Z", "event":"Backpack" })"));
  EXPECT_EQ(s.backpack, fromSnapshot);
  EXPECT_EQ(s.Version, 1u);
}

TEST(Locker, RealLinesAndSnapshots) {
  State s;
  ASSERT_TRUE(ApplyLine(s, firstLine("ShipLocker.jsonl")));
  EXPECT_TRUE(LockerKnown(s));
  // Items listed apart count together; the one held for a mission is left out.
  EXPECT_EQ(s.locker.at("largecapacitypowerregulator"), 2);
  EXPECT_EQ(s.locker.at("surveillanceequipment"), 51);
  EXPECT_EQ(s.locker.at("graphene"), 39);

  ASSERT_TRUE(ApplyLine(s, firstLine("Backpack.jsonl")));
  EXPECT_EQ(s.backpack, (textMap<int64_t>{{"amm_grenade_emp", 1}, {"amm_grenade_frag", 1},
                                          {"amm_grenade_shield", 1}, {"bypass", 1},
                                          {"energycell", 3}, {"healthpack", 1}}));

  ASSERT_TRUE(ApplyShipLocker(s, sample("ShipLocker.json")));
  EXPECT_FALSE(s.locker.empty());
  ASSERT_TRUE(ApplyBackpack(s, sample("Backpack.json")));
  EXPECT_THAT(s.backpack, Contains(Pair("combatantperformance", 1)));
  EXPECT_EQ(s.Version, 4u);
}

// An item that the game lists with a mission's id is held for that mission: the
// commander cannot spend it, so neither store counts it. Its other lists still count.
TEST(Locker, ItemsHeldForAMissionAreLeftOut) {
  struct Case {
    const char* name;
    const char* members;  // of a health monitor listed beside one of the commander's own
    int64_t counted;      // health monitors counted in all
  };
  const Case cases[] = {
      {"the commander's own", R"("OwnerID":0, "Count":2)", 3},
      {"held for a mission", R"("OwnerID":0, "MissionID":844778574, "Count":2)", 1},
      {"a mission id of 0", R"("MissionID":0, "Count":2)", 3},
      {"a mission id of null", R"("MissionID":null, "Count":2)", 3},
      {"the largest mission id", R"("MissionID":18446744073709551615, "Count":2)", 1},
      {"a negative mission id", R"("MissionID":-1, "Count":2)", 1},
      {"a mission id as text", R"("MissionID":"844778574", "Count":2)", 1},
      {"another owner's", R"("OwnerID":1234, "Count":2)", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content =
        std::string(R"({"Items":[{"Name":"healthmonitor", )") + c.members +
        R"(}, {"Name":"HealthMonitor", "Count":1}], "Data":[{"Name":"surveydata", "MissionID":7, "Count":4}]})";
    for (bool locker : {true, false}) {
      SCOPED_TRACE(locker ? "locker" : "backpack");
      State s;
      ASSERT_TRUE(locker ? ApplyShipLocker(s, content) : ApplyBackpack(s, content));
      EXPECT_EQ(locker ? s.locker : s.backpack, (textMap<int64_t>{{"healthmonitor", c.counted}}));
    }
  }
}

TEST(Locker, RealItemsHeldForMissions) {
  // The locker lists three health monitors for two missions and one of the commander's
  // own; a power regulator and a universal translator only for missions.
  const char* journal = "Journal.2023-04-28T181946.01.log";
  State s;
  ASSERT_TRUE(ApplyLine(s, journalFileLine(journal, 196)));
  EXPECT_EQ(s.locker.at("healthmonitor"), 1);
  EXPECT_EQ(s.locker.at("shipschematic"), 4);
  EXPECT_FALSE(s.locker.contains("largecapacitypowerregulator"));
  EXPECT_FALSE(s.locker.contains("universaltranslator"));
  // Later the power regulator is carried in the backpack, still for its mission.
  ASSERT_TRUE(ApplyLine(s, journalFileLine(journal, 750)));
  EXPECT_EQ(s.backpack, (textMap<int64_t>{{"amm_grenade_emp", 1}, {"amm_grenade_frag", 2},
                                          {"amm_grenade_shield", 1}, {"energycell", 2},
                                          {"healthpack", 1}}));
}

// A batch of lines reads only its last taken locker and backpack in full, and repeated
// lockers are answered from the ones checked before: the outcome is that of each line
// applied on its own.
TEST(Locker, BatchGivesWhatEachLineGives) {
  auto line = [](std::string_view stamp, std::string_view event, std::string_view rest) {
    return "{ \"timestamp\":\"" + std::string(stamp) + "\", \"event\":\"" + std::string(event) + "\"" +
           std::string(rest) + " }\n";
  };
  const std::string a = ", \"Items\":[ { \"Name\":\"Weaponschematic\", \"Count\":2 } ]";
  const std::string b = ", \"Data\":[ { \"Name\":\"surveyData\", \"Count\":3 } ], \"Items\":null";
  const std::string broken = ", \"Items\":[ { \"Name\":\"x\", \"Count\":\"2\" } ]";
  struct Case {
    const char* name;
    std::string lines;
  };
  const Case cases[] = {
      {"the last of several", line("2024-01-01T00:00:00Z", "ShipLocker", a) +
                                  line("2024-01-01T00:00:01Z", "ShipLocker", b)},
      {"a repeat after another", line("T1", "ShipLocker", a) + line("T2", "ShipLocker", b) +
                                     line("T3", "ShipLocker", a)},
      {"a refused line keeps the one before", line("T1", "ShipLocker", a) + line("T2", "ShipLocker", "")},
      {"a refused repeat stays refused", line("T1", "ShipLocker", broken) + line("T2", "ShipLocker", broken) +
                                             line("T3", "Backpack", a)},
      {"a time stamp with an escape", line("T1", "ShipLocker", a) + line("T\\u0032", "ShipLocker", a)},
      {"a broken time stamp", line("T1", "ShipLocker", a) + line("T\\x", "ShipLocker", a)},
      {"locker and backpack apart", line("T1", "Backpack", b) + line("T2", "ShipLocker", a) +
                                        line("T3", "Backpack", a) + line("T4", "Backpack", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State batch, single, split;
    applyAll(batch, c.lines);
    std::istringstream in(c.lines);
    for (std::string l; std::getline(in, l);) ApplyLine(single, l);
    // The same lines as a batch over two texts read into one buffer, as the replay
    // reads its journals: what the batch holds of the first text must survive it.
    std::size_t half = c.lines.find('\n', c.lines.size() / 2) + 1;
    lockerBatch lockers;
    std::string buffer = c.lines.substr(0, half);
    applyAll(split, buffer, lockers);
    keepLockers(lockers);
    buffer.assign(buffer.size(), 'x');
    buffer = c.lines.substr(half);
    applyAll(split, buffer, lockers);
    keepLockers(lockers);
    settleLockers(split, lockers);
    for (const State* s : {&batch, &split}) {
      EXPECT_EQ(s->locker, single.locker);
      EXPECT_EQ(s->backpack, single.backpack);
      EXPECT_EQ(s->lockerKnown, single.lockerKnown);
      EXPECT_EQ(s->Version, single.Version);
    }
  }
}

}  // namespace
}  // namespace ostrevane::ed
