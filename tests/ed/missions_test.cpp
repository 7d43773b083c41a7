/*
 * Checks the mission tracker end to end. Journal events enter a State through feed and ApplyLine
 * and build its missions map. Bounties and combat bonds credit kills to massacre missions, and
 * Stacks, stackFor and StackRows group those missions by target faction and order each giver's
 * queue. Other tests cover missionKind and stripTags, the order Missions shows, how missions end
 * through redirects, end events, login lists and cargo depots, and the figures MissionProgress and
 * MissionCargo derive from ApplyCargo. Times are seconds passed through clockAt, so the expiry set
 * by massacre and the now given to the queries share one clock.
 */
#include "ed/missions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "base/format.h"
#include "ed/journal_lines.h"
#include "ed/sample_lines.h"
#include "ed/state.h"
#include "ed/trade.h"

namespace ostrevane::ed {
namespace {

using testing::clockAt;
using testing::feed;


// A massacre mission accepted at second t, expiring a day later.
void massacre(State& s, int64_t t, int64_t id, std::string_view giver, std::string_view target,
              int64_t kills, int64_t reward = 1000000) {
  // Expiry is clockAt(t + 86400) written as RFC 3339, so a mission accepted at 0 expires at 86400,
  // the edge the Expiry test probes. Every mission lands in system Sys, which StackScenario reads
  // back as the stack's System.
  feed(s, t, "MissionAccepted",
       base::Sprintf(R"("MissionID":%d, "Name":"Mission_Massacre", "LocalisedName":"Kill %s", "Faction":"%s", )"
                     R"("TargetFaction":"%s", "KillCount":%d, "Reward":%d, "DestinationSystem":"Sys", "Expiry":"%s")",
                     id, target, giver, target, kills, reward, base::FormatRfc3339(clockAt(t + 86400))));
}

void bounty(State& s, int64_t t, std::string_view faction) {
  // Only VictimFaction varies; callers pass spellings other than the target's to show that
  // crediting ignores case.
  feed(s, t, "Bounty", base::Sprintf(R"("Target":"viper", "TotalReward":100, "VictimFaction":"%s")", faction));
}

// A combat bond in the members of the real ones of a conflict zone.
void bond(State& s, int64_t t, std::string_view faction) {
  // The awarding faction is fixed. BondsCreditKillsAsBountiesDo gets the same kills from bonds as
  // from bounties, so this side of the bond does not pick the missions credited.
  feed(s, t, "FactionKillBond",
       base::Sprintf(R"("Reward":21679, "AwardingFaction":"Djabea Empire Party", "VictimFaction":"%s")", faction));
}

// Uses map at, so an ID that is not present throws std::out_of_range and fails the test. Where a
// removal is expected, the tests check contains instead.
const Mission& mission(const State& s, uint64_t id) { return *s.missions.at(id); }

// Passenger counts decide only some names. Mission_Mining with 4 passengers is PASSENGERS while
// Mission_Mining_Boom with none is MINE, yet Mission_OnFoot_Collect with 2 stays ON FOOT. The
// all-caps permit name still gives PERMIT, and unknown or empty names fall back to MISSION.
TEST(Missions, Kind) {
  struct Case {
    const char* name;
    int64_t passengers;
    const char* kind;
  } cases[] = {
      {"Mission_OnFoot_Massacre", 0, "KILL"},        {"Mission_OnFoot_Collect", 2, "ON FOOT"},
      {"Mission_Assassinate_Legal", 0, "ASSASSINATE"}, {"Mission_Disable_BLOPS", 0, "DISABLE"},
      {"Mission_Mining", 4, "PASSENGERS"},           {"Mission_Sightseeing_Celebrity", 0, "PASSENGERS"},
      {"Mission_Mining_Boom", 0, "MINE"},           {"Mission_Collect_Industrial", 0, "SOURCE"},
      {"Mission_Delivery_Boom", 0, "DELIVER"},      {"Mission_Courier_Elections", 0, "COURIER"},
      {"Mission_AltruismCredits", 0, "DONATE"},     {"Mission_Donation", 0, "DONATE"},
      {"Mission_Rescue_Planet", 0, "SALVAGE"},      {"Mission_Scan", 0, "SCAN"},
      {"MISSION_genericPermit1", 0, "PERMIT"},      {"Mission_Something", 0, "MISSION"},
      {"", 0, "MISSION"},
  };
  for (const Case& c : cases) {
    // Tags each failure with its case, since all cases share one test.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(missionKind(c.name, c.passengers), c.kind);
  }
}

// Paired tags vanish and the outer spaces are trimmed. A lone closing bracket is dropped but the
// spaces beside it stay, giving two spaces in a  b. An unclosed opening bracket cuts the rest of
// the text before trimming, so cut <here becomes cut.
TEST(Missions, StripTags) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  <b>Kill</b> pirates  ", "Kill pirates"}, {"a > b", "a  b"}, {"cut <here", "cut"},
      {"<i><b>x</b></i>", "x"}, {"plain", "plain"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(stripTags(c.in), c.out);
  }
}

TEST(Missions, AcceptedSamples) {
  State s;
  // Every sample line must apply, and the file's accepts leave six distinct missions.
  for (const std::string& line : sampleLines("MissionAccepted.jsonl")) ASSERT_TRUE(ApplyLine(s, line));
  ASSERT_EQ(s.missions.size(), 6u);
  const Mission& donate = mission(s, 916507835);
  EXPECT_EQ(donate.Kind, "DONATE");
  EXPECT_EQ(donate.Donation, 1000000);
  const Mission& wing = mission(s, 1020170638);
  EXPECT_EQ(wing.Kind, "KILL");
  EXPECT_TRUE(wing.Massacre);
  EXPECT_FALSE(wing.Thargoid);
  EXPECT_TRUE(wing.Wing);
  EXPECT_EQ(wing.Target, "Herfjoturr Posse");
  EXPECT_EQ(wing.TargetType, "Pirates");
  EXPECT_EQ(wing.Giver, "Sirius Corporation");
  EXPECT_EQ(wing.Need, 30);
  EXPECT_EQ(wing.Reward, 14429306);
  EXPECT_EQ(wing.Station, "Rodgers Prospect");
  const Mission& onFoot = mission(s, 924536988);
  EXPECT_EQ(onFoot.Kind, "ON FOOT");
  EXPECT_EQ(onFoot.Target, "Ward Dixon");
  EXPECT_EQ(onFoot.Station, "Mitchell Resort");
  EXPECT_EQ(onFoot.Commodity, "personaldocuments");
  EXPECT_EQ(onFoot.Count, 1);
  // An old-style accept: its Expiry must survive the trip to a time and back to the same RFC 3339
  // text.
  const Mission& old = mission(s, 228681523);
  EXPECT_EQ(old.Kind, "DELIVER");
  EXPECT_EQ(old.Title, "Boom time delivery of 6 units of Biowaste");
  EXPECT_EQ(old.Commodity, "biowaste");
  EXPECT_FALSE(old.Wing);
  EXPECT_EQ(base::FormatRfc3339(old.Expiry), "2017-10-18T01:45:04Z");
}

TEST(Missions, AcceptedRules) {
  State s;
  // A Thargoid target faction sets Thargoid and takes Target from TargetType_Localised instead.
  // The title loses its tags and trailing space.
  feed(s, 0, "MissionAccepted",
       R"("MissionID":1, "Name":"Mission_TW_Massacre_Scout", "LocalisedName":"<b>Kill</b> Thargoids ", "TargetType_Localised":"Scouts", "TargetFaction":"$faction_Thargoid;", "KillCount":12)");
  // KillCount 0 keeps the KILL kind but not the Massacre flag, which is why the later bounty
  // neither credits it nor forms a Reds stack.
  feed(s, 1, "MissionAccepted", R"("MissionID":2, "Name":"Mission_Massacre", "TargetFaction":"Reds", "KillCount":0)");
  // PassengerCount wins over Count, so Count reads back 4, not 9.
  feed(s, 2, "MissionAccepted", R"("MissionID":3, "Name":"Mission_Sightseeing", "PassengerCount":4, "Count":9, "Target":"Bob")");
  const Mission& tw = mission(s, 1);
  EXPECT_TRUE(tw.Thargoid);
  EXPECT_EQ(tw.Target, "Scouts");
  EXPECT_EQ(tw.Title, "Kill Thargoids");
  const Mission& noKills = mission(s, 2);
  EXPECT_EQ(noKills.Kind, "KILL");
  EXPECT_FALSE(noKills.Massacre);
  EXPECT_EQ(mission(s, 3).Count, 4);
  EXPECT_EQ(mission(s, 3).Target, "Bob");
  bounty(s, 3, "Reds");
  EXPECT_EQ(mission(s, 2).Kills, 0);  // not a massacre mission: no kills, no stack
  EXPECT_FALSE(stackFor(s, "Reds", clockAt(3)));

  // Donation arrives as text. Plain digits with an optional plus sign, wrapped in spaces or
  // quotes, parse. Grouping commas, trailing junk, hex, exponents, the empty string and values
  // past the int64 range all give 0.
  struct Donation {
    const char* text;
    int64_t credits;
  } donations[] = {
      {"575000", 575000}, {" \"42\" ", 42}, {"+7", 7}, {"1,000", 0}, {"abc", 0},
      {"", 0}, {"12x", 0}, {"99999999999999999999", 0}, {"0x10", 0}, {"1e6", 0},
  };
  for (const Donation& d : donations) {
    SCOPED_TRACE(d.text);
    std::string text = d.text;
    std::string escaped;
    // Escapes each double quote with a backslash so the case text can sit inside a JSON string;
    // the quoted 42 case needs it.
    for (char c : text) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    // Reusing MissionID 9 for every case replaces the earlier accept, so each check reads only the
    // newest Donation.
    feed(s, 4, "MissionAccepted", R"("MissionID":9, "Name":"Mission_AltruismCredits", "Donation":")" + escaped + "\"");
    EXPECT_EQ(mission(s, 9).Donation, d.credits);
  }
}

// Two givers against one faction: A at 10:00 and 10:05, B once. Each kill serves one
// mission per giver, and always the ones that StackRows shows first in their queue.
TEST(Missions, StackScenario) {
  // Missions 11 and 12 form A's queue, 11 accepted at 0 ahead of 12 at 300. Mission 13 is B's only
  // one, and 14 targets Others, so Pirates kills never reach it.
  State s;
  massacre(s, 0, 11, "A", "Pirates", 3, 3000000);
  massacre(s, 300, 12, "A", "Pirates", 2, 2000000);
  massacre(s, 60, 13, "B", "Pirates", 4, 4000000);
  massacre(s, 90, 14, "C", "Others", 1, 500000);
  // One bounty: the queue heads 11 and 13 each gain a kill, while 12 waits behind 11.
  bounty(s, 400, "Pirates");
  EXPECT_EQ(mission(s, 11).Kills, 1);
  EXPECT_EQ(mission(s, 12).Kills, 0);
  EXPECT_EQ(mission(s, 13).Kills, 1);
  EXPECT_EQ(mission(s, 14).Kills, 0);

  std::vector<Stack> stacks = Stacks(s, clockAt(400));
  ASSERT_EQ(stacks.size(), 2u);
  const Stack& st = stacks[0];
  EXPECT_EQ(st.Target, "Pirates");
  EXPECT_EQ(st.Missions, 3);
  // Reward sums every mission in the stack: 3,000,000 + 2,000,000 + 4,000,000.
  EXPECT_EQ(st.Reward, 9000000);
  EXPECT_EQ(st.Need, 5);       // A asks 3 + 2
  EXPECT_EQ(st.Remaining, 4);  // A owes 4, B 3
  EXPECT_EQ(st.System, "Sys");
  // Soonest is the earliest expiry, mission 11's: accepted at 0, plus a day.
  EXPECT_EQ(st.Soonest, clockAt(86400));
  ASSERT_EQ(st.Givers.size(), 2u);
  EXPECT_EQ(st.Givers[0].Faction, "A");
  EXPECT_EQ(st.Givers[0].Missions, 2);
  // Others, worth 500,000 against 9,000,000, comes second.
  EXPECT_EQ(stacks[1].Target, "Others");

  std::vector<MassacreRow> rows = StackRows(s, clockAt(400), st);
  // Rows list A's queue, then B's. Queued counts the missions ahead in the same giver's queue, so
  // 12 sits one behind 11.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].M->ID, 11);
  EXPECT_EQ(rows[0].Queued, 0);
  EXPECT_EQ(rows[1].M->ID, 12);
  EXPECT_EQ(rows[1].Queued, 1);
  EXPECT_EQ(rows[2].M->ID, 13);
  EXPECT_EQ(rows[2].Queued, 0);

  // Ten more kills exceed the 7 still owed (A 2 + 2, B 3), so the last ones must change nothing.
  // Before each bounty the rows snapshot every mission's kills and mark each queue head still
  // short of its Need; afterwards exactly those have gained one kill.
  for (int kill = 0; kill < 10; ++kill) {
    SCOPED_TRACE(kill);
    std::optional<Stack> now = stackFor(s, "Pirates", clockAt(500 + kill));
    ASSERT_TRUE(now);
    std::map<int64_t, int64_t> before;
    std::set<int64_t> served;
    for (const MassacreRow& r : StackRows(s, clockAt(500 + kill), *now)) {
      before[r.M->ID] = r.M->Kills;
      if (r.Queued == 0 && r.M->Kills < r.M->Need) served.insert(r.M->ID);
    }
    bounty(s, 500 + kill, "pirates");  // crediting ignores case
    for (const auto& [id, kills] : before) {
      EXPECT_EQ(mission(s, id).Kills, kills + (served.contains(id) ? 1 : 0)) << id;
    }
  }
  // Every mission ends at its Need, and the Pirates stack owes nothing.
  EXPECT_EQ(mission(s, 11).Kills, 3);
  EXPECT_EQ(mission(s, 12).Kills, 2);
  EXPECT_EQ(mission(s, 13).Kills, 4);
  EXPECT_EQ(stackFor(s, "Pirates", clockAt(600))->Remaining, 0);
}

// A war's massacre missions are filled in conflict zones, where each kill is a combat bond:
// a bond credits the missions a bounty against the same faction would, and a mixed run of
// both serves them in the same order.
TEST(Missions, BondsCreditKillsAsBountiesDo) {
  using credit = void (*)(State&, int64_t, std::string_view);
  // odd credits the kills at odd t and even those at even t. Because t starts at 10 and is
  // incremented first, the first kill uses odd.
  struct Case {
    const char* name;
    credit odd, even;  // the kills in turn
  } cases[] = {{"bounties", bounty, bounty}, {"bonds", bond, bond}, {"bond, then bounty", bond, bounty}};
  // Four of these name Heru Initiative in some casing, and one names Djabea Empire Party; the
  // remaining three credit nothing.
  const char* victims[] = {"Heru Initiative", "heru initiative", "Djabea Empire Party", "Heru Initiative",
                           "Others", "", "Heru Initiative", "$faction_Thargoid;"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    // Djabea Empire Party gives missions 1 and 2 against Heru, Djabea Liberals gives mission 3,
    // and Heru gives mission 4 against Djabea Empire Party.
    massacre(s, 0, 1, "Djabea Empire Party", "Heru Initiative", 2);
    massacre(s, 1, 2, "Djabea Empire Party", "Heru Initiative", 3);
    massacre(s, 2, 3, "Djabea Liberals", "Heru Initiative", 4);
    massacre(s, 3, 4, "Heru Initiative", "Djabea Empire Party", 1);
    feed(s, 4, "MissionAccepted", R"("MissionID":5, "Name":"Mission_TW_Massacre", "TargetType_Localised":"$faction_Thargoid;", "KillCount":3)");
    int64_t t = 10;
    for (const char* victim : victims) {
      ++t;
      (t % 2 == 1 ? c.odd : c.even)(s, t, victim);
    }
    // Trace: the four Heru kills fill mission 1's 2, then put 2 on mission 2, while the other
    // giver's mission 3 takes all four. The single Djabea Empire Party kill fills mission 4.
    EXPECT_EQ(mission(s, 1).Kills, 2);
    EXPECT_EQ(mission(s, 2).Kills, 2);
    EXPECT_EQ(mission(s, 3).Kills, 4);
    EXPECT_EQ(mission(s, 4).Kills, 1);
    EXPECT_EQ(mission(s, 5).Kills, 0) << "the game counts a Thargoid massacre itself";
    // Heru's stack still owes the one kill mission 2 lacks.
    EXPECT_EQ(stackFor(s, "Heru Initiative", clockAt(t))->Remaining, 1);
  }
}

TEST(Missions, StacksGroupByExactSpelling) {
  // Crediting ignores case, so one bounty on pirates gives both Pirates and PIRATES a kill.
  // Stacks, however, group by exact spelling and form three.
  State s;
  massacre(s, 0, 1, "A", "Pirates", 5, 100);
  massacre(s, 1, 2, "B", "PIRATES", 5, 100);
  massacre(s, 2, 3, "C", "Blue", 5, 100);
  bounty(s, 3, "pirates");
  EXPECT_EQ(mission(s, 1).Kills, 1);
  EXPECT_EQ(mission(s, 2).Kills, 1);
  std::vector<Stack> stacks = Stacks(s, clockAt(3));
  ASSERT_EQ(stacks.size(), 3u);
  // Equal rewards: by target, byte order, on every call.
  EXPECT_EQ(stacks[0].Target, "Blue");
  // Uppercase sorts before lowercase in byte order, so PIRATES precedes Pirates.
  EXPECT_EQ(stacks[1].Target, "PIRATES");
  EXPECT_EQ(stacks[2].Target, "Pirates");
  // The Pirates stack holds only mission 1; mission 2 sits in PIRATES.
  EXPECT_EQ(stacks[2].Missions, 1);
}

TEST(Missions, GiversOfEqualDebtByName) {
  // Givers sort by kills owed, most first, so Mid with 7 leads. Alpha and Zeta both owe 5 and fall
  // back to name order.
  State s;
  massacre(s, 0, 1, "Zeta", "P", 5);
  massacre(s, 1, 2, "Alpha", "P", 5);
  massacre(s, 2, 3, "Mid", "P", 7);
  std::optional<Stack> st = stackFor(s, "P", clockAt(3));
  ASSERT_TRUE(st);
  ASSERT_EQ(st->Givers.size(), 3u);
  EXPECT_EQ(st->Givers[0].Faction, "Mid");
  EXPECT_EQ(st->Givers[1].Faction, "Alpha");
  EXPECT_EQ(st->Givers[2].Faction, "Zeta");
  std::vector<MassacreRow> rows = StackRows(s, clockAt(3), *st);
  ASSERT_EQ(rows.size(), 3u);
  // Rows follow giver order, so Mid's mission 3 comes before Alpha's mission 2.
  EXPECT_EQ(rows[0].M->ID, 3);
  EXPECT_EQ(rows[1].M->ID, 2);
}

TEST(Missions, Redirection) {
  State s;
  massacre(s, 0, 1, "A", "P", 20);
  massacre(s, 0, 2, "A", "Q", 20);
  feed(s, 0, "MissionAccepted", R"("MissionID":3, "Name":"Mission_TW_Massacre", "TargetType_Localised":"Scouts", "KillCount":10)");
  // Twelve bounties on P credit only mission 1, since mission 2 targets Q and Thargoid mission 3
  // takes no bounty kills.
  for (int i = 0; i < 12; ++i) bounty(s, i + 1, "P");
  const char* redirect = R"("MissionID":%d, "NewDestinationStation":"Home", "NewDestinationSystem":"Sol")";
  feed(s, 20, "MissionRedirected", base::Sprintf(redirect, 1));
  feed(s, 20, "MissionRedirected", base::Sprintf(redirect, 3));
  feed(s, 20, "MissionRedirected", base::Sprintf(redirect, 99));  // unknown: nothing
  // The redirect marks mission 1 Done and fills Kills to its Need of 20. The 20 - 12 = 8 kills it
  // never saw are recorded as Assisted.
  EXPECT_TRUE(mission(s, 1).Done);
  EXPECT_EQ(mission(s, 1).Kills, 20);
  EXPECT_EQ(mission(s, 1).Assisted, 8);
  EXPECT_EQ(mission(s, 1).ReturnTo, "Home");
  EXPECT_EQ(mission(s, 1).ReturnSys, "Sol");
  // The Thargoid mission also fills to its KillCount of 10.
  EXPECT_EQ(mission(s, 3).Kills, 10);
  EXPECT_EQ(mission(s, 3).Assisted, 0);  // Thargoid kills are never counted here
  // A second redirection of a done mission changes nothing.
  feed(s, 21, "MissionRedirected", R"("MissionID":1, "NewDestinationStation":"Else")");
  EXPECT_EQ(mission(s, 1).ReturnTo, "Home");
  EXPECT_EQ(mission(s, 2).Kills, 0);
  // The redirect for ID 99 added no mission.
  EXPECT_EQ(s.missions.size(), 3u);
}

TEST(Missions, Expiry) {
  State s;
  massacre(s, 0, 1, "A", "P", 5);  // expires at 86400
  // Mission 2 expires at 86410 and 3 at 86420, but its redirect makes 3 done.
  massacre(s, 10, 2, "A", "P", 5);
  massacre(s, 20, 3, "B", "P", 5);
  feed(s, 30, "MissionRedirected", R"("MissionID":3)");
  base::Time past = clockAt(86401);  // mission 1 expired a second ago; 3 is done
  // Expired mission 1 is hidden, and done mission 3 is listed ahead of mission 2.
  std::vector<const Mission*> shown = Missions(s, past);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->ID, 3);
  EXPECT_EQ(shown[1]->ID, 2);
  EXPECT_EQ(Missions(s, clockAt(86400)).size(), 3u);  // at its expiry it still shows
  std::optional<Stack> st = stackFor(s, "P", past);
  ASSERT_TRUE(st);
  // Missions counts 2 and 3, of which 3 is done; expired mission 1 is left out.
  EXPECT_EQ(st->Missions, 2);
  EXPECT_EQ(st->Done, 1);
  std::vector<MassacreRow> rows = StackRows(s, past, *st);
  ASSERT_EQ(rows.size(), 2u);
  // With 1 expired, mission 2 heads A's queue; the other row is B's done mission 3.
  EXPECT_EQ(rows[0].M->ID, 2);
  EXPECT_EQ(rows[0].Queued, 0);
  // An expired mission takes no kill: its giver's next one does, as the rows show.
  bounty(s, 86401, "P");
  EXPECT_EQ(mission(s, 1).Kills, 0);
  EXPECT_EQ(mission(s, 2).Kills, 1);
  // Mission 4 expires at 86500, well before the 200000 checked next.
  massacre(s, 100, 4, "C", "R", 5);
  EXPECT_EQ(Stacks(s, clockAt(200000)).size(), 1u);  // "R" expired, "P" holds a done one
}

// A massacre mission listed as complete at game start owes no more kills.
TEST(Missions, ListAtGameStart) {
  State s;
  massacre(s, 0, 1, "A", "P", 10);
  massacre(s, 0, 2, "B", "P", 10);
  massacre(s, 0, 3, "C", "P", 10);
  feed(s, 0, "MissionAccepted", R"("MissionID":4, "Name":"Mission_Collect", "Commodity":"gold", "Count":5)");
  // The bounty gives missions 1, 2 and 3 one kill each, as each heads its own giver's queue.
  bounty(s, 1, "P");
  // The list removes failed mission 3, marks completed mission 1 Done, leaves the active ones open
  // and ignores completed ID 77, which was never accepted.
  feed(s, 2, "Missions", R"("Active":[ { "MissionID":2 }, { "MissionID":4 } ], "Failed":[ { "MissionID":3 } ], "Complete":[ { "MissionID":1 }, { "MissionID":77 } ])");
  ASSERT_EQ(s.missions.size(), 3u);
  EXPECT_FALSE(s.missions.contains(3));
  EXPECT_TRUE(mission(s, 1).Done);
  // Done fills Kills to the Need of 10.
  EXPECT_EQ(mission(s, 1).Kills, 10);
  EXPECT_FALSE(mission(s, 2).Done);
  EXPECT_FALSE(mission(s, 4).Done);
  std::optional<Stack> st = stackFor(s, "P", clockAt(2));
  ASSERT_TRUE(st);
  ASSERT_EQ(st->Givers.size(), 2u);
  // B owes 9 and done A owes 0, so B leads and sets Remaining.
  EXPECT_EQ(st->Givers[0].Faction, "B");
  EXPECT_EQ(st->Givers[1].Faction, "A");
  EXPECT_EQ(st->Givers[1].Need - st->Givers[1].Kills, 0);
  EXPECT_EQ(st->Remaining, 9);
  // The sample Missions list keeps none of the missions above.
  for (const std::string& line : sampleLines("Missions.jsonl")) ASSERT_TRUE(ApplyLine(s, line));
  EXPECT_TRUE(s.missions.empty());
}

TEST(Missions, EndsAndDepots) {
  State s;
  for (int id = 1; id <= 4; ++id) {
    feed(s, 0, "MissionAccepted", base::Sprintf(R"("MissionID":%d, "Name":"Mission_Delivery", "Commodity":"gold", "Count":9)", id));
  }
  // Completed, abandoned and failed missions are removed. The failure for ID 66 changes nothing,
  // leaving only mission 4.
  feed(s, 1, "MissionCompleted", R"("MissionID":1)");
  feed(s, 1, "MissionAbandoned", R"("MissionID":2)");
  feed(s, 1, "MissionFailed", R"("MissionID":3)");
  feed(s, 1, "MissionFailed", R"("MissionID":66)");
  ASSERT_EQ(s.missions.size(), 1u);
  // MissionProgress reports ItemsDelivered, 4, and the mission stays open until the delivered
  // count reaches the total.
  feed(s, 2, "CargoDepot", R"("MissionID":4, "ItemsDelivered":4, "TotalItemsToDeliver":9, "Progress":0.5)");
  EXPECT_FALSE(mission(s, 4).Done);
  EXPECT_EQ(MissionProgress(s, mission(s, 4)).Done, 4);
  feed(s, 3, "CargoDepot", R"("MissionID":4, "ItemsDelivered":9, "TotalItemsToDeliver":9)");
  EXPECT_TRUE(mission(s, 4).Done);
  // A depot for mission 5, which was never accepted, adds no mission.
  feed(s, 4, "CargoDepot", R"("MissionID":5, "ItemsDelivered":0, "TotalItemsToDeliver":0)");
  EXPECT_EQ(s.missions.size(), 1u);
  for (const std::string& line : sampleLines("CargoDepot.jsonl")) ASSERT_TRUE(ApplyLine(s, line));
}

TEST(Missions, OrderToShow) {
  State s;
  // An empty expiry omits the Expiry member, so missions 1, 5 and 7 have none.
  auto accept = [&](int64_t id, std::string_view expiry) {
    std::string members = base::Sprintf(R"("MissionID":%d, "Name":"Mission_Courier")", id);
    if (!expiry.empty()) members += base::Sprintf(R"(, "Expiry":"%s")", expiry);
    feed(s, 0, "MissionAccepted", members);
  };
  accept(5, "");
  accept(4, "2024-05-03T00:00:00Z");
  accept(3, "2024-05-02T00:00:00Z");
  accept(2, "2024-05-03T00:00:00Z");
  accept(1, "");
  accept(6, "2024-05-09T00:00:00Z");
  // The list marks 6 complete and keeps 1 to 5 active; 7 is accepted afterwards.
  feed(s, 1, "Missions", R"("Active":[ {"MissionID":1}, {"MissionID":2}, {"MissionID":3}, {"MissionID":4}, {"MissionID":5} ], "Complete":[ {"MissionID":6} ])");
  accept(7, "");
  std::vector<int64_t> order;
  for (const Mission* m : Missions(s, clockAt(0))) order.push_back(m->ID);
  // Completed 6 leads despite the latest expiry. Then come the dated missions, soonest first: 3,
  // then 2 and 4 sharing a date. The undated 1, 5 and 7 come last.
  EXPECT_EQ(order, (std::vector<int64_t>{6, 3, 2, 4, 1, 5, 7}));
}

TEST(Missions, ProgressAndCargo) {
  State s;
  massacre(s, 0, 1, "A", "P", 6);
  feed(s, 0, "MissionAccepted", R"("MissionID":2, "Name":"Mission_TW_Massacre", "KillCount":3)");
  // The commodity is a localisation key, yet it still matches hold items named gold.
  feed(s, 0, "MissionAccepted", R"("MissionID":3, "Name":"Mission_Collect", "Commodity":"$Gold_Name;", "Count":10)");
  feed(s, 0, "MissionAccepted", R"("MissionID":4, "Name":"Mission_Mining", "Commodity":"silver", "Count":2)");
  feed(s, 0, "MissionAccepted", R"("MissionID":5, "Name":"Mission_Courier")");
  feed(s, 0, "MissionAccepted", R"("MissionID":6, "Name":"Mission_Collect", "Count":3)");
  bounty(s, 1, "P");
  // Gold sits in the hold three ways: 4 clean, 3 stolen and 2 tagged for mission 3. There are also
  // 6 tea tagged for mission 3 and 5 silver.
  ASSERT_TRUE(ApplyCargo(s, R"({ "Inventory":[
      { "Name":"gold", "Count":4, "Stolen":0 }, { "Name":"gold", "Count":3, "Stolen":1 },
      { "Name":"gold", "Count":2, "Stolen":0, "MissionID":3 }, { "Name":"silver", "Count":5, "Stolen":0 },
      { "Name":"tea", "Count":6, "Stolen":0, "MissionID":3 } ] })"));
  struct Case {
    int64_t id;
    int64_t done, of;
    const char* unit;
    bool ok;
  } cases[] = {
      {1, 1, 6, "KILLS", true},     {2, 0, 0, "", false},  {3, 4, 10, "T IN HOLD", true},
      {4, 2, 2, "T IN HOLD", true}, {5, 0, 0, "", false},  {6, 0, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Mission 3 counts only the 4 clean, untagged gold toward 10, and mission 4's 5 silver are
    // capped at its Count of 2. The Thargoid, courier and commodity-less missions report no
    // progress.
    MissionTally p = MissionProgress(s, mission(s, c.id));
    EXPECT_EQ(p.Done, c.done);
    EXPECT_EQ(p.Of, c.of);
    EXPECT_EQ(p.Unit, c.unit);
    EXPECT_EQ(p.Ok, c.ok);
  }
  // MissionCargo sums the items tagged with the mission's ID whatever their name: 2 gold plus 6
  // tea.
  EXPECT_EQ(MissionCargo(s, mission(s, 3)), 8);
  // Mission 4 has no tagged items, though silver sits in the hold.
  EXPECT_EQ(MissionCargo(s, mission(s, 4)), 0);
}

TEST(Missions, SampleLifecycle) {
  State s;
  // The sample files apply in the order accept, redirect, complete, abandon, fail, and every line
  // must apply.
  for (const char* file : {"MissionAccepted.jsonl", "MissionRedirected.jsonl", "MissionCompleted.jsonl",
                           "MissionAbandoned.jsonl", "MissionFailed.jsonl"}) {
    SCOPED_TRACE(file);
    for (const std::string& line : sampleLines(file)) ASSERT_TRUE(ApplyLine(s, line));
  }
  EXPECT_EQ(s.missions.size(), 6u);  // the samples name other missions than those accepted
}

TEST(Missions, StackFiguresHoldAtTheIntegerRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* name;
    int64_t kills1, kills2, reward1, reward2;  // two missions of one giver
    int64_t need, remaining, reward;
  } cases[] = {
      {"kills asked past the top", kMax, kMax, 1, 1, kMax, kMax - 1, 2},
      {"rewards past the top", 2, 3, kMax, kMax, 5, 4, kMax},
      {"rewards past the bottom", 2, 3, kMin, kMin, 5, 4, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    // Giver A's two missions sum into Need and Reward. Sums that pass the int64 range stop at its
    // ends instead of wrapping.
    massacre(s, 0, 1, "A", "P", c.kills1, c.reward1);
    massacre(s, 1, 2, "A", "P", c.kills2, c.reward2);
    // The bounty credits mission 1, so Remaining is the clamped Need less one: kMax - 1 in the
    // first case, 5 - 1 = 4 in the others.
    bounty(s, 2, "P");
    std::optional<Stack> st = stackFor(s, "P", clockAt(3));
    ASSERT_TRUE(st);
    EXPECT_EQ(st->Need, c.need);
    EXPECT_EQ(st->Remaining, c.remaining);
    EXPECT_EQ(st->Reward, c.reward);
    ASSERT_EQ(st->Givers.size(), 1u);
    EXPECT_EQ(st->Givers[0].Reward, c.reward);
  }
}

TEST(Missions, CargoTonsHoldAtTheIntegerRange) {
  State s;
  feed(s, 0, "MissionAccepted", R"("MissionID":3, "Name":"Mission_Collect", "Commodity":"gold", "Count":10)");
  ASSERT_TRUE(ApplyCargo(s, R"({ "Inventory":[
      { "Name":"gold", "Count":9223372036854775807, "Stolen":0 }, { "Name":"gold", "Count":9223372036854775807, "Stolen":0 },
      { "Name":"tea", "Count":9223372036854775807, "Stolen":0, "MissionID":3 },
      { "Name":"tea", "Count":9223372036854775807, "Stolen":0, "MissionID":3 } ] })"));
  // The two gold stacks sum past the int64 range, yet progress stops at the mission's Count of 10.
  EXPECT_EQ(MissionProgress(s, mission(s, 3)).Done, 10);
  // Two tagged tea stacks at the int64 maximum clamp at that maximum.
  EXPECT_EQ(MissionCargo(s, mission(s, 3)), std::numeric_limits<int64_t>::max());
}

// At login the game lists colonisation missions under the largest unsigned 64-bit id;
// such a list must still be reconciled, and that mission is kept like any other.
TEST(Missions, ListWithTheLargestUnsignedID) {
  constexpr uint64_t kColonisation = 18446744073709551615u;
  State s;
  feed(s, 0, "MissionAccepted", R"("MissionID":925254364, "Name":"Mission_OnFoot_Salvage_MB_name")");
  feed(s, 0, "MissionAccepted", R"("MissionID":925254464, "Name":"Mission_OnFoot_RebootRestore_MB_name")");
  feed(s, 0, "MissionAccepted", R"("MissionID":925200000, "Name":"Mission_Courier_name")");  // stale
  feed(s, 0, "MissionAccepted", R"("MissionID":18446744073709551615, "Name":"Mission_Delivery_name")");
  // The largest unsigned ID is stored as its own key beside three ordinary ones.
  ASSERT_EQ(s.missions.size(), 4u);
  std::string line =
      R"({ "timestamp":"2024-05-01T10:05:00Z", "event":"Missions", "Active":[ { "MissionID":925254364, )"
      R"("Name":"Mission_OnFoot_Salvage_MB_name", "PassengerMission":false, "Expires":17611 }, )"
      R"({ "MissionID":18446744073709551615, "Name":"Mission_Delivery_name", "PassengerMission":false, )"
      R"("Expires":0 } ], "Failed":[  ], "Complete":[ { "MissionID":925254464, )"
      R"("Name":"Mission_OnFoot_RebootRestore_MB_name", "PassengerMission":false, "Expires":0 } ] })";
  // The list drops 925200000, which it never names, marks 925254464 complete and keeps the two
  // active ones open.
  ASSERT_TRUE(ApplyLine(s, line));
  EXPECT_EQ(s.missions.size(), 3u);
  EXPECT_FALSE(s.missions.contains(925200000u));
  EXPECT_TRUE(mission(s, 925254464).Done);
  EXPECT_FALSE(mission(s, 925254364).Done);
  ASSERT_TRUE(s.missions.contains(kColonisation));
  EXPECT_FALSE(s.missions.at(kColonisation)->Done);

  // A cargo item tagged with that ID is marked as mission cargo and counts toward that mission.
  ASSERT_TRUE(ApplyCargo(s, R"({ "Inventory":[ { "Name":"steel", "Count":7, "Stolen":0, "MissionID":18446744073709551615 } ] })"));
  ASSERT_EQ(s.Cargo.size(), 1u);
  EXPECT_TRUE(s.Cargo[0].Mission);
  EXPECT_EQ(MissionCargo(s, *s.missions.at(kColonisation)), 7);

  // Completion removes it like any other ID.
  feed(s, 10, "MissionCompleted", R"("MissionID":18446744073709551615)");
  EXPECT_FALSE(s.missions.contains(kColonisation));
}

}  // namespace
}  // namespace ostrevane::ed
