// Several commanders in one journal folder: each sees only their own, and finds it whole
// when they come back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/format.h"
#include "ed/journal_lines.h"
#include "ed/solo_replay.h"
#include "ed/state.h"
#include "ed/state_dump.h"

namespace ostrevane::ed {
namespace {

using testing::journalLine;

// Builds a journal's opening line at offset t. In the cases it starts a new journal, which ends
// the session of the commander playing: Ann's two bounties before the header at 10 count as kills,
// but after the header at 20 only her third does, giving kills 1 and bounty 300.
std::string header(int64_t t) { return journalLine(t, "Fileheader", R"("part":1, "language":"English/UK")"); }

// The members that name a commander; an empty id leaves its member out.
std::string idMembers(std::string_view fid, std::string_view nameKey, std::string_view name) {
  // Builds the members as a bare JSON fragment without braces; the FID member ends in ", " so the
  // name member can follow it directly.
  std::string m;
  if (!fid.empty()) m += base::Sprintf(R"("FID":"%s", )", fid);
  // For ("F1", "Name", "Ann") this gives "FID":"F1", "Name":"Ann"; for an empty id only
  // "Name":"Ann". The result ends without a comma, so a caller adding members must begin them with
  // ", ", as loadGame does.
  return m + base::Sprintf(R"("%s":"%s")", nameKey, name);
}

std::string commanderLine(int64_t t, std::string_view fid, std::string_view name) {
  // The Commander event carries the name under "Name", while a log-in carries it under
  // "Commander", so the two helpers pass different keys to idMembers.
  return journalLine(t, "Commander", idMembers(fid, "Name", name));
}

std::string loadGame(int64_t t, std::string_view fid, std::string_view name) {
  // The ship and fuel members only round out the log-in; none of them shows in the summaries the
  // cases compare.
  return journalLine(t, "LoadGame", idMembers(fid, "Commander", name) +
                                        R"(, "Ship":"Python", "ShipID":3, "FuelLevel":20.0)");
}

// A reset of the named commander's saved game; an empty id leaves its member out.
std::string cleared(int64_t t, std::string_view fid, std::string_view name) {
  // ClearSavedGame names the commander under "Name", like the Commander event.
  return journalLine(t, "ClearSavedGame", idMembers(fid, "Name", name));
}

std::string accepted(int64_t t, int64_t id) {
  // The expiry is one day (86400 s) after t on the test clock, well past every later line of the
  // cases, which lie seconds apart, so no mission lapses before the summary is taken.
  return journalLine(t, "MissionAccepted",
                     base::Sprintf(R"("MissionID":%d, "Name":"Mission_Courier", "LocalisedName":"Deliver", )"
                                   R"("Faction":"Givers", "DestinationSystem":"Sol", "Expiry":"%s")",
                                   id, base::FormatRfc3339(testing::clockAt(t + 86400))));
}

// The log-in's list of missions still open: ids only.
std::string missionList(int64_t t, int64_t id) {
  // In the alternating case, Bob's list holding 7 and Ann's later list holding 1 each match the
  // missions their own part holds, so neither log-in drops anything.
  return journalLine(t, "Missions", base::Sprintf(R"("Active":[ { "MissionID":%d } ], "Failed":[ ], "Complete":[ ])", id));
}

std::string analysed(int64_t t) {
  // In the expected summaries each Analyse scan adds one to the organisms held unsold, shown as
  // "bio".
  return journalLine(t, "ScanOrganic",
                     R"("ScanType":"Analyse", "Genus":"$Codex_Ent_Stratum_Genus_Name;", "Genus_Localised":"Stratum", )"
                     R"("Species":"$Codex_Ent_Stratum_07_Name;", "Species_Localised":"Stratum Tectonicas", "SystemAddress":10, "Body":8)");
}

std::string bounty(int64_t t) {
  // In the expected summaries each bounty line adds one kill to the session and its TotalReward of
  // 100 to the unclaimed bounty.
  return journalLine(t, "Bounty", R"("Target":"viper", "TotalReward":100, "VictimFaction":"Reds")");
}

// One commander's part in short: missions held, organisms analysed and not sold, kills of
// the session and unclaimed bounties.
std::string summary(const commanderPart& c) {
  // Ids are joined with commas and no blank, in the order the missions container yields them: ids
  // 1 and 7 give "missions [1,7]", and no missions give "missions []".
  std::string missions;
  for (const auto& [id, m] : c.missions) {
    if (!missions.empty()) missions += ',';
    missions += std::to_string(id);
  }
  return base::Sprintf("missions [%s] bio %d kills %d bounty %d", missions, c.UnsoldBio, c.Combat.Kills,
                       c.Combat.UnclaimedBounty);
}

// Joins id and name with a slash, so a commander known only by name reads "/Ann", as in the cases
// without an id.
std::string who(const commanderID& c) { return c.FID + "/" + c.Name; }

// The current commander and part, then each part set aside.
std::string summary(const State& s) {
  // The current commander's part is the State itself seen as a commanderPart; the parts of
  // commanders set aside live in others as (id, part) pairs and are printed after it, in others'
  // own order.
  std::string out = who(s.commander) + " " + summary(static_cast<const commanderPart&>(s));
  for (const auto& [id, part] : s.others) out += "; aside " + who(id) + " " + summary(part);
  return out;
}

TEST(Commanders, EachPlaysTheirOwnPart) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* want;
  };
  // Each case is replayed into a fresh State, and want is its summary afterwards. In the
  // alternating case Ann accepts mission 1 and analyses one organism, Bob logs in listing 7 and
  // accepts it, and Ann's return listing 1 restores her part with mission 1 and bio 1 while Bob's
  // is set aside with mission 7. In the last case the lines before any name are held for the first
  // commander, so a reset naming F1 empties them before Ann is named.
  const Case cases[] = {
      {"lines before the first named commander are theirs",
       {accepted(0, 1), analysed(1), header(2), commanderLine(3, "F1", "Ann")},
       "F1/Ann missions [1] bio 1 kills 0 bounty 0"},
      {"a log-in names the commander too",
       {loadGame(0, "F1", "Ann"), accepted(1, 1), loadGame(2, "F2", "Bob"), accepted(3, 2)},
       "F2/Bob missions [2] bio 0 kills 0 bounty 0; aside F1/Ann missions [1] bio 0 kills 0 bounty 0"},
      {"a line without an id names the commander by name, and the id is learnt later",
       {loadGame(0, "", "Ann"), accepted(1, 1), commanderLine(2, "F1", "Ann"), loadGame(3, "F1", "Ann")},
       "F1/Ann missions [1] bio 0 kills 0 bounty 0"},
      {"another name without an id is another commander",
       {loadGame(0, "", "Ann"), accepted(1, 1), loadGame(2, "", "Bob")},
       "/Bob missions [] bio 0 kills 0 bounty 0; aside /Ann missions [1] bio 0 kills 0 bounty 0"},
      {"a new name under the same id is the same commander",
       {commanderLine(0, "F1", "Ann"), accepted(1, 1), commanderLine(2, "F1", "Anna")},
       "F1/Anna missions [1] bio 0 kills 0 bounty 0"},
      {"two commanders alternating: each log-in's list of ids finds its own missions",
       {header(0), commanderLine(1, "F1", "Ann"), accepted(2, 1), analysed(3),
        header(10), commanderLine(11, "F2", "Bob"), missionList(12, 7), accepted(13, 7),
        header(20), commanderLine(21, "F1", "Ann"), missionList(22, 1)},
       "F1/Ann missions [1] bio 1 kills 0 bounty 0; aside F2/Bob missions [7] bio 0 kills 0 bounty 0"},
      {"the death of one leaves the other's unsold data",
       {commanderLine(0, "F1", "Ann"), analysed(1), analysed(2),
        commanderLine(10, "F2", "Bob"), analysed(11), journalLine(12, "Died"),
        commanderLine(20, "F1", "Ann")},
       "F1/Ann missions [] bio 2 kills 0 bounty 0; aside F2/Bob missions [] bio 0 kills 0 bounty 0"},
      {"a journal's header ends the session of the commander playing; bounties stay theirs",
       {header(0), commanderLine(1, "F1", "Ann"), bounty(2), bounty(3),
        header(10), commanderLine(11, "F2", "Bob"), bounty(12),
        header(20), commanderLine(21, "F1", "Ann"), bounty(22)},
       "F1/Ann missions [] bio 0 kills 1 bounty 300; aside F2/Bob missions [] bio 0 kills 0 bounty 100"},
      {"a reset empties the part of the commander playing, who starts over under the same id",
       {commanderLine(0, "F1", "Ann"), accepted(1, 1), analysed(2), bounty(3), header(9),
        cleared(10, "F1", "Ann"), commanderLine(11, "F1", "Newbie")},
       "F1/Newbie missions [] bio 0 kills 0 bounty 0"},
      {"a reset of a commander set aside empties their part alone",
       {commanderLine(0, "F1", "Ann"), accepted(1, 1), analysed(2), commanderLine(3, "F2", "Bob"),
        accepted(4, 2), cleared(5, "F1", "Ann"), analysed(6), commanderLine(7, "F1", "Ann")},
       "F1/Ann missions [] bio 0 kills 0 bounty 0; aside F2/Bob missions [2] bio 1 kills 0 bounty 0"},
      {"a reset without an id names the commander by name",
       {loadGame(0, "", "Ann"), accepted(1, 1), cleared(2, "", "Ann")}, "/Ann missions [] bio 0 kills 0 bounty 0"},
      {"a reset of a commander never seen changes nothing",
       {commanderLine(0, "F1", "Ann"), accepted(1, 1), cleared(2, "F9", "Ann")},
       "F1/Ann missions [1] bio 0 kills 0 bounty 0"},
      {"a reset before any name empties what the lines before filled",
       {accepted(0, 1), analysed(1), cleared(2, "F1", "Ann"), commanderLine(3, "F1", "Ann")},
       "F1/Ann missions [] bio 0 kills 0 bounty 0"},
  };
  for (const Case& c : cases) {
    // Names the case in every failure message that follows.
    SCOPED_TRACE(c.name);
    auto s = NewState();
    // ASSERT_TRUE ends the whole test, later cases included, at the first line ApplyLine refuses,
    // and prints that line.
    for (const std::string& line : c.lines) ASSERT_TRUE(ApplyLine(*s, line)) << line;
    EXPECT_EQ(summary(*s), c.want);
  }
}

// The locker lines that a batch holds belong to the commander who played then, however
// long the batch.
TEST(Commanders, LockerOfABatchStaysWithItsCommander) {
  // A locker listing of a single item, three of healthmonitor, placed between Ann's and Bob's
  // Commander lines.
  const std::string locker =
      journalLine(1, "ShipLocker", R"("Items":[ { "Name":"healthmonitor", "OwnerID":0, "Count":3 } ], )"
                                   R"("Components":[ ], "Consumables":[ ], "Data":[ ])");
  auto s = NewState();
  // All three lines go in as one batch, so the locker line must stay with Ann even though Bob is
  // named later in the same text.
  applyAll(*s, commanderLine(0, "F1", "Ann") + "\n" + locker + "\n" + commanderLine(2, "F2", "Bob") + "\n");
  // Bob, now playing, has no locker known, while Ann, the only part set aside, keeps the three
  // items and her known flag.
  EXPECT_TRUE(s->locker.empty());
  EXPECT_FALSE(s->lockerKnown);
  ASSERT_EQ(s->others.size(), 1u);
  EXPECT_EQ(s->others[0].second.locker.at("healthmonitor"), 3);
  EXPECT_TRUE(s->others[0].second.lockerKnown);
}

// A reset held in the same batch as the locker lines before it: the lockers were the old
// commander's and go with the rest of their part.
TEST(Commanders, ResetOfABatchTakesTheLockerWithIt) {
  const std::string locker =
      journalLine(1, "ShipLocker", R"("Items":[ { "Name":"healthmonitor", "OwnerID":0, "Count":3 } ], )"
                                   R"("Components":[ ], "Consumables":[ ], "Data":[ ])");
  auto s = NewState();
  // Ann's reset and Newbie's naming under the same id follow the locker line within one batch.
  applyAll(*s, commanderLine(0, "F1", "Ann") + "\n" + locker + "\n" + cleared(2, "F1", "Ann") + "\n" +
                   commanderLine(3, "F1", "Newbie") + "\n");
  // Nothing is set aside and no locker is known: the reset took Ann's locker with the rest of her
  // part, and Newbie starts empty.
  EXPECT_TRUE(s->locker.empty());
  EXPECT_FALSE(s->lockerKnown);
  EXPECT_TRUE(s->others.empty());
}

// The real commander playing last resets their game: their part is as for a commander never
// seen, and everything else is as the replay left it.
TEST(Commanders, RealResetEmptiesOnlyTheOwnPart) {
  const std::vector<std::string> journals = testing::soloJournals();
  // The real journals are optional; without them the test is skipped rather than failed.
  if (journals.empty()) GTEST_SKIP() << "no real journals";
  auto reset = NewState();
  auto kept = NewState();
  for (const std::string& path : journals) {
    // A journal that cannot be read replays as empty text in both states.
    const std::string text = base::ReadFile(base::PathFromUtf8(path)).value_or("");
    applyAll(*reset, text);
    applyAll(*kept, text);
  }
  // At least one commander must be set aside, and the playing one must have an id and a part that
  // is not empty, so the reset has both something to clear and something to leave alone.
  ASSERT_FALSE(reset->others.empty());
  const commanderID who = reset->commander;
  ASSERT_FALSE(who.FID.empty());
  ASSERT_NE(testing::StateDump::Of(static_cast<const commanderPart&>(*reset)),
            testing::StateDump::Of(commanderPart{}));
  // The same time stamp on a line that changes nothing of a part, for the kept replay.
  const int64_t t = reset->LastEvent.Unix() - testing::clockStart().Unix() + 60;
  ASSERT_TRUE(ApplyLine(*reset, cleared(t, who.FID, who.Name)));
  // kept gets by hand what the reset should give: only its commanderPart is replaced by an empty
  // one, while others and the rest of the State stay as replayed.
  static_cast<commanderPart&>(*kept) = commanderPart{};
  // The NavRoute line moves kept to the same time stamp t, so the last-event times of both states
  // agree in the dumps.
  ASSERT_TRUE(ApplyLine(*kept, journalLine(t, "NavRoute")));

  // First the part alone must equal a fresh one; then the whole dumps must match, showing that
  // nothing outside the part changed.
  EXPECT_EQ(testing::StateDump::Of(static_cast<const commanderPart&>(*reset)),
            testing::StateDump::Of(commanderPart{}));
  const std::string got = testing::StateDump::Of(*reset);
  const std::string want = testing::StateDump::Of(*kept);
  EXPECT_TRUE(got == want) << "first difference:\n  " << testing::firstDifference(got, want, "reset", "kept");
}

// At every switch between the real commanders, and at the end of every journal, the
// commander playing holds exactly what their own journals alone give.
TEST(Commanders, RealSwitchesGiveEachCommanderTheirOwn) {
  const std::vector<std::string> journals = testing::soloJournals();
  if (journals.empty()) GTEST_SKIP() << "no real journals";
  int switches = 0;
  std::map<std::string, int> seen;
  // The callback runs at each switch of commander and at the end of each journal, with all
  // replayed from every journal so far and alone from that commander's journals only.
  testing::replaySolo(journals, [&](const testing::soloMoment& at, const State& all, const State& alone) {
    if (at.switched) ++switches;
    ++seen[at.who];
    // Only the commander's part is compared, since the parts set aside in all have no counterpart
    // in alone.
    const std::string got = testing::StateDump::Of(static_cast<const commanderPart&>(all));
    const std::string want = testing::StateDump::Of(static_cast<const commanderPart&>(alone));
    EXPECT_TRUE(got == want) << at.who << " in " << at.journal << " line " << at.line
                             << (at.switched ? " (switch)" : " (end)") << ", first difference:\n  "
                             << testing::firstDifference(got, want, "all journals", "their own");
    // The commander playing in all must also be the one the moment names.
    EXPECT_EQ(testing::soloKey(all.commander), at.who) << at.journal << " line " << at.line;
  });
  // The real folder must hold at least 20 switches among at least 5 commanders, so switching is
  // exercised for real.
  EXPECT_GE(switches, 20) << "the folder's commanders take turns";
  EXPECT_GE(seen.size(), 5u);
}

// A folder of one commander replays as it did before commanders were told apart: each
// real commander's journals, replayed as one batch as at start-up, give the same State
// with the commander's names taken out of the lines.
TEST(Commanders, OneCommandersFolderIsUnchanged) {
  const std::vector<std::string> journals = testing::soloJournals();
  if (journals.empty()) GTEST_SKIP() << "no real journals";
  std::vector<std::vector<std::string>> lines;
  // Each journal's lines are read once and kept, both to find the owners and to build the two
  // texts below.
  for (const std::string& path : journals) lines.push_back(linesOf(std::filesystem::path(path)));
  // owners holds one commander key per journal, in the same order as journals and lines.
  const std::vector<std::string> owners = testing::journalOwners(lines);
  const std::set<std::string> commanders(owners.begin(), owners.end());
  EXPECT_GE(commanders.size(), 5u);

  for (const std::string& owner : commanders) {
    SCOPED_TRACE(owner);
    std::string withNames, withoutNames;
    for (std::size_t j = 0; j < journals.size(); ++j) {
      if (owners[j] != owner) continue;
      // The line is taken by copy, so the edits below leave lines[j] as it was read.
      for (std::string line : lines[j]) {
        // The named text gets the line before any edit.
        withNames += line + "\n";
        if (namesCommander(eventName(line))) {
          for (const char* key : {"\"FID\":", "\"Name\":", "\"Commander\":"}) {
            // Inserting "Not" after the opening quote turns "FID": into "NotFID":, so the line no
            // longer carries that member; only the first match of each key in a line is changed.
            if (std::size_t at = line.find(key); at != std::string::npos) line.insert(at + 1, "Not");
          }
        }
        withoutNames += line + "\n";
      }
    }
    auto named = NewState();
    auto nameless = NewState();
    applyAll(*named, withNames);
    applyAll(*nameless, withoutNames);
    // With names, the replay ends on the owner with nobody set aside; without them, no commander
    // is known at all.
    EXPECT_EQ(testing::soloKey(named->commander), owner);
    EXPECT_TRUE(named->others.empty());
    EXPECT_TRUE(nameless->commander.FID.empty() && nameless->commander.Name.empty());
    // The id is blanked so the dumps compare everything else.
    named->commander = {};
    const std::string got = testing::StateDump::Of(*named);
    const std::string want = testing::StateDump::Of(*nameless);
    EXPECT_TRUE(got == want) << "first difference:\n  "
                             << testing::firstDifference(got, want, "with names", "without");
  }
}

}  // namespace
}  // namespace ostrevane::ed
