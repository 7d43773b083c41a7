// Engineer progress from the journal, one engineer's record, and who makes a pin's row.
#include "ed/engineers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ed/sample_lines.h"
#include "ed/state.h"

namespace ostrevane::ed {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Wraps the given JSON members in an EngineerProgress event with a fixed timestamp. The closing
// brace is appended directly, so the members must not end in a comma. For example, R"("Rank":4)"
// becomes {"timestamp":...,"event":"EngineerProgress","Rank":4}.
std::string progressLine(std::string_view members) {
  return R"({"timestamp":"2024-05-01T10:00:00Z","event":"EngineerProgress",)" +
         std::string(members) + "}";
}

// Flattens s.engineers into (name, (Progress, Rank)) rows in the container's iteration order, so
// each case's expected rows must be listed in that same order.
std::vector<std::pair<std::string, std::pair<std::string, int64_t>>> progressOf(const State& s) {
  std::vector<std::pair<std::string, std::pair<std::string, int64_t>>> out;
  for (const auto& [name, st] : s.engineers) out.push_back({name, {st.Progress, st.Rank}});
  return out;
}

TEST(EngineerProgress, SingleAndListForms) {
  using Row = std::pair<std::string, std::pair<std::string, int64_t>>;
  // Each case replays its lines into a fresh State, so engineers from one case never carry into
  // the next.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Row> expected;
  };
  const Case cases[] = {
      {"a rank of 0 in the single form keeps the earlier rank",
       {progressLine(R"("Engineer":"Liz Ryder","Progress":"Unlocked","Rank":3)"),
        progressLine(R"("Engineer":"Liz Ryder","Progress":"Unlocked","Rank":0)")},
       {{"Liz Ryder", {"Unlocked", 3}}}},
      {"a rank-up stores its rank and keeps the progress",
       {progressLine(R"("Engineer":"Liz Ryder","Progress":"Invited")"),
        progressLine(R"("Engineer":"Liz Ryder","Rank":4,"RankProgress":0)")},
       {{"Liz Ryder", {"Invited", 4}}}},
      {"a rank-up of an engineer not yet listed is unlocked",
       {progressLine(R"("Engineer":"Felicity Farseer","EngineerID":300100,"Rank":4)")},
       {{"Felicity Farseer", {"Unlocked", 4}}}},
      {"a rank-up after a listed engineer without progress is unlocked",
       {progressLine(R"("Engineers":[{"Engineer":"Liz Ryder","Rank":2}])"),
        progressLine(R"("Engineer":"Liz Ryder","Rank":3)")},
       {{"Liz Ryder", {"Unlocked", 3}}}},
      {"rank-ups follow one another under the table's name",
       {progressLine(R"("Engineer":"Tod 'The Blaster' McQuinn","Progress":"Unlocked","Rank":1)"),
        progressLine(R"("Engineer":"Tod 'The Blaster' McQuinn","Rank":2)"),
        progressLine(R"("Engineer":"Tod 'The Blaster' McQuinn","Rank":3)")},
       {{"Tod McQuinn", {"Unlocked", 3}}}},
      {"a line with neither progress nor a rank changes nothing",
       {progressLine(R"("Engineer":"Liz Ryder","Progress":"Unlocked","Rank":3)"),
        progressLine(R"("Engineer":"Liz Ryder","Rank":0)"),
        progressLine(R"("Engineer":"Lei Cheung","Rank":-1)"),
        progressLine(R"("Engineer":"Hera Tani")")},
       {{"Liz Ryder", {"Unlocked", 3}}}},
      {"a rank-up without an engineer changes nothing", {progressLine(R"("Rank":4)")}, {}},
      {"the list form stores a listed rank of 0",
       {progressLine(R"("Engineer":"Liz Ryder","Progress":"Unlocked","Rank":3)"),
        progressLine(R"("Engineers":[{"Engineer":"Liz Ryder","Progress":"Unlocked","Rank":0},)"
                     R"({"Engineer":"Baltanos","Progress":"Known"}])")},
       {{"Baltanos", {"Known", 0}}, {"Liz Ryder", {"Unlocked", 0}}}},
      {"Tod with a nickname is Tod McQuinn",
       {progressLine(R"("Engineer":"Tod 'The Blaster' McQuinn","Progress":"Unlocked","Rank":3)"),
        progressLine(R"("Engineers":[{"Engineer":"Tod Big Words McQuinn","Progress":"Known"}])")},
       {{"Tod McQuinn", {"Known", 0}}}},
      {"a contribution never changes progress",
       {R"({"timestamp":"2024-05-01T10:00:00Z","event":"EngineerContribution","Engineer":"Mel Brandon","Progress":"Unlocked","Rank":5})",
        R"({"timestamp":"2024-05-01T10:00:00Z","event":"EngineerContribution","Engineer":"Mel Brandon","Rank":5})"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    // ASSERT_TRUE stops the case at the first line ApplyLine rejects and prints that line. The
    // EngineerContribution case thus also checks that such lines are accepted while leaving
    // engineers empty.
    for (const std::string& text : c.lines) ASSERT_TRUE(ApplyLine(s, text)) << text;
    EXPECT_EQ(progressOf(s), c.expected);
  }
  // These checks show that the folding of the nickname form is case-sensitive on both names: a
  // lower-case "tod" or "mcquinn" is stored as written.
  EXPECT_EQ(normEngineer("Tod McQuinn"), "Tod McQuinn");
  EXPECT_EQ(normEngineer("tod x McQuinn"), "tod x McQuinn");
  EXPECT_EQ(normEngineer("Tod x mcquinn"), "Tod x mcquinn");
}

TEST(EngineerProgress, RealLines) {
  // OSTREVANE_SAMPLES must be defined by the build as the samples directory. In binary mode
  // getline keeps any carriage return, so ApplyLine must accept a line ending in one.
  std::ifstream in(std::filesystem::path(OSTREVANE_SAMPLES) / "EngineerProgress.jsonl",
                   std::ios::binary);
  ASSERT_TRUE(in);
  State s;
  for (std::string text; std::getline(in, text);) ASSERT_TRUE(ApplyLine(s, text));
  ASSERT_TRUE(s.engineers.contains("Tod McQuinn"));
  // The journal's nickname spelling must never become a key of its own; only the table's name is
  // stored.
  EXPECT_FALSE(s.engineers.contains("Tod 'The Blaster' McQuinn"));
  EXPECT_EQ(s.engineers.at("Hera Tani").Progress, "Unlocked");
  EXPECT_EQ(s.engineers.at("Hera Tani").Rank, 5);
  // More than 30 distinct engineers shows that lines are not collapsing into a few entries.
  EXPECT_GT(s.engineers.size(), 30u);
}

// A real evening: Tod McQuinn is unlocked at rank 1 and ranks up twice, the game
// writing only the new rank.
TEST(EngineerProgress, RealRankUps) {
  State s;
  // Tod's later rank-up lines carry no Progress, so "Unlocked" must come from his first line and
  // rank 3 from his last.
  applyJournalLines(s, "Journal.2025-06-28T210213.01.log");
  ASSERT_TRUE(s.engineers.contains("Tod McQuinn"));
  EXPECT_EQ(s.engineers.at("Tod McQuinn").Progress, "Unlocked");
  EXPECT_EQ(s.engineers.at("Tod McQuinn").Rank, 3);
  // Felicity has no line after the log-in's list, so her listed Invited status and rank 0 are what
  // remain.
  EXPECT_EQ(s.engineers.at("Felicity Farseer").Progress, "Invited") << "the log-in's list stands";
  EXPECT_EQ(s.engineers.at("Felicity Farseer").Rank, 0);
}

// A commander at Sol knowing the positions of some engineers' systems.
void atSol(State& s) {
  s.Sys = std::make_unique<System>();
  s.Sys->Name = "Sol";
  // x is 1, not 0, because a position of (0,0,0) counts as unknown and would hide every distance.
  s.Sys->Pos = {1, 0, 0};
  // Distances are straight-line from Sol's (1,0,0). For Khun at (1,30,40) that is sqrt(30² + 40²)
  // = 50 ly.
  s.sysPos = {{"Sol", {1, 0, 0}},          // Colonel Bris Dekker, 0 ly
              {"Deciat", {1, 0, 100}},     // Felicity Farseer, 100 ly
              {"Khun", {1, 30, 40}},       // Elvira Martuuk, 50 ly
              {"Luchtaine", {1, 0, 10}}};  // Mel Brandon, 10 ly
  // Professor Palin's system has no entry in sysPos, so his distance stays unknown. Engineers
  // absent from this map, such as Chloe Sedesi, have no progress at all.
  s.engineers = {{"Felicity Farseer", {"Unlocked", 5}},
                 {"Elvira Martuuk", {"Unlocked", 3}},
                 {"Professor Palin", {"Unlocked", 2}},
                 {"Colonel Bris Dekker", {"Invited", 0}},
                 {"Mel Brandon", {"Known", 0}}};
}

std::vector<std::string> names(const std::vector<EngineerInfo>& list) {
  std::vector<std::string> out;
  // Keeps the returned order, so ElementsAre checks the sort as well as membership.
  for (const EngineerInfo& e : list) out.push_back(e.Name);
  return out;
}

TEST(Engineer, OneRecord) {
  State s;
  atSol(s);
  // The record joins the engineer's system and base, its status from s.engineers and its distance:
  // Deciat at (1,0,100) lies 100 ly from Sol.
  EngineerInfo felicity = Engineer(s, "Felicity Farseer");
  EXPECT_EQ(felicity.Display, "Felicity Farseer");
  EXPECT_EQ(felicity.System, "Deciat");
  EXPECT_EQ(felicity.Base, "Farseer Inc");
  EXPECT_EQ(felicity.Status.Rank, 5);
  EXPECT_TRUE(felicity.Usable);
  EXPECT_FALSE(felicity.Broker);
  EXPECT_DOUBLE_EQ(felicity.Dist, 100);

  // A name starting with '@' is a broker. It is usable with no status, has no system and has Dist
  // -1, and its Display drops the '@' and adds a panel hint.
  EngineerInfo broker = Engineer(s, "@Synthesis");
  EXPECT_EQ(broker.Display, "Synthesis (right panel)");
  EXPECT_TRUE(broker.Usable);
  EXPECT_TRUE(broker.Broker);
  EXPECT_EQ(broker.Dist, -1);
  EXPECT_EQ(broker.System, "");
  EXPECT_EQ(broker.Status.Progress, "");

  // An unrecognised name keeps its own spelling as Display, gets empty place fields and Dist -1,
  // and is not usable.
  EngineerInfo stranger = Engineer(s, "Nobody Known");
  EXPECT_EQ(stranger.Display, "Nobody Known");
  EXPECT_EQ(stranger.System, "");
  EXPECT_EQ(stranger.Base, "");
  EXPECT_EQ(stranger.Dist, -1);
  EXPECT_FALSE(stranger.Usable);

  // Yi Shen has a system but an empty base.
  EXPECT_EQ(Engineer(s, "Yi Shen").Base, "");
  EXPECT_EQ(Engineer(s, "Yi Shen").System, "Einheriar");
}

TEST(Engineer, DistanceUnknownAtTheOriginOrWithoutAPosition) {
  State s;
  atSol(s);
  // Both a current position of (0,0,0) and having no current system leave every distance at -1.
  s.Sys->Pos = {0, 0, 0};
  EXPECT_EQ(Engineer(s, "Felicity Farseer").Dist, -1);
  s.Sys.reset();
  EXPECT_EQ(Engineer(s, "Felicity Farseer").Dist, -1);
  State t;
  atSol(t);
  EXPECT_EQ(Engineer(t, "Professor Palin").Dist, -1) << "Maia's position is not known";
}

TEST(PinEngineers, UsableThenNearestThenRowOrder) {
  State s;
  atSol(s);
  // Increased FSD Range grade 3: Mel Brandon, Felicity Farseer, Elvira Martuuk,
  // Professor Palin, Colonel Bris Dekker, Chloe Sedesi (in some order).
  // Professor Palin, unlocked at rank 2, cannot make grade 3 and sorts among the unusable.
  std::vector<EngineerInfo> got = PinEngineers(s, "Frame Shift Drive", "Increased FSD Range", 3, 1);
  EXPECT_THAT(names(got), ElementsAre("Elvira Martuuk", "Felicity Farseer", "Colonel Bris Dekker",
                                      "Mel Brandon", "Professor Palin", "Chloe Sedesi"));
  // Grade 5 has only three engineers.
  EXPECT_EQ(PinEngineers(s, "Frame Shift Drive", "Increased FSD Range", 5, 1).size(), 3u);
  // A grade above any in the table yields nothing.
  EXPECT_TRUE(PinEngineers(s, "Frame Shift Drive", "Increased FSD Range", 6, 1).empty());
  // 2^32 + 5 truncated to 32 bits would be 5 and return three engineers, so an empty result shows
  // the grade is compared at full width.
  EXPECT_TRUE(PinEngineers(s, "Frame Shift Drive", "Increased FSD Range", (int64_t{1} << 32) + 5, 1)
                  .empty());
}

// An engineer crafts up to the grade of the rank reached with them: from a real journal's
// list, Elvira Martuuk (rank 3, 50 ly away) and Felicity Farseer (rank 5, 100 ly away).
TEST(PinEngineers, AGradedRowNeedsTheRankOfItsGrade) {
  struct Case {
    const char* name;
    const char* type;
    const char* blueprint;
    int64_t grade;
    std::vector<std::pair<std::string, bool>> want;  // name and usable, in order
  };
  // Elvira's rank 3 makes her usable at grade 3 but not at grade 5. Professor Palin has no known
  // distance, so he sorts after both usable engineers whose distances are known. At grade 0 the
  // row has no ranks, so unlocked progress alone makes an engineer usable.
  const Case cases[] = {
      {"grade 5: only the rank-5 engineer", "Frame Shift Drive", "Increased FSD Range", 5,
       {{"Felicity Farseer", true}, {"Elvira Martuuk", false}, {"Mel Brandon", false}}},
      {"grade 3: the nearest of the two", "Frame Shift Drive", "Increased FSD Range", 3,
       {{"Elvira Martuuk", true}, {"Felicity Farseer", true}, {"Professor Palin", true},
        {"Mel Brandon", false}, {"Colonel Bris Dekker", false}, {"Chloe Sedesi", false}}},
      {"no grade: an engineer without ranks", "Unlock", "Kit Fowler", 0,
       {{"Domino Green", true}, {"@Bartender", true}}},
      {"a broker at any grade", "Chaff Launcher", "100% Refill, +2 Seconds Duration", 3,
       {{"@Synthesis", true}}},
  };
  State s;
  ASSERT_TRUE(ApplyLine(s, sampleLine("EngineerProgress.jsonl", 2)));
  // These jumps store positions for Khun and Deciat and end at Home, (1,0,0), so distances are
  // measured from there. Sol and Luchtaine stay unknown, which leaves Mel and Dekker in row order.
  // The return values of these jumps are not checked.
  ApplyLine(s, R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"FSDJump", "StarSystem":"Khun", "SystemAddress":1, "StarPos":[1,30,40] })");
  ApplyLine(s, R"({ "timestamp":"2024-05-01T10:01:00Z", "event":"FSDJump", "StarSystem":"Deciat", "SystemAddress":2, "StarPos":[1,0,100] })");
  ApplyLine(s, R"({ "timestamp":"2024-05-01T10:02:00Z", "event":"FSDJump", "StarSystem":"Home", "SystemAddress":3, "StarPos":[1,0,0] })");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, bool>> got;
    for (const EngineerInfo& e : PinEngineers(s, c.type, c.blueprint, c.grade, 1)) got.push_back({e.Name, e.Usable});
    EXPECT_EQ(got, c.want);
  }
}

TEST(PinEngineers, BrokerAfterKnownDistances) {
  State s;
  atSol(s);
  // Unlock of Kit Fowler: granted by Domino Green and the bartender.
  s.engineers["Domino Green"] = {"Unlocked", 0};
  // Orishis at 20 ly gives Domino Green a known distance, which puts him before the broker, whose
  // Dist is always -1.
  s.sysPos["Orishis"] = {1, 0, 20};
  std::vector<EngineerInfo> got = PinEngineers(s, "Unlock", "Kit Fowler", 0, 1);
  EXPECT_THAT(names(got), ElementsAre("Domino Green", "@Bartender"));
  // Without a known distance both are unknown and keep the row's order.
  s.sysPos.erase("Orishis");
  // With both distances unknown the row's own order decides.
  got = PinEngineers(s, "Unlock", "Kit Fowler", 0, 1);
  EXPECT_THAT(names(got), ElementsAre("Domino Green", "@Bartender"));
  // Not yet unlocked: the bartender, always usable, comes first.
  s.engineers["Domino Green"] = {"Invited", 0};
  got = PinEngineers(s, "Unlock", "Kit Fowler", 0, 1);
  EXPECT_THAT(names(got), ElementsAre("@Bartender", "Domino Green"));
}

}  // namespace
}  // namespace ostrevane::ed
