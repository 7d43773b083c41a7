/*
 * Checks the combat tracking that `State` builds from journal events. "ShipTargeted" fills
 * `State::Target` and a map of sightings. "Bounty", "FactionKillBond" and "PVPKill" append `Kill`
 * entries to `Combat.Log` and raise the unclaimed counters, which "RedeemVoucher" and "Died" lower
 * again. "Rank", "Progress" and "Promotion" record checkpoints that `EstimateCombat` turns into a
 * rate, a gain and a count of kills to the next rank. Events go in through `feed` with a
 * timestamp, so the order of calls and the gaps between them decide which target or rank a later
 * kill inherits.
 */
#include "ed/combat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "base/files.h"
#include "base/format.h"
#include "ed/journals.h"
#include "ed/journal_lines.h"
#include "ed/sample_lines.h"
#include "ed/state.h"
#include "test_support/concat.h"

namespace ostrevane::ed {
namespace {

using testing::clockAt;
using testing::feed;


// Puts `"TargetLocked":true` first, so the caller passes only the remaining members, without a
// leading comma.
void targetShip(State& s, int64_t t, std::string_view members) {
  feed(s, t, "ShipTargeted", std::string(R"("TargetLocked":true, )") + std::string(members));
}

// The steps run in order on one `State`, so each row's expectations build on the rows before it.
// Keeping the same ship and pilot keeps the rank and scan values. A different pilot or ship starts
// again with rank -1, hull 0 and an empty legal status.
TEST(Combat, Targeting) {
  State s;
  struct Step {
    const char* name;
    std::string members;  // empty: unlock
    const char* ship;     // nullptr: no target afterwards
    const char* pilot;
    // -1 means the rank is unknown, either because no rank was given or because the rank name was
    // not recognised.
    int64_t rank;
    int64_t stage;
    // Stays 0 until a stage-3 scan copies the hull figure.
    double hull;
    const char* legal;
  } steps[] = {
      {"fresh lock, low stage", R"("Ship":"type6", "ScanStage":0)", "Type-6 Transporter", "", -1, 0, 0, ""},
      {"same ship, pilot and rank",
       R"("Ship":"type6", "Ship_Localised":"Type-6 Transporter", "ScanStage":1, "PilotName_Localised":"Robert", "PilotRank":"novice")",
       "Type-6 Transporter", "Robert", 2, 1, 0, ""},
      {"stage 3 copies the scan",
       R"("Ship":"type6", "ScanStage":3, "PilotName_Localised":"Robert", "ShieldHealth":40.5, "HullHealth":88.0, "LegalStatus":"Wanted", "Bounty":81536, "Faction":"LTT Industry")",
       "Type-6 Transporter", "Robert", 2, 3, 88, "Wanted"},
      {"empty pilot keeps the target", R"("Ship":"TYPE6", "Ship_Localised":"type-6 transporter", "ScanStage":2, "HullHealth":5.0)",
       "type-6 transporter", "Robert", 2, 2, 88, "Wanted"},
      {"another pilot starts afresh", R"("Ship":"type6", "ScanStage":1, "PilotName_Localised":"Anna")",
       "Type-6 Transporter", "Anna", -1, 1, 0, ""},
      {"unknown rank name", R"("Ship":"type6", "ScanStage":1, "PilotRank":"Legend")", "Type-6 Transporter", "Anna", -1, 1, 0, ""},
      {"another ship starts afresh", R"("Ship":"krait_light", "ScanStage":3, "PilotName_Localised":"Anna", "PilotRank":"Elite", "HullHealth":60.0, "LegalStatus":"Clean")",
       "Krait Phantom", "Anna", 8, 3, 60, "Clean"},
      {"unlock", "", nullptr, "", 0, 0, 0, ""},
  };
  // Each step comes 10 s after the previous one. In the fourth row, "TYPE6" still matches the kept
  // target in any case, and its localised name is shown as written. Its `HullHealth` of 5 is
  // ignored at stage 2, so the hull stays at 88 from the stage-3 row.
  int64_t t = 0;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    t += 10;
    // Empty members stand for an unlock, which must clear `Target` completely.
    if (st.members.empty()) {
      feed(s, t, "ShipTargeted", R"("TargetLocked":false)");
    } else {
      targetShip(s, t, st.members);
    }
    if (st.ship == nullptr) {
      EXPECT_EQ(s.Target, nullptr);
      continue;
    }
    // ASSERT ends this step here, so the checks below never dereference a null target.
    ASSERT_NE(s.Target, nullptr);
    EXPECT_EQ(s.Target->At, clockAt(t));
    EXPECT_EQ(s.Target->Ship, st.ship);
    EXPECT_EQ(s.Target->Pilot, st.pilot);
    EXPECT_EQ(s.Target->Rank, st.rank);
    EXPECT_EQ(s.Target->ScanStage, st.stage);
    EXPECT_EQ(s.Target->Hull, st.hull);
    EXPECT_EQ(s.Target->Legal, st.legal);
  }
  // Sightings by internal name, lower case; an unknown rank name is remembered as -1.
  ASSERT_TRUE(s.targets.contains("type6"));
  // The fourth row's "TYPE6" lands on this same lower-case key. The newest sighting of this ship,
  // with the rank name "Legend", left the rank at -1.
  EXPECT_EQ(s.targets.at("type6").rank, -1);
  // "Elite" gives index 8. With no localised name, the shown name comes from the internal one.
  EXPECT_EQ(s.targets.at("krait_light").rank, 8);
  EXPECT_EQ(s.targets.at("krait_light").name, "Krait Phantom");
}

// A second stage-3 scan of the kept target replaces the shield and hull with the newer figures, so
// the shield drops from 50 to 0 and the hull from 90 to 30.
TEST(Combat, StageThreeKeepsScanOfKeptTarget) {
  State s;
  targetShip(s, 0, R"("Ship":"asp", "ScanStage":3, "ShieldHealth":50.0, "HullHealth":90.0, "LegalStatus":"Wanted", "Bounty":100, "Faction":"F")");
  targetShip(s, 5, R"("Ship":"asp", "ScanStage":3, "ShieldHealth":0.0, "HullHealth":30.0, "LegalStatus":"Wanted", "Bounty":100, "Faction":"F")");
  ASSERT_NE(s.Target, nullptr);
  EXPECT_EQ(s.Target->Shield, 0);
  EXPECT_EQ(s.Target->Hull, 30);
  EXPECT_EQ(s.Target->Bounty, 100);
  EXPECT_EQ(s.Target->Faction, "F");
  EXPECT_EQ(s.Target->Ship, "Asp Explorer");
}

// A bounty inherits the rank of a sighting of the same ship, matched in any case ("Cobramkiii"
// against "cobramkiii"), only when it comes less than 1800 s after that sighting. At 1800 s the
// rank is already -1.
TEST(Combat, BountyTakesRecentRank) {
  struct Case {
    const char* name;
    int64_t after;  // seconds after the sighting
    int64_t rank;
  } cases[] = {{"1799 s", 1799, 5}, {"1800 s", 1800, -1}, {"much later", 9000, -1}, {"at once", 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    targetShip(s, 0, R"("Ship":"Cobramkiii", "ScanStage":1, "PilotRank":"Master")");
    // `TotalReward` is counted, not `Reward`, so the unclaimed bounty becomes 1500 rather than 9.
    feed(s, c.after, "Bounty", R"("Target":"cobramkiii", "Target_Localised":"Cobra Mk III", "TotalReward":1500, "Reward":9, "VictimFaction":"Pirates")");
    ASSERT_EQ(s.Combat.Log.size(), 1u);
    const Kill& k = s.Combat.Log[0];
    EXPECT_EQ(k.Rank, c.rank);
    EXPECT_EQ(k.Kind, "BOUNTY");
    EXPECT_EQ(k.Ship, "Cobra Mk III");
    EXPECT_EQ(k.Reward, 1500);
    EXPECT_EQ(s.Combat.UnclaimedBounty, 1500);
    EXPECT_EQ(s.Combat.Kills, 1);
  }
}

// A bond within 179 s of the targeting takes the target's ship name and rank. From 180 s on, it is
// named after the victim faction, preferring the localised name. A Thargoid faction bond is always
// shown as "Thargoid" with rank 8, even though the recent target here is a rank-6 ship.
TEST(Combat, BondNames) {
  struct Case {
    const char* name;
    int64_t after;  // seconds after the targeting event
    std::string members;
    const char* ship;
    int64_t rank;
  } cases[] = {
      {"179 s takes the target", 179, R"("Reward":100, "VictimFaction":"Heru Initiative")", "Federal Assault Ship", 6},
      {"180 s takes the faction", 180, R"("Reward":100, "VictimFaction":"Heru Initiative")", "Heru Initiative", -1},
      {"localised faction first", 500,
       R"("Reward":100, "VictimFaction":"$faction_Pirate;", "VictimFaction_Localised":"Pirates")", "Pirates", -1},
      {"Thargoid whatever is targeted", 10, R"("Reward":100, "VictimFaction":"$faction_Thargoid;", "VictimFaction_Localised":"Thargoids")",
       "Thargoid", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    targetShip(s, 0, R"("Ship":"federation_dropship_mkii", "ScanStage":1, "PilotRank":"Dangerous")");
    feed(s, c.after, "FactionKillBond", c.members);
    ASSERT_EQ(s.Combat.Log.size(), 1u);
    EXPECT_EQ(s.Combat.Log[0].Ship, c.ship);
    EXPECT_EQ(s.Combat.Log[0].Rank, c.rank);
    EXPECT_EQ(s.Combat.Log[0].Kind, "BOND");
    EXPECT_EQ(s.Combat.UnclaimedBonds, 100);
  }
}

// The game writes "VictimFaction_Localised" only for "$...;" keys: a conflict-zone
// kill without a recent target is named after "VictimFaction".
TEST(Combat, SampleBondWithoutTargetIsNamed) {
  State s;
  std::vector<std::string> lines = sampleLines("FactionKillBond.jsonl");
  ASSERT_FALSE(lines.empty());
  // Each sample line must parse and apply, and each one adds exactly one log entry.
  for (const std::string& line : lines) ASSERT_TRUE(ApplyLine(s, line));
  ASSERT_EQ(s.Combat.Log.size(), lines.size());
  EXPECT_EQ(s.Combat.Log[0].Ship, "Heru Initiative");
  // The unclaimed bonds are the sum of the sample lines' rewards.
  EXPECT_EQ(s.Combat.UnclaimedBonds, 21679 + 5787);
}

// The bounty samples are applied before the PVP samples, so the PVP entry comes last in the log.
// Its name gets the "CMDR " prefix and its rank comes from the event.
TEST(Combat, SampleKills) {
  State s;
  for (const std::string& line : sampleLines("Bounty.jsonl")) ASSERT_TRUE(ApplyLine(s, line));
  for (const std::string& line : sampleLines("PVPKill.jsonl")) ASSERT_TRUE(ApplyLine(s, line));
  ASSERT_EQ(s.Combat.Log.size(), 8u);
  EXPECT_EQ(s.Combat.Log[0].Ship, "Skimmer");  // no localised name: the internal one
  EXPECT_EQ(s.Combat.Log[0].Reward, 0);
  EXPECT_EQ(s.Combat.Log[1].Ship, "Striker");
  EXPECT_EQ(s.Combat.Log[4].Ship, "Asp Explorer");
  EXPECT_EQ(s.Combat.Log[4].Reward, 301701);
  EXPECT_EQ(s.Combat.Log[7].Ship, "CMDR BRITPACKED");
  EXPECT_EQ(s.Combat.Log[7].Rank, 8);
  EXPECT_EQ(s.Combat.Log[7].Kind, "PVP");
  // Only the listed rewards add up. The first entry, with a reward of 0, adds nothing.
  EXPECT_EQ(s.Combat.UnclaimedBounty, 7550 + 2100 + 1800 + 301701 + 159544);
  EXPECT_EQ(s.Combat.Kills, 8);
}

// The game leaves some names untranslated and writes its own key in their place, as in
// many kills on foot; such a name falls back to the internal one, or to the soldier's kind.
TEST(Combat, UntranslatedNamesFallBackToTheInternalName) {
  // A localised value counts as a key only if it starts with '$' and ends with ';'. A key is
  // replaced: a soldier kind is found from the internal name's prefix, whatever class the key
  // mentions, and otherwise the pretty internal name is used. "$" alone, "Price $5;" and a plain
  // word like "Commando" are kept as written. The same rule applies to targets and to kills.
  struct Case {
    const char* internal;
    const char* localised;
    const char* want;
  };
  const Case cases[] = {
      {"lightassaultsuitai_class2", "$LightAssaultSuitAI_Class1_Name;", "Scout"},
      {"assaultsuitai_class1", "$AssaultSuitAI_Class1_Name;", "Commando"},
      {"citizensuitai_scientific", "$CitizenSuitAI_Scientific_Name;", "Citizensuitai scientific"},
      {"assaultsuitai", "$AssaultSuitAI_Name;", "Commando"},
      {"assaultsuitaix_class1", "$AssaultSuitAIX_Class1_Name;", "Assaultsuitaix class1"},
      {"vulture", "$VULTURE_NAME;", "Vulture"},
      {"viper", "$VIPER_NAME;", "Viper Mk III"},
      {"adder", "$ADDER_NAME;", "Adder"},
      {"closesuitai_class1", "Commando", "Commando"},
      {"skimmer", "", "Skimmer"},
      {"adder", "$", "$"},
      {"adder", "$;", "Adder"},
      {"adder", "Price $5;", "Price $5;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.localised);
    State s;
    // `Concat` puts the case's internal and localised names into both the targeting and the bounty
    // event.
    targetShip(s, 0, test::Concat(R"("Ship":")", c.internal, R"(", "Ship_Localised":")", c.localised,
                                  R"(", "ScanStage":0)"));
    ASSERT_TRUE(s.Target);
    EXPECT_EQ(s.Target->Ship, c.want) << "the target";
    feed(s, 10, "Bounty", test::Concat(R"("Target":")", c.internal, R"(", "Target_Localised":")",
                                       c.localised, R"(", "TotalReward":100)"));
    ASSERT_EQ(s.Combat.Log.size(), 1u);
    EXPECT_EQ(s.Combat.Log[0].Ship, c.want) << "the kill";
  }
}

// The game names a soldier on foot only at the first grade of its kind; every grade of the
// kind takes that name. The first line of each kind names it, the second is a higher grade.
TEST(Combat, SoldiersOnFootByTheirKind) {
  // Each case mixes journal and sample lines of one soldier kind, so every log entry must show
  // that kind's name.
  const std::string fight = "Journal.2023-04-18T074154.01.log";
  struct Case {
    const char* kind;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Commando", {journalFileLine(fight, 2250), sampleLine("Bounty.jsonl", 4)}},
      {"Scout", {journalFileLine(fight, 2248), sampleLine("Bounty.jsonl", 3)}},
      {"Striker", {sampleLine("Bounty.jsonl", 2), journalFileLine(fight, 397)}},
      {"Sharpshooter", {journalFileLine(fight, 2251), journalFileLine(fight, 1293)}},
      {"Technician", {journalFileLine("Journal.2023-04-20T094655.01.log", 927)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    State s;
    // Streams the failing line so a parse failure can be traced to its source.
    for (const std::string& line : c.lines) ASSERT_TRUE(ApplyLine(s, line)) << line;
    ASSERT_EQ(s.Combat.Log.size(), c.lines.size());
    for (const Kill& k : s.Combat.Log) EXPECT_EQ(k.Ship, c.kind);
  }
}

// Every real kill and target of the real journals is shown by a name, never by a key.
TEST(Combat, RealKillsAndTargetsAreNeverShownByTheirKey) {
  std::error_code ec;
  const std::filesystem::path dir = OSTREVANE_REAL_JOURNALS;
  // The directory comes from a build-time macro. Without it, the test is skipped instead of
  // failing.
  if (!std::filesystem::is_directory(dir, ec)) GTEST_SKIP() << "no real journals in " << dir.string();
  int keyed = 0, kills = 0, targets = 0;
  State s;
  for (const std::string& journal : Journals(base::PathToUtf8(dir))) {
    for (const std::string& line : linesOf(base::PathFromUtf8(journal))) {
      const bool bounty = line.find(R"("event":"Bounty")") != std::string::npos;
      // Only bounty and targeting lines are applied. Every other event is skipped.
      if (!bounty && line.find(R"("event":"ShipTargeted")") == std::string::npos) continue;
      // Counts lines carrying a localised key. The threshold below uses this count to make sure
      // the check really meets keys.
      if (line.find(R"(_Localised":"$)") != std::string::npos) ++keyed;
      ASSERT_TRUE(ApplyLine(s, line)) << line;
      std::string shown;
      if (bounty) {
        // The log keeps only its newest entries, but `back()` is still the kill this line just
        // added.
        shown = s.Combat.Log.back().Ship;
        ++kills;
      } else if (s.Target) {
        shown = s.Target->Ship;
        ++targets;
      }
      // An unlock leaves `shown` empty, and an empty name passes this check.
      EXPECT_FALSE(shown.starts_with('$') && shown.ends_with(';')) << journal << ": " << line;
    }
  }
  // Lower bounds on the amount of real data, so that an almost empty journal set cannot pass
  // unnoticed.
  EXPECT_GT(keyed, 100) << "the journals hold kills named by a key";
  EXPECT_GT(kills, 150);
  EXPECT_GT(targets, 1000);
}

// The weight depends on the victim's rank minus the player's own. A difference of 1 or more gives
// 1, 0 gives 0.5, -1 gives 0.2, -2 gives 0.05, and below that 0. An own rank above 8 weighs as 8:
// for own rank 12, victim 8 gives 0.5 and victim 7 gives 0.2. An unknown victim rank (-1) always
// gives 0.
TEST(Combat, KillWeight) {
  struct Case {
    int64_t own, victim;
    double weight;
  } cases[] = {
      {5, 3, 0.05}, {5, 4, 0.2}, {5, 5, 0.5}, {5, 6, 1}, {5, 8, 1}, {5, 2, 0},
      {12, 8, 0.5}, {12, 7, 0.2}, {0, -1, 0}, {8, -1, 0}, {0, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::Sprintf("own %d victim %d", c.own, c.victim));
    EXPECT_EQ(KillWeight(c.own, c.victim), c.weight);
  }
}

// `prettyShip` maps known internal names in any case. An unknown name becomes capitalised with
// underscores turned into spaces, and an empty name becomes "Unknown". `CombatRankIndex` accepts
// only exact rank names in any case.
TEST(Combat, NamesAndRanks) {
  struct Ship {
    const char* internal;
    const char* shown;
  } ships[] = {
      {"independant_trader", "Keelback"}, {"Federation_Dropship_MkII", "Federal Assault Ship"},
      {"lakonminer", "Type-11 Prospector"}, {"type9_military", "Type-10 Defender"},
      {"new_ship_x", "New ship x"}, {"", "Unknown"}, {"skimmer", "Skimmer"},
  };
  for (const Ship& c : ships) {
    SCOPED_TRACE(c.internal);
    EXPECT_EQ(prettyShip(c.internal), c.shown);
  }
  struct Rank {
    const char* name;
    int64_t index;
  } ranks[] = {{"Harmless", 0}, {"mostly harmless", 1}, {"ELITE", 8}, {"Deadly", 7}, {"Elite I", -1}, {"", -1}};
  for (const Rank& c : ranks) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CombatRankIndex(c.name), c.index);
  }
}

// A bounty hand-in is first grossed up by the broker's cut: 1,000,000 / 0.75 gives 1,333,333. If
// that is at least 85 % of the unclaimed 1,500,000 (1,275,000), the counter clears. Otherwise the
// rounded amount is subtracted: 99,999.5 becomes 100,000, leaving 1,400,000. The type is matched
// in any case, and a combat bond hand-in lowers only the bonds.
TEST(Combat, HandIn) {
  struct Case {
    const char* name;
    std::string members;
    int64_t bounty, bonds;  // the counters afterwards, from 1,500,000 and 400,000
  } cases[] = {
      {"broker gross-up clears", R"("Type":"bounty", "Amount":1000000, "BrokerPercentage":25.0)", 0, 400000},
      {"below 85 % subtracts", R"("Type":"Bounty", "Amount":1000000)", 500000, 400000},
      {"85 % exactly clears", R"("Type":"bounty", "Amount":1275000)", 0, 400000},
      {"rounded half away", R"("Type":"bounty", "Amount":99999.5)", 1400000, 400000},
      {"broker of 100 % is ignored", R"("Type":"bounty", "Amount":1000, "BrokerPercentage":100.0)", 1499000, 400000},
      {"bonds", R"("Type":"CombatBond", "Amount":73600)", 1500000, 326400},
      {"other types change nothing", R"("Type":"trade", "Amount":1500000)", 1500000, 400000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    s.Combat.UnclaimedBounty = 1500000;
    s.Combat.UnclaimedBonds = 400000;
    feed(s, 0, "RedeemVoucher", c.members);
    EXPECT_EQ(s.Combat.UnclaimedBounty, c.bounty);
    EXPECT_EQ(s.Combat.UnclaimedBonds, c.bonds);
  }
}

TEST(Combat, KillLogKeepsNewest200) {
  State s;
  // 201 PVP kills overflow the log of 200 by one.
  for (int i = 1; i <= 201; ++i) feed(s, i, "PVPKill", base::Sprintf(R"("Victim":"P%d")", i));
  ASSERT_EQ(s.Combat.Log.size(), 200u);
  // The oldest entry, P1, was dropped. The `Kills` counter still counts all 201.
  EXPECT_EQ(s.Combat.Log.front().Ship, "CMDR P2");
  EXPECT_EQ(s.Combat.Log.back().Ship, "CMDR P201");
  EXPECT_EQ(s.Combat.Kills, 201);
}

// Kills of a known rank: own rank 5, victims of ranks 6 (weight 1), 5 (0.5), 4 (0.2).
void kill(State& s, int64_t t, int64_t victimRank) {
  // Without a rank member, the victim's rank stays unknown.
  feed(s, t, "PVPKill", base::Sprintf(R"("Victim":"X", "CombatRank":%d)", victimRank));
}
// Records a checkpoint of progress within the rank currently held.
void checkpoint(State& s, int64_t t, int64_t percent) {
  feed(s, t, "Progress", base::Sprintf(R"("Combat":%d)", percent));
}

TEST(Combat, EstimateBase) {
  {
    // The weights are 1 between 10 and 11, and 0.5 and 0.5 after that, so the cumulative weight is
    // 1 at 11 and 2 at 14. From the base of 11: span 14 − 11 = 3, weight 2 − 1 = 1, rate 3 % per
    // full-weight kill. No kill since 14 gives a gain of 0, and 100 − 14 = 86 percent remain.
    SCOPED_TRACE("10, 11, 12, 14: the base is 11");
    State s;
    feed(s, 0, "Rank", R"("Combat":5)");
    checkpoint(s, 1, 10);
    kill(s, 2, 6);
    checkpoint(s, 3, 11);  // cumW 1
    kill(s, 4, 5);
    checkpoint(s, 5, 12);
    kill(s, 6, 5);
    checkpoint(s, 7, 14);  // cumW 2
    CombatEstimate est = EstimateCombat(s);
    EXPECT_EQ(est.Rank, 5);
    EXPECT_EQ(est.Progress, 14);
    EXPECT_EQ(est.Span, 3);
    EXPECT_DOUBLE_EQ(est.Rate, 3);
    EXPECT_DOUBLE_EQ(est.Gain, 0);
    EXPECT_EQ(est.KillsToGo, 29);  // ceil(86 / 3)

    // A rank-4 victim weighs 0.2, so this kill earns 0.2 × 3 = 0.6. A further full kill adds 3,
    // for a gain of 3.6.
    kill(s, 8, 4);
    ASSERT_EQ(s.Combat.Log.size(), 4u);
    EXPECT_DOUBLE_EQ(s.Combat.Log.back().XP, 0.6);
    est = EstimateCombat(s);
    EXPECT_NEAR(est.Gain, 0.6, 1e-9);
    EXPECT_EQ(est.KillsToGo, 29);  // ceil(85.4 / 3)
    kill(s, 9, 6);
    EXPECT_EQ(EstimateCombat(s).KillsToGo, 28);  // ceil(82.4 / 3)
  }
  {
    // The two checkpoints span 14 − 12 = 2 over two full kills, giving a rate of 1. So 86 percent
    // remain, needing 86 kills.
    SCOPED_TRACE("12, 13, 14: the base is the oldest, 12");
    State s;
    feed(s, 0, "Rank", R"("Combat":5)");
    checkpoint(s, 1, 12);
    kill(s, 2, 6);
    checkpoint(s, 3, 13);
    kill(s, 4, 6);
    checkpoint(s, 5, 14);
    CombatEstimate est = EstimateCombat(s);
    EXPECT_EQ(est.Span, 2);
    EXPECT_DOUBLE_EQ(est.Rate, 1);
    EXPECT_EQ(est.KillsToGo, 86);
  }
  {
    // The promotion starts a new run, so the rank-4 checkpoint at 90 and the kill before the
    // promotion do not count. Two full kills over a span of 2 − 1 = 1 give a rate of 0.5, and 98 /
    // 0.5 = 196.
    SCOPED_TRACE("a checkpoint of another rank ends the run");
    State s;
    feed(s, 0, "Rank", R"("Combat":4)");
    checkpoint(s, 1, 90);
    kill(s, 2, 6);
    feed(s, 3, "Promotion", R"("Combat":5)");
    checkpoint(s, 4, 1);
    kill(s, 5, 6);
    kill(s, 6, 6);
    checkpoint(s, 7, 2);
    CombatEstimate est = EstimateCombat(s);
    EXPECT_EQ(est.Span, 1);
    EXPECT_DOUBLE_EQ(est.Rate, 0.5);
    EXPECT_EQ(est.KillsToGo, 196);
  }
}

// 2 % a full-weight kill, measured over two kills: the estimate of the kills since stops
// short of the next rank, while each of them still earns what the rate gives it.
TEST(Combat, EstimateStopsShortOfTheNextRank) {
  // The two full kills between 80 and 84 give a rate of 2. With no later kills, 16 / 2 = 8 kills
  // remain. Seven kills gain 14, leaving 1 kill. From eight kills on, the gain is capped at 15.9,
  // so progress never reaches 100.
  struct Case {
    int kills;  // since the last checkpoint
    double gain;
    int64_t killsToGo;
  } cases[] = {{0, 0, 8}, {7, 14, 1}, {8, 15.9, 1}, {50, 15.9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(base::Sprintf("%d kills", c.kills));
    State s;
    feed(s, 0, "Rank", R"("Combat":5)");
    checkpoint(s, 1, 80);
    kill(s, 2, 6);
    kill(s, 3, 6);
    checkpoint(s, 4, 84);
    for (int i = 0; i < c.kills; ++i) kill(s, 5 + i, 6);
    CombatEstimate est = EstimateCombat(s);
    EXPECT_EQ(est.Progress, 84);
    EXPECT_NEAR(est.Gain, c.gain, 1e-9);
    EXPECT_LE(est.Progress + est.Gain, 99.9);
    EXPECT_EQ(est.KillsToGo, c.killsToGo);
    if (c.kills > 0) {
      EXPECT_DOUBLE_EQ(s.Combat.Log.back().XP, 2);
    }
  }
}

// "No estimate" means a gain of -1, a rate of 0, -1 kills to go and a span of 0.
TEST(Combat, NoEstimate) {
  auto expectNone = [](const State& s) {
    CombatEstimate est = EstimateCombat(s);
    EXPECT_DOUBLE_EQ(est.Gain, -1);
    EXPECT_DOUBLE_EQ(est.Rate, 0);
    EXPECT_EQ(est.KillsToGo, -1);
    EXPECT_EQ(est.Span, 0);
  };
  {
    // Without a "Rank" event, no weight can be computed, so each kill's XP is -1. The progress is
    // still taken from the newest checkpoint.
    SCOPED_TRACE("no combat rank");
    State s;
    checkpoint(s, 1, 10);
    kill(s, 2, 6);
    checkpoint(s, 3, 20);
    expectNone(s);
    EXPECT_EQ(EstimateCombat(s).Rank, 0);
    EXPECT_EQ(EstimateCombat(s).Progress, 20);
    EXPECT_DOUBLE_EQ(s.Combat.Log.back().XP, -1);
  }
  {
    // A rank-1 victim weighs 0 and an unknown rank adds nothing, so the cumulative weight stays 0
    // and no rate can be formed.
    SCOPED_TRACE("no weighted kill between the checkpoints");
    State s;
    feed(s, 0, "Rank", R"("Combat":5)");
    checkpoint(s, 1, 10);
    kill(s, 2, 1);                  // weight 0
    feed(s, 3, "PVPKill", R"("Victim":"Y")");  // unknown rank
    checkpoint(s, 4, 14);
    expectNone(s);
    EXPECT_DOUBLE_EQ(s.Combat.Log.back().XP, -1);
    EXPECT_DOUBLE_EQ(s.cumW, 0);
  }
  {
    // The promotion resets the progress to 0 at rank 6. There is no checkpoint of rank 6 yet, so
    // no estimate is made.
    SCOPED_TRACE("promoted after the last checkpoint");
    State s;
    feed(s, 0, "Rank", R"("Combat":5)");
    checkpoint(s, 1, 10);
    kill(s, 2, 6);
    checkpoint(s, 3, 20);
    feed(s, 4, "Promotion", R"("Combat":6)");
    expectNone(s);
    EXPECT_EQ(EstimateCombat(s).Rank, 6);
    EXPECT_EQ(EstimateCombat(s).Progress, 0);
  }
}

// 401 checkpoints overflow the cap by one. The first, with progress 0, is dropped, so the front
// holds progress 1 together with the rank held when it was recorded.
TEST(Combat, CheckpointsKeepNewest400) {
  State s;
  feed(s, 0, "Rank", R"("Combat":5)");
  for (int i = 0; i < 401; ++i) checkpoint(s, i + 1, i % 100);
  ASSERT_EQ(s.combatPts.size(), 400u);
  EXPECT_EQ(s.combatPts.front().prog, 1);
  EXPECT_EQ(s.combatPts.front().rank, 5);
}

// A new game session empties the kill log; the unclaimed credits carry over. The game
// starts each further journal of a long session with a header whose "part" is above 1,
// and that is no new session.
TEST(Combat, SessionBoundaries) {
  // A file header without "part", or with part 1, starts a new session. It empties the kill log
  // and the kill count, but keeps the unclaimed bounty and the current target. A part above 1
  // changes nothing.
  struct Case {
    const char* name;
    std::string members;
    bool resets;
  } cases[] = {
      {"first part", R"("part":1, "gameversion":"4.0")", true},
      {"no part", R"("gameversion":"2.2")", true},
      {"continuation part", R"("part":2, "gameversion":"4.0")", false},
      {"later part", R"("part":7)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, 0, "Bounty", R"("Target":"asp", "TotalReward":500, "VictimFaction":"F")");
    targetShip(s, 1, R"("Ship":"asp", "ScanStage":0)");
    feed(s, 2, "Fileheader", c.members);
    EXPECT_EQ(s.Combat.Kills, c.resets ? 0 : 1);
    EXPECT_EQ(s.Combat.Log.size(), c.resets ? 0u : 1u);
    EXPECT_EQ(s.Combat.UnclaimedBounty, 500);
    EXPECT_NE(s.Target, nullptr);
  }
  // After the sample headers, a death clears the unclaimed bounty but keeps the kill log.
  State s;
  for (const std::string& line : sampleLines("Fileheader.jsonl")) ASSERT_TRUE(ApplyLine(s, line));
  feed(s, 0, "Bounty", R"("Target":"asp", "TotalReward":500, "VictimFaction":"F")");
  feed(s, 1, "Died");
  EXPECT_EQ(s.Combat.UnclaimedBounty, 0);
  EXPECT_EQ(s.Combat.Log.size(), 1u);
}

}  // namespace
}  // namespace ostrevane::ed

namespace ostrevane::ed {
namespace {

// Hand-edited or corrupt journals can carry any 64-bit figure: the counters hold at the
// ends of the range instead of wrapping to the other sign.
TEST(Combat, FiguresHoldAtTheIntegerRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Line {
    const char* event;
    const char* members;
  };
  // Adding past either end of the int64 range sticks at that end. A negative hand-in raises the
  // counter and saturates at the maximum; this includes negating the smallest integer. A huge
  // positive hand-in clears the counter.
  struct Case {
    const char* name;
    std::vector<Line> lines;
    int64_t bounty, bonds;  // from 1,000 each
  } cases[] = {
      {"bounties past the top",
       {{"Bounty", R"("Target":"viper", "TotalReward":9223372036854775807, "VictimFaction":"A")"},
        {"Bounty", R"("Target":"viper", "TotalReward":9223372036854775807, "VictimFaction":"A")"}},
       kMax, 1000},
      {"bounties past the bottom",
       {{"Bounty", R"("Target":"viper", "TotalReward":-9223372036854775808, "VictimFaction":"A")"},
        {"Bounty", R"("Target":"viper", "TotalReward":-9223372036854775808, "VictimFaction":"A")"}},
       kMin, 1000},
      {"bonds past the top",
       {{"FactionKillBond", R"("Reward":9223372036854775807, "VictimFaction":"A")"},
        {"FactionKillBond", R"("Reward":9223372036854775807, "VictimFaction":"A")"}},
       1000, kMax},
      {"bonds past the bottom",
       {{"FactionKillBond", R"("Reward":-9223372036854775808, "VictimFaction":"A")"},
        {"FactionKillBond", R"("Reward":-9223372036854775808, "VictimFaction":"A")"}},
       1000, kMin},
      {"a huge negative hand-in", {{"RedeemVoucher", R"("Type":"bounty", "Amount":-1e300)"}}, kMax, 1000},
      {"a hand-in of the smallest integer",
       {{"RedeemVoucher", R"("Type":"CombatBond", "Amount":-9223372036854775808)"}}, 1000, kMax},
      {"a huge hand-in clears", {{"RedeemVoucher", R"("Type":"bounty", "Amount":1e300)"}}, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    s.Combat.UnclaimedBounty = 1000;
    s.Combat.UnclaimedBonds = 1000;
    int64_t t = 0;
    for (const Line& l : c.lines) feed(s, ++t, l.event, l.members);
    EXPECT_EQ(s.Combat.UnclaimedBounty, c.bounty);
    EXPECT_EQ(s.Combat.UnclaimedBonds, c.bonds);
  }
}

// `KillWeight` stays 1 even for the most extreme ranks, because the victim is always far above the
// player.
TEST(Combat, EstimateOnExtremeRanksAndProgress) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(KillWeight(std::numeric_limits<int64_t>::min(), 0), 1);
  EXPECT_EQ(KillWeight(0, kMax), 1);
  // One full kill per checkpoint span gives the rate. Progress starting at the int64 minimum
  // leaves a remainder too large to count, so `KillsToGo` saturates at the maximum. A span over
  // the whole range saturates, and then a single kill is enough. The smallest rank, over a span of
  // 10 to 11, gives a rate of 1, leaving 89 kills.
  struct Case {
    const char* name;
    int64_t rank, from, to;  // the combat rank, the progress of the two checkpoints
    int64_t span, killsToGo;
  } cases[] = {
      {"progress from the bottom of the range", 5, std::numeric_limits<int64_t>::min(),
       std::numeric_limits<int64_t>::min() + 1, 1, kMax},
      {"a span over the whole range", 5, std::numeric_limits<int64_t>::min(), kMax, kMax, 1},
      {"the smallest rank", std::numeric_limits<int64_t>::min(), 10, 11, 1, 89},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, 0, "Rank", base::Sprintf(R"("Combat":%d)", c.rank));
    checkpoint(s, 1, c.from);
    kill(s, 2, 8);  // above any rank held: weight 1
    checkpoint(s, 3, c.to);
    CombatEstimate est = EstimateCombat(s);
    EXPECT_EQ(est.Span, c.span);
    EXPECT_EQ(est.KillsToGo, c.killsToGo);
  }
}

}  // namespace
}  // namespace ostrevane::ed
