/*
 * Tests the Watcher, which replays a journal folder into a State and then follows it. A Fixture
 * ties together a temporary JournalFolder, a State and a Watcher on that folder, and reads values
 * under the State's mutex. Bootstrap replays every journal in name order and takes the snapshot
 * files. After that, each Poll applies what was appended to the newest journal, moves to a newer
 * journal and retakes changed snapshots, returning whether anything was applied. Further cases
 * cover lines split across reads, bad input, folder and file times, stale status at start-up, and
 * Live and FilesShowGame.
 */
#include "ed/watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/files.h"
#include "ed/folder_time.h"
#include "ed/gamefiles.h"
#include "ed/journal_folder.h"
#include "ed/journals.h"
#include "ed/state.h"

namespace ostrevane::ed {
namespace {

using std::chrono::seconds;
using testing::JournalFolder;

// Three journal names, oldest first by name, which is the order the Watcher must take them in.
constexpr const char* kJ1 = "Journal.2024-05-01T100000.01.log";
constexpr const char* kJ2 = "Journal.2024-05-01T120000.01.log";
constexpr const char* kJ3 = "Journal.2024-05-01T140000.01.log";

// A fuel scoop line: its total becomes FuelLevel, so the last line applied shows.
std::string scoop(int total, std::string_view end = "\r\n") {
  // A scoop line ends with CRLF unless another ending is passed; "" leaves the line unfinished.
  return R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"FuelScoop", "Scooped":1.0, "Total":)" +
         std::to_string(total) + " }" + std::string(end);
}

// The Live cases use this line for a running game, and a scoop line for a game that is not
// running.
const std::string kLoadGame =
    "{ \"timestamp\":\"2024-05-01T09:59:00Z\", \"event\":\"LoadGame\", \"Ship\":\"adder\", \"ShipID\":1 }\r\n";

// Members are built in declaration order, so the folder and the State exist before the Watcher is
// made on them.
struct Fixture {
  JournalFolder folder;
  std::unique_ptr<State> state = NewState();
  Watcher w = NewWatcher(folder.path(), *state);

  // Reads under State::Mu, the mutex held while the State is read.
  uint64_t version() {
    std::lock_guard lock(state->Mu);
    return state->Version;
  }
  double fuel() {
    std::lock_guard lock(state->Mu);
    return state->FuelLevel;
  }
};

TEST(Watcher, BootstrapReplaysEveryJournalInOrder) {
  Fixture f;
  f.folder.CopyFixture("journals-mixed");
  f.w.Bootstrap();
  // The mixed fixture's journals give fuel use 1, 2, 3 only when they are replayed in order.
  EXPECT_EQ(f.state->FuelUsed, (std::vector<double>{1, 2, 3}));
  ASSERT_TRUE(f.state->Sys);
  EXPECT_EQ(f.state->Sys->Name, "Delta");
  EXPECT_TRUE(f.state->Docked);
  EXPECT_TRUE(f.state->Running) << "the .txt file beside the journals is no journal";
  // Ten lines are applied in all. A Poll with nothing new returns false and leaves Version alone.
  EXPECT_EQ(f.state->Version, 10u);
  // After the replay, cur names the newest journal and lastAct holds its modification time.
  EXPECT_EQ(f.w.cur, f.folder.path("Journal.2021-03-15T080000.01.log"));
  EXPECT_EQ(f.w.lastAct, f.folder.ModTime("Journal.2021-03-15T080000.01.log"));
  EXPECT_FALSE(f.w.Poll());
  EXPECT_EQ(f.state->Version, 10u);

  // The same as applying every line of every journal in order.
  State direct;
  for (const std::string& path : Journals(f.folder.path())) {
    std::string content;
    ASSERT_TRUE(ReadWhole(path, content));
    applyAll(direct, content);
  }
  EXPECT_EQ(direct.Version, f.state->Version);
  EXPECT_EQ(direct.LastEvent, f.state->LastEvent);
  EXPECT_EQ(direct.FuelUsed, f.state->FuelUsed);
  EXPECT_EQ(direct.FuelLevel, f.state->FuelLevel);
  EXPECT_EQ(direct.FuelCap, f.state->FuelCap);
  EXPECT_EQ(direct.sysPos, f.state->sysPos);
  EXPECT_EQ(direct.DockedMarket, f.state->DockedMarket);
}

TEST(Watcher, BootstrapSaysHowManyJournalsAndBytesItRead) {
  Fixture f;
  const std::string older = kLoadGame + scoop(10);
  const std::string newest = scoop(11) + scoop(12, "");  // the unfinished line is read too
  f.folder.Write(kJ1, older);
  std::filesystem::create_directory(f.folder.path(kJ2));  // a journal's name that cannot be read
  f.folder.Write(kJ3, newest);
  f.folder.Write("Journal.2024-05-01T100000.01.txt", scoop(13));
  // listed counts the three names that match a journal name, the directory included, while the
  // .txt file is not listed. read counts the two that could be read, and bytes sums both files,
  // the unfinished line included.
  EXPECT_EQ(f.w.Bootstrap(), (ReplayRead{.listed = 3, .read = 2, .bytes = older.size() + newest.size()}));
  EXPECT_EQ(f.fuel(), 11) << "the unfinished line is left for the first tick";
}

// The replay reads each journal through the file its listing opened for the first line:
// one open a journal, so a journal that goes in between is read all the same.
TEST(Watcher, BootstrapOpensEachJournalOnce) {
  Fixture f;
  f.folder.Write(kJ1, kLoadGame + scoop(10));
  f.folder.Write(kJ2, scoop(11));
  const std::string bytes = kLoadGame + scoop(10) + scoop(11);
  // The callback removes both files on its call with done at 0, after the listing. Bytes and a
  // fuel of 11 show both were still read.
  ReplayRead got = f.w.Bootstrap([&](std::size_t done, std::size_t) {
    if (done > 0) return;
    f.folder.Remove(kJ1);
    f.folder.Remove(kJ2);
  });
  EXPECT_EQ(got, (ReplayRead{.listed = 2, .read = 2, .bytes = bytes.size()}));
  EXPECT_EQ(f.fuel(), 11);
}

TEST(Watcher, BootstrapOfTheNewestJournalThenTheFirstPoll) {
  struct Case {
    const char* name;
    std::string atStart;      // the newest journal at start-up
    double fuelAfterStart;    // 0: nothing applied
    std::string appended;     // written before the first tick
    double fuelAfterPoll;
    uint64_t lines;           // lines applied in all
  };
  // half is a whole scoop of 3 without its line feed, split at byte 40 between start-up and the
  // first tick.
  const std::string half = scoop(3, "");
  // In the unfinished case, the first 40 bytes wait until the rest arrives. A journal that is a
  // single line with no line feed is applied at start-up, and the line feed appended later does
  // not apply it again.
  const Case cases[] = {
      {"ends with a line feed", scoop(1) + scoop(2), 2, scoop(3), 3, 3},
      {"unfinished last line", scoop(1) + half.substr(0, 40), 1, half.substr(40) + "\r\n", 3, 2},
      {"no line feed at all: one line", scoop(1, ""), 1, "\r\n" + scoop(3), 3, 2},
      {"empty journal", "", 0, scoop(3), 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.folder.Write(kJ1, scoop(7));
    f.folder.Write(kJ2, c.atStart);
    f.w.Bootstrap();
    // With nothing applied from kJ2, the fuel is still the 7 from kJ1.
    EXPECT_EQ(f.fuel(), c.fuelAfterStart == 0 ? 7 : c.fuelAfterStart);
    f.folder.Append(kJ2, c.appended);
    EXPECT_TRUE(f.w.Poll());
    EXPECT_EQ(f.fuel(), c.fuelAfterPoll);
    // The 1 is kJ1's scoop, and lines counts those applied from kJ2.
    EXPECT_EQ(f.version(), 1 + c.lines);
    EXPECT_FALSE(f.w.Poll());
  }
}

TEST(Watcher, LineSplitAcrossTwoReadsIsAppliedOnceWhole) {
  Fixture f;
  f.folder.Write(kJ1, kLoadGame);
  f.w.Bootstrap();
  std::string line = scoop(5, "\r\n");
  f.folder.Append(kJ1, line.substr(0, 30));
  // An incomplete line is held in partial and applies nothing, so Poll returns false.
  EXPECT_FALSE(f.w.Poll());
  EXPECT_EQ(f.version(), 1u);
  EXPECT_EQ(f.w.partial, line.substr(0, 30));
  f.folder.Append(kJ1, line.substr(30, 20));
  EXPECT_FALSE(f.w.Poll());
  // This read completes the line and starts the next, so only one line is applied and 10 bytes
  // wait.
  f.folder.Append(kJ1, line.substr(50) + scoop(6, "\r\n").substr(0, 10));
  EXPECT_TRUE(f.w.Poll());
  EXPECT_EQ(f.version(), 2u);
  EXPECT_EQ(f.fuel(), 5);
  f.folder.Append(kJ1, scoop(6, "\r\n").substr(10));
  EXPECT_TRUE(f.w.Poll());
  EXPECT_EQ(f.version(), 3u);
  EXPECT_EQ(f.fuel(), 6);
}

TEST(Watcher, SwitchingJournalsReadsTheOldOneToItsEnd) {
  Fixture f;
  f.folder.Write(kJ1, scoop(1));
  f.w.Bootstrap();
  // The game writes its last lines into the old journal (the very last one without a
  // line feed) and opens a new one, all within one tick.
  f.folder.Append(kJ1, scoop(2) + scoop(3, ""));
  f.folder.Write(kJ2, scoop(4));
  EXPECT_TRUE(f.w.Poll());
  // 4 counts the start-up scoop plus the three of this tick. The old journal's unfinished last
  // line is applied because the switch ends it.
  EXPECT_EQ(f.version(), 4u);
  EXPECT_EQ(f.fuel(), 4) << "the old journal's lines come first";
  EXPECT_EQ(f.w.cur, f.folder.path(kJ2));
  f.folder.Append(kJ2, scoop(5));
  EXPECT_TRUE(f.w.Poll());
  EXPECT_EQ(f.version(), 5u);
}

TEST(Watcher, RemovingTheNewestJournalNeverReplaysAnOlderOne) {
  Fixture f;
  f.folder.Write(kJ1, scoop(1) + scoop(2));
  f.folder.Write(kJ2, scoop(3));
  f.w.Bootstrap();
  ASSERT_EQ(f.version(), 3u);
  f.folder.Remove(kJ2);
  // With the newest journal gone, Poll stays quiet and does not fall back to kJ1, which would
  // apply its lines again.
  EXPECT_FALSE(f.w.Poll());
  EXPECT_FALSE(f.w.Poll());
  EXPECT_EQ(f.version(), 3u);
  EXPECT_EQ(f.fuel(), 3);
  // A journal later by name is picked up and followed.
  f.folder.Write(kJ3, scoop(9));
  EXPECT_TRUE(f.w.Poll());
  EXPECT_EQ(f.version(), 4u);
  EXPECT_EQ(f.fuel(), 9);
}

TEST(Watcher, BadInputNeverStopsTheWatcher) {
  Fixture f;
  f.folder.Write(kJ1, "");
  f.w.Bootstrap();
  // huge is a Commander line with a name of 2^20 bytes; junk is a scoop whose total is 2^20 nines
  // followed by x.
  std::string huge = R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Commander", "FID":"F1", "Name":")" +
                     std::string(1 << 20, 'x') + "\" }\r\n";
  std::string junk = "{ \"event\":\"FuelScoop\", \"Total\":" + std::string(1 << 20, '9') + "x }\r\n";
  // The length 5 is given because the text begins with a NUL byte, which would otherwise end the
  // string. The other bad lines are a cut-off total, a string total and invalid UTF-8 in a station
  // name.
  f.folder.Append(kJ1, scoop(1) +
                           "{ \"timestamp\":\"2024-05-01T10:00:00Z\", \"event\":\"FuelScoop\", \"Total\":\r\n" +
                           scoop(2) +
                           "{ \"timestamp\":\"2024-05-01T10:00:00Z\", \"event\":\"FuelScoop\", \"Total\":\"3\" }\r\n" +
                           "{ \"timestamp\":\"2024-05-01T10:00:00Z\", \"event\":\"Docked\", \"StationName\":\"Bad \xff\xfe Port\", \"MarketID\":1 }\r\n" +
                           huge + junk + std::string("\x00\x01\x02\r\n", 5) + scoop(4));
  EXPECT_TRUE(f.w.Poll());
  EXPECT_EQ(f.version(), 5u) << "the scoops 1, 2 and 4, the docking and the huge line";
  EXPECT_EQ(f.fuel(), 4);
  EXPECT_EQ(f.state->Station, "Bad \xEF\xBF\xBD\xEF\xBF\xBD Port") << "broken bytes read as U+FFFD";
}

// The folder is listed again when its time moves, or while that time is too recent to
// tell a later change apart; otherwise the last listing stands.
TEST(Watcher, NewJournalFoundThroughTheFolderTime) {
  struct Case {
    const char* name;
    seconds age;      // of the folder's time when the new journal appears
    bool seenAtOnce;  // even though the new journal left that time as it was
  };
  const Case cases[] = {{"an old folder time", seconds(60), false},
                        {"a folder time within the clock's slack", seconds(1), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    std::filesystem::path dir = base::PathFromUtf8(f.folder.path());
    // Times are floored to whole seconds so that setting the folder time back to at compares
    // equal.
    auto at = std::chrono::floor<seconds>(std::filesystem::file_time_type::clock::now()) - c.age;
    f.folder.Write(kJ1, scoop(1));
    f.w.Bootstrap();
    testing::SetFolderTime(dir, at);
    EXPECT_FALSE(f.w.Poll());
    f.folder.Write(kJ2, scoop(2));
    // Writing kJ2 moved the folder time, so it is set back to at. Only when at is recent does Poll
    // list the folder anyway.
    testing::SetFolderTime(dir, at);
    EXPECT_EQ(f.w.Poll(), c.seenAtOnce);
    // Moving the folder time one second forward makes every case list the folder.
    testing::SetFolderTime(dir, at + seconds(1));
    f.w.Poll();
    EXPECT_EQ(f.w.cur, f.folder.path(kJ2));
    EXPECT_EQ(f.fuel(), 2);
  }
}

// Snapshot texts.
constexpr std::string_view kStatus =
    R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Status", "Flags":16842765, "Balance":5 })";
// An empty ship hold; the one-system route follows.
constexpr std::string_view kCargo =
    R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Cargo", "Vessel":"Ship", "Count":0, "Inventory":[ ] })";
constexpr std::string_view kRoute =
    R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"NavRoute", "Route":[ { "StarSystem":"Sol", "SystemAddress":10477373803, "StarPos":[0,0,0], "StarClass":"G" } ] })";

TEST(Watcher, SnapshotTakenAgainOnlyWhenItsTimeChanges) {
  Fixture f;
  f.folder.Write("Cargo.json", kCargo);
  f.folder.Pin("Cargo.json");
  f.w.Bootstrap();
  EXPECT_EQ(f.version(), 1u);
  EXPECT_FALSE(f.w.Poll());

  // The file is rewritten and its time is set back, so only its time decides whether it is read
  // again.
  auto mod = f.folder.FileTime("Cargo.json");
  f.folder.Write("Cargo.json", std::string(kCargo) + " ");
  f.folder.SetFileTime("Cargo.json", mod);
  EXPECT_FALSE(f.w.Poll()) << "rewritten with the same time: not read again";
  EXPECT_EQ(f.version(), 1u);

  // Moving the time by one second is enough for the file to be read again.
  f.folder.Shift("Cargo.json", seconds(1));
  EXPECT_TRUE(f.w.Poll());
  EXPECT_EQ(f.version(), 2u);
}

TEST(Watcher, SnapshotThatIsNotTakenIsReadAgain) {
  struct Case {
    const char* name;
    const char* file;
    std::string broken;
    std::string good;
  };
  // Each broken text fails to decode or lacks what the snapshot needs: a MarketID of 0, cargo of
  // only white space, or a cut-off status or route.
  const Case cases[] = {
      {"half-written market", "Market.json", R"({ "timestamp":"2024-05-01T10:00:00Z", "MarketID":12)",
       R"({ "timestamp":"2024-05-01T10:00:00Z", "MarketID":128, "Items":[] })"},
      {"market without id", "Market.json", R"({ "timestamp":"2024-05-01T10:00:00Z", "MarketID":0 })",
       R"({ "timestamp":"2024-05-01T10:00:00Z", "MarketID":128 })"},
      {"empty cargo", "Cargo.json", "  \r\n", std::string(kCargo)},
      {"half-written status", "Status.json", std::string(kStatus.substr(0, 50)), std::string(kStatus)},
      {"half-written route", "NavRoute.json", std::string(kRoute.substr(0, 60)), std::string(kRoute)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.w.Bootstrap();
    f.folder.Write(c.file, c.broken);
    f.folder.Pin(c.file);
    auto mod = f.folder.FileTime(c.file);
    // A snapshot that is not taken applies nothing on any Poll while it stays broken.
    EXPECT_FALSE(f.w.Poll());
    EXPECT_FALSE(f.w.Poll());
    EXPECT_EQ(f.version(), 0u);
    f.folder.Write(c.file, c.good);
    // The good text is given the broken one's time, so only the untaken last read makes Poll look
    // at it again.
    f.folder.SetFileTime(c.file, mod);
    EXPECT_TRUE(f.w.Poll()) << "same time, but the last read was not taken";
    EXPECT_EQ(f.version(), 1u);
    EXPECT_FALSE(f.w.Poll());
  }
}

TEST(Watcher, StatusFromAnEarlierSessionIsNotAppliedAtStart) {
  struct Case {
    int ageSeconds;
    bool applied;
  };
  // At start-up, a status written 600 s or more before Now is left out, while one written 599 s
  // before is applied.
  const Case cases[] = {{601, false}, {600, false}, {599, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ageSeconds);
    Fixture f;
    f.folder.Write("Status.json", kStatus);
    base::Time written = f.folder.ModTime("Status.json");
    // Now is replaced so that the age relative to the file's time is exact.
    f.w.Now = [&] { return written.Add(seconds(c.ageSeconds)); };
    f.w.Bootstrap();
    EXPECT_EQ(f.state->Status.Flags, c.applied ? 16842765u : 0u);
    EXPECT_FALSE(f.w.Poll()) << "taken either way: not read again while unchanged";
    f.folder.Write("Status.json", R"({ "timestamp":"2024-05-01T10:00:09Z", "event":"Status", "Flags":4 })");
    f.folder.Shift("Status.json", seconds(2));
    EXPECT_TRUE(f.w.Poll()) << "a later change is applied";
    EXPECT_EQ(f.state->Status.Flags, 4u);
  }
}

TEST(Watcher, RouteClearedByItsSnapshot) {
  Fixture f;
  f.folder.Write("NavRoute.json", kRoute);
  f.w.Bootstrap();
  ASSERT_EQ(f.state->Route.size(), 1u);
  uint64_t before = f.version();
  // Even with the Route array cut short, the NavRouteClear event clears the route and raises
  // Version once.
  f.folder.Write("NavRoute.json", R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"NavRouteClear", "Route":[ broken)");
  f.folder.Shift("NavRoute.json", seconds(1));
  EXPECT_TRUE(f.w.Poll());
  EXPECT_TRUE(f.state->Route.empty());
  EXPECT_EQ(f.version(), before + 1);
  EXPECT_FALSE(f.w.Poll());
}

// Live, and what the files alone show before the state is replayed.
TEST(Watcher, Live) {
  struct Case {
    const char* name;
    bool running;
    int statusAge;  // seconds; -1: no status snapshot
    int journalAge;
    bool live;
    bool files;  // FilesShowGame, asked before the replay
  };
  // While Running, the game is live when the status is younger than 120 s or the journal younger
  // than 900 s. FilesShowGame, asked before Bootstrap, uses the same limits but ignores Running,
  // as the first case shows.
  const Case cases[] = {
      {"not running, all fresh", false, 1, 1, false, true},
      {"status written 119 s ago", true, 119, 5000, true, true},
      {"status 120 s old", true, 120, 5000, false, false},
      {"old status, journal read 899 s ago", true, 5000, 899, true, true},
      {"old status, journal 900 s old", true, 5000, 900, false, false},
      {"no status, fresh journal", true, -1, 10, true, true},
      {"no status, old journal", true, -1, 1000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.folder.Write(kJ1, c.running ? kLoadGame : scoop(1));
    f.folder.Pin(kJ1);
    base::Time journal = f.folder.ModTime(kJ1);
    if (c.statusAge >= 0) {
      f.folder.Write("Status.json", kStatus);
      // With now set journalAge after the journal, this makes the status exactly statusAge old.
      // For 119 and 5000, the status time is J + 4881 and now is J + 5000, so the age is 119.
      f.folder.SetFileTime("Status.json", f.folder.FileTime(kJ1) - seconds(c.statusAge - c.journalAge));
    }
    base::Time now = journal.Add(seconds(c.journalAge));
    f.w.Now = [&] { return now; };
    EXPECT_EQ(f.w.FilesShowGame(), c.files);
    f.w.Bootstrap();
    EXPECT_EQ(f.w.Live(), c.live);
  }

  // The journal that counts is the newest by name, whichever was written last.
  Fixture f;
  f.folder.Write(kJ1, kLoadGame);
  f.folder.Write(kJ2, kLoadGame);
  f.folder.Pin(kJ1);
  // kJ2 is newest by name but is set 1000 s older than kJ1, which puts it past the 900 s journal
  // limit.
  f.folder.SetFileTime(kJ2, f.folder.FileTime(kJ1) - seconds(1000));
  base::Time now = f.folder.ModTime(kJ1).Add(seconds(10));
  f.w.Now = [&] { return now; };
  EXPECT_FALSE(f.w.FilesShowGame()) << "the newest journal was written 1010 s ago";
  f.folder.SetFileTime(kJ2, f.folder.FileTime(kJ1));
  EXPECT_TRUE(f.w.FilesShowGame());
  f.folder.SetFileTime(kJ2, f.folder.FileTime(kJ1) - seconds(1000));
  EXPECT_FALSE(f.w.FilesShowGame());
  f.folder.Write(kJ3, kLoadGame);  // the game starts a journal while the replay runs
  f.folder.SetFileTime(kJ3, f.folder.FileTime(kJ1));
  EXPECT_TRUE(f.w.FilesShowGame()) << "a journal newer by name, written since the last look";
  EXPECT_FALSE(NewWatcher(f.folder.path("not yet"), *f.state).FilesShowGame()) << "no folder";
}

TEST(Watcher, MissingFolderDoesNothing) {
  JournalFolder folder;
  State s;
  Watcher w = NewWatcher(folder.path("not yet"), s);
  w.Bootstrap();
  EXPECT_FALSE(w.Poll());
  EXPECT_FALSE(w.Live());
  EXPECT_EQ(s.Version, 0u);
  // cur stays empty because no journal was found.
  EXPECT_TRUE(w.cur.empty());
}

TEST(Watcher, JsonOK) {
  // jsonOK accepts text that is one whole JSON object, allowing surrounding white space and a
  // leading byte-order mark or NUL bytes. It refuses arrays, empty text and unclosed objects.
  EXPECT_TRUE(jsonOK("{}"));
  EXPECT_TRUE(jsonOK(" \r\n{ \"a\":1 }\r\n"));
  EXPECT_FALSE(jsonOK("{"));
  EXPECT_FALSE(jsonOK("{ \"a\":1 "));
  EXPECT_FALSE(jsonOK("[]"));
  EXPECT_FALSE(jsonOK(""));
  EXPECT_TRUE(jsonOK("\xEF\xBB\xBF{ \"a\":1 }\r\n")) << "after a byte-order mark";
  EXPECT_TRUE(jsonOK(std::string(8, '\0') + "{ \"a\":1 }")) << "after NUL bytes";
}

}  // namespace
}  // namespace ostrevane::ed
