/*
 * Tests the mining tracker that journal lines drive. A Loadout picks the limpet controller kept in
 * State::Collector. LaunchDrone, ProspectedAsteroid, MiningRefined and AsteroidCracked open or
 * extend the optional State::Mining session. ActiveCollectors, MiningActive, TonsRefined and
 * RefinedList read that session at a chosen moment. Every synthetic line is stamped at a fixed
 * start plus an offset in seconds, so each time gap is exact. The tests expect collector timers to
 * count down from the controller's life, or to count up as negative durations when no life is
 * known, and ActiveCollectors to drop launches that have run out.
 */
#include "ed/mining.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ed/state.h"
#include "sample_lines.h"

namespace ostrevane::ed {
namespace {

using std::chrono::seconds;

// The literal is fixed, so the parse result is dereferenced without a check.
const base::Time kStart = *base::ParseRfc3339("2024-04-08T17:00:00Z");

// A negative s places a line before the start, as the loadouts at -60 use so the controller is
// known before the first launch.
base::Time after(int64_t s) { return kStart.Add(seconds(s)); }

// A line of event name at kStart + s seconds with the given further fields.
std::string line(std::string_view event, int64_t s, std::string_view fields = "") {
  std::string out = R"({ "timestamp":")" + base::FormatRfc3339(after(s)) + R"(", "event":")" + std::string(event) + '"';
  if (!fields.empty()) out += ", " + std::string(fields);
  return out + " }";
}

// A type9 loadout with a cargo rack and one module of choice in Slot05.
std::string loadout(std::string_view item, int64_t s = 0) {
  return line("Loadout", s,
              R"("Ship":"type9", "Modules":[ { "Slot":"Slot01_Size8", "Item":"int_cargorack_size7_class1" }, { "Slot":"Slot05_Size5", "Item":")" +
                  std::string(item) + R"(" } ])");
}

std::string collector(int64_t s) { return line("LaunchDrone", s, R"("Type":"Collection")"); }

// A failing ASSERT returns only from feed, so the lines after the failing one are not applied, but
// the test goes on.
void feed(State& s, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) ASSERT_TRUE(ApplyLine(s, l)) << l;
}

// Negative values stand for count-up timers in the expectations below.
std::vector<base::Duration> secs(std::initializer_list<int64_t> list) {
  std::vector<base::Duration> out;
  for (int64_t v : list) out.push_back(seconds(v));
  return out;
}

// The test expects name matching to ignore case, with Item stored lower-cased. Collector
// controllers of known size and class give a limpet limit and a life, such as size5 class3 giving
// 3 and 510 s. An unknown combination gives 0 and 0. Mining class5 knows only a life, universal
// class5 only a limit of 8, and a prospector controller neither.
TEST(Mining, ControllerFor) {
  struct Case {
    const char* name;
    int64_t maxActive;
    int64_t lifeSeconds;
  };
  const Case cases[] = {
      {"int_dronecontrol_collection_size5_class3", 3, 510},
      {"int_dronecontrol_collection_size1_class1", 1, 300},
      {"Int_DroneControl_Collection_Size3_Class2", 2, 600},
      {"int_dronecontrol_collection_size7_class4", 4, 420},
      {"int_dronecontrol_collection_size7_class5", 4, 720},
      {"int_dronecontrol_collection_size9_class7", 0, 0},  // no key matches
      {"int_multidronecontrol_mining_size3_class5", 0, 900},
      {"int_multidronecontrol_mining_size3_class3", 0, 0},
      {"int_multidronecontrol_universal_size7_class5", 8, 0},
      {"int_dronecontrol_prospector_size3_class5", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller got = controllerFor(c.name);
    EXPECT_EQ(got.MaxActive, c.maxActive);
    EXPECT_EQ(got.Life, seconds(c.lifeSeconds));
  }
  EXPECT_EQ(controllerFor("Int_DroneControl_Collection_Size3_Class2").Item, "int_dronecontrol_collection_size3_class2");
}

// The suffix after "$AsteroidMaterialContent_" is matched case-sensitively. For an unknown suffix,
// the English localised text ("Medium") decides. The lower-case "high" with German text matches
// neither and gives "".
TEST(Mining, ContentLevel) {
  struct Case {
    const char* content;
    const char* localised;
    const char* want;
  };
  const Case cases[] = {
      {"$AsteroidMaterialContent_High;", "Material Content: High", "HIGH"},
      {"$AsteroidMaterialContent_Low;", "", "LOW"},
      {"$AsteroidMaterialContent_x;", "Material Content: Medium", "MEDIUM"},
      {"$AsteroidMaterialContent_high;", "Materialgehalt: hoch", ""},  // case as written
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.content) + " / " + c.localised);
    EXPECT_EQ(contentLevel(c.content, c.localised), c.want);
  }
}

// The Loadout updates Collector without opening a Mining session.
TEST(Mining, LoadoutSetsTheCollectorController) {
  State s;
  feed(s, {loadout("int_dronecontrol_collection_size5_class3")});
  EXPECT_EQ(s.Collector.Item, "int_dronecontrol_collection_size5_class3");
  EXPECT_EQ(s.Collector.Life, seconds(510));
  EXPECT_FALSE(s.Mining);  // no session touched

  // The last controller of the list wins; a ship without one clears it.
  feed(s, {line("Loadout", 10,
                R"("Modules":[ { "Item":"int_multidronecontrol_universal_size7_class5" }, { "Item":"Int_MultiDroneControl_Mining_Size3_Class5" } ])")});
  // Item is stored lower-cased even though the loadout's text was mixed case.
  EXPECT_EQ(s.Collector.Item, "int_multidronecontrol_mining_size3_class5");
  EXPECT_EQ(s.Collector.Life, seconds(900));
  // A prospector controller is not a collector controller, so this loadout resets Collector to
  // empty with 0 life and 0 limit.
  feed(s, {loadout("int_dronecontrol_prospector_size3_class5", 20)});
  EXPECT_EQ(s.Collector.Item, "");
  EXPECT_EQ(s.Collector.Life, seconds(0));
  EXPECT_EQ(s.Collector.MaxActive, 0);
}

// Of several limpet controllers, the one whose collector figures are known times the
// collectors: a collector controller before a multi-limpet one, the last of equals.
TEST(Mining, OfSeveralControllersTheOneThatKnowsTheCollectorsDecides) {
  // Modules as real loadouts list them.
  const std::string collector54 = R"({ "Slot":"Slot05_Size5", "Item":"int_dronecontrol_collection_size5_class4", "On":true, "Priority":2, "Health":1.000000, "Value":341172 })";
  const std::string collector52 = R"({ "Slot":"Slot06_Size5", "Item":"int_dronecontrol_collection_size5_class2", "On":true, "Priority":0, "Health":1.000000, "Value":97200 })";
  const std::string mining33 = R"({ "Slot":"Slot05_Size3", "Item":"int_multidronecontrol_mining_size3_class3", "On":true, "Priority":0, "Health":1.000000, "Value":50000 })";
  const std::string mining35 = R"({ "Slot":"Slot04_Size3", "Item":"int_multidronecontrol_mining_size3_class5", "On":true, "Priority":0, "Health":1.000000 })";
  const std::string universal = R"({ "Slot":"Slot03_Size7", "Item":"int_multidronecontrol_universal_size7_class5", "On":true, "Priority":0, "Health":1.000000 })";
  struct Case {
    const char* name;
    std::vector<std::string> modules;
    const char* item;
  };
  // A collector controller outranks multi-limpet ones whatever the order. Among collector
  // controllers, or among multi-limpet ones that know a limit or a life, the last one listed wins.
  // Mining class3 knows nothing and never displaces the universal one.
  const Case cases[] = {
      {"a collector controller, then a mining multi-limpet one", {collector54, mining33},
       "int_dronecontrol_collection_size5_class4"},
      {"the same the other way round", {mining33, collector54}, "int_dronecontrol_collection_size5_class4"},
      {"a collector controller before a universal one that knows its limit", {collector54, universal},
       "int_dronecontrol_collection_size5_class4"},
      {"two collector controllers: the last", {collector54, collector52},
       "int_dronecontrol_collection_size5_class2"},
      {"a universal one before a mining one that knows nothing", {universal, mining33},
       "int_multidronecontrol_universal_size7_class5"},
      {"two multi-limpet ones that know something: the last", {mining35, universal},
       "int_multidronecontrol_universal_size7_class5"},
  };
  // Life and MaxActive are expected from controllerFor of the winning item, so each case only pins
  // which item wins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string modules;
    // Joins the module objects with ", " and no leading separator.
    for (const std::string& m : c.modules) modules += (modules.empty() ? "" : ", ") + m;
    State s;
    feed(s, {line("Loadout", 0, R"("Ship":"type6", "Modules":[ )" + modules + " ]")});
    EXPECT_EQ(s.Collector.Item, c.item);
    EXPECT_EQ(s.Collector.Life, controllerFor(c.item).Life);
    EXPECT_EQ(s.Collector.MaxActive, controllerFor(c.item).MaxActive);
  }
}

// Four collectors launched 10 s apart under a controller of 3 limpets and 510 s.
TEST(Mining, CollectorTimersWithAKnownController) {
  // The launches come at 0, 10, 20 and 30 s, with a life of 510 s and 3 limpets active. At 30 s
  // the remaining times are 480, 490, 500 and 510, and only the newest three show; the oldest is
  // replaced but still kept. At 510 s the first launch expires and is dropped. At 540 s all four
  // have expired.
  struct Case {
    int64_t now;  // seconds after the first launch
    std::vector<base::Duration> timers;
    std::size_t launchesKept;
  };
  const Case cases[] = {
      {30, secs({490, 500, 510}), 4},
      {509, secs({11, 21, 31}), 4},
      {510, secs({10, 20, 30}), 3},  // the first has used its whole life
      {520, secs({10, 20}), 2},
      {540, secs({}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    State s;
    feed(s, {loadout("int_dronecontrol_collection_size5_class3", -60), collector(0), collector(10), collector(20),
             collector(30)});
    EXPECT_EQ(ActiveCollectors(s, after(c.now)), c.timers);
    EXPECT_EQ(s.Mining->launches.size(), c.launchesKept);
  }
}

// With no life known, a timer counts up as a negative duration, -599 at 599 s. At 600 s the launch
// is dropped. The universal controller knows a limit but no life, so it behaves the same as having
// no controller.
TEST(Mining, CollectorTimersCountUpWithoutAKnownLife) {
  struct Case {
    const char* controller;
    int64_t now;
    std::vector<base::Duration> timers;
  };
  const Case cases[] = {
      {"", 599, secs({-599})},
      {"", 600, secs({})},
      {"int_multidronecontrol_universal_size7_class5", 599, secs({-599})},
      {"int_multidronecontrol_universal_size7_class5", 600, secs({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.controller) + " at " + std::to_string(c.now));
    State s;
    // An empty controller name means no loadout line is fed at all.
    if (*c.controller != '\0') feed(s, {loadout(c.controller, -60)});
    feed(s, {collector(0)});
    EXPECT_EQ(ActiveCollectors(s, after(c.now)), c.timers);
    EXPECT_EQ(s.Mining->launches.size(), c.timers.size());
  }
}

// Ten launches at 0–9 s are all under 600 s old at 100 s, so all ten are kept. The limit of 8
// shows only launches 2–9, as -98 to -91.
TEST(Mining, UniversalControllerLimitsTheTimersShown) {
  State s;
  feed(s, {loadout("int_multidronecontrol_universal_size7_class5", -60)});
  for (int i = 0; i < 10; ++i) feed(s, {collector(i)});
  std::vector<base::Duration> got = ActiveCollectors(s, after(100));
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got.front(), seconds(-98));  // the two oldest count as replaced
  EXPECT_EQ(got.back(), seconds(-91));
  EXPECT_EQ(s.Mining->launches.size(), 10u);
}

// Without a session, there are no timers, and mining is not active at any time.
TEST(Mining, NoSessionNoCollectors) {
  State s;
  EXPECT_TRUE(ActiveCollectors(s, after(0)).empty());
  EXPECT_FALSE(MiningActive(s, after(0)));
}

// A mining event up to 2700 s after the last one extends the session. At 2701 s a new session
// starts at that event, with its refined tons and launches reset. The prospector launch is not
// counted among launches, so the new session has 0.
TEST(Mining, SessionBoundaries) {
  struct Case {
    const char* name;
    int64_t next;  // the second event, seconds after the first
    bool sameSession;
  };
  const Case cases[] = {
      {"2699 s later", 2699, true},
      {"2700 s later", 2700, true},
      {"2701 s later", 2701, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, {line("MiningRefined", 0, R"("Type":"$painite_name;", "Type_Localised":"Painite")"), collector(0),
             line("LaunchDrone", c.next, R"("Type":"Prospector")")});
    ASSERT_TRUE(s.Mining);
    EXPECT_EQ(s.Mining->Last, after(c.next));
    EXPECT_EQ(s.Mining->Start, c.sameSession ? after(0) : after(c.next));
    EXPECT_EQ(TonsRefined(*s.Mining), c.sameSession ? 1 : 0);
    EXPECT_EQ(s.Mining->launches.size(), c.sameSession ? 1u : 0u);
  }

  State s;
  // An AsteroidCracked line alone opens a session. MiningActive is true at 2699 s after it, but
  // already false at 2700 s, one second sooner than the 2701 s that a new event needs to start a
  // new session.
  feed(s, {line("AsteroidCracked", 0, R"("Body":"ICZ DG-O b6-3 5 A Ring")")});
  EXPECT_TRUE(MiningActive(s, after(2699)));
  EXPECT_FALSE(MiningActive(s, after(2700)));
}

// Repair and hatchbreaker launches open no session, but a prospector launch does. A later Loadout
// neither moves Last nor records a launch.
TEST(Mining, EventsThatLeaveTheSessionAlone) {
  State s;
  feed(s, {line("LaunchDrone", 0, R"("Type":"Repair")"), line("LaunchDrone", 0, R"("Type":"Hatchbreaker")")});
  EXPECT_FALSE(s.Mining);
  feed(s, {line("LaunchDrone", 0, R"("Type":"Prospector")"), loadout("int_dronecontrol_collection_size1_class1", 100)});
  ASSERT_TRUE(s.Mining);
  EXPECT_EQ(s.Mining->Last, after(0));
  EXPECT_TRUE(s.Mining->launches.empty());
}

// Names are reduced to one key: "$Platinum_name;" and "platinum" are both "platinum". The label
// comes from the first sighting, which had no localised name and so used the capitalised key; the
// later "Platin" is ignored. The list is sorted by tons descending, then by label. The 4 tons
// across 3 keys follow from this.
TEST(Mining, RefinedTons) {
  State s;
  feed(s, {line("MiningRefined", 0, R"("Type":"$painite_name;", "Type_Localised":"Painite")"),
           line("MiningRefined", 5, R"("Type":"$Platinum_name;")"),
           line("MiningRefined", 9, R"("Type":"platinum", "Type_Localised":"Platin")"),
           line("MiningRefined", 12, R"("Type":"$bromellite_name;", "Type_Localised":"Bromellite")")});
  ASSERT_TRUE(s.Mining);
  EXPECT_EQ(TonsRefined(*s.Mining), 4);
  std::vector<Refined> list = RefinedList(*s.Mining);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Key, "platinum");
  EXPECT_EQ(list[0].Label, "Platinum");  // the first sighting names it
  EXPECT_EQ(list[0].Tons, 2);
  EXPECT_EQ(list[0].Last, after(9));
  EXPECT_EQ(list[1].Label, "Bromellite");  // equal tons by label
  EXPECT_EQ(list[2].Label, "Painite");
}

// Shares sort in descending order, with equal shares broken by label, so Bauxite comes before
// Samarium at 10.5. Keys are lower-cased. The motherlode's localised name is used when one is
// given. A second prospect replaces the first entirely, including emptying the materials and the
// content level.
TEST(Mining, Prospect) {
  State s;
  feed(s, {line("ProspectedAsteroid", 0,
                R"("Materials":[ { "Name":"Samarium", "Proportion":10.5 }, { "Name":"$painite_name;", "Name_Localised":"Painite", "Proportion":24.25 },)"
                R"( { "Name":"bauxite", "Proportion":10.5 } ], "MotherlodeMaterial":"Alexandrite", "Content":"$AsteroidMaterialContent_High;", "Remaining":82.5)")});
  ASSERT_TRUE(s.Mining && s.Mining->Prospect);
  const Prospect& p = *s.Mining->Prospect;
  ASSERT_EQ(p.Materials.size(), 3u);
  EXPECT_EQ(p.Materials[0].Label, "Painite");
  EXPECT_DOUBLE_EQ(p.Materials[0].Pct, 24.25);
  EXPECT_EQ(p.Materials[1].Label, "Bauxite");  // equal shares by label
  EXPECT_EQ(p.Materials[2].Key, "samarium");
  EXPECT_EQ(p.Content, "HIGH");
  EXPECT_EQ(p.Motherlode, "Alexandrite");
  EXPECT_DOUBLE_EQ(p.Remaining, 82.5);
  EXPECT_EQ(p.At, after(0));

  feed(s, {line("ProspectedAsteroid", 30,
                R"("Materials":[], "MotherlodeMaterial":"$LowTemperatureDiamond_name;", "MotherlodeMaterial_Localised":"Low Temperature Diamonds", "Content":"", "Remaining":100)")});
  EXPECT_EQ(s.Mining->Prospect->Motherlode, "Low Temperature Diamonds");
  EXPECT_TRUE(s.Mining->Prospect->Materials.empty());
  EXPECT_EQ(s.Mining->Prospect->Content, "");
}

// Real lines from one mining session.
TEST(Mining, RealLines) {
  State s;
  // The first sample is a repair launch, so no session is opened.
  feed(s, {sampleLine("LaunchDrone.jsonl", 1)});
  EXPECT_FALSE(s.Mining);  // a repair limpet
  feed(s, {sampleLine("LaunchDrone.jsonl", 2), sampleLine("ProspectedAsteroid.jsonl", 1),
           sampleLine("MiningRefined.jsonl", 1), sampleLine("MiningRefined.jsonl", 2)});
  ASSERT_TRUE(s.Mining && s.Mining->Prospect);
  const Prospect& p = *s.Mining->Prospect;
  ASSERT_EQ(p.Materials.size(), 3u);
  EXPECT_EQ(p.Materials[0].Label, "Indite");
  EXPECT_EQ(p.Materials[1].Label, "Palladium");
  EXPECT_EQ(p.Materials[2].Key, "samarium");
  EXPECT_EQ(p.Content, "LOW");
  EXPECT_EQ(p.Motherlode, "");
  EXPECT_DOUBLE_EQ(p.Remaining, 100);
  std::vector<Refined> list = RefinedList(*s.Mining);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Label, "Palladium");
  EXPECT_EQ(list[0].Tons, 2);
  // The session start is the time of the second LaunchDrone sample, the first mining event.
  EXPECT_EQ(s.Mining->Start, *base::ParseRfc3339("2024-04-08T17:31:38Z"));

  feed(s, {sampleLine("ProspectedAsteroid.jsonl", 2)});
  EXPECT_EQ(s.Mining->Prospect->Content, "MEDIUM");

  // The crack came almost an hour after the last refined ton: a new, empty session.
  feed(s, {sampleLine("AsteroidCracked.jsonl", 1)});
  // The new session starts at the crack, the prospect is cleared and the refined tons are back to
  // 0, because the gap since the last event is over 2700 s.
  EXPECT_EQ(s.Mining->Start, *base::ParseRfc3339("2024-04-08T18:32:42Z"));
  EXPECT_FALSE(s.Mining->Prospect);
  EXPECT_EQ(TonsRefined(*s.Mining), 0);
}

}  // namespace
}  // namespace ostrevane::ed
