/*
 * Tests how journal files in a folder are recognised, keyed and ordered. JournalSortKey rewrites
 * old names with a two-digit year into the new form, so both styles sort together.
 * ReadJournalStart takes the time stamp of a file's first line. Journals and ListJournals order a
 * folder's journals by those first time stamps and fall back on name order. ListJournals also
 * records each start it reads in a JournalStarts map, which the caller passes back on the next
 * listing.
 */
#include "ed/journals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"
#include "ed/gamefiles.h"
#include "ed/journal_folder.h"
#include "test_support/concat.h"

namespace ostrevane::ed {
namespace {

// The key is the name after "Journal."; the cases mark where an old name is widened. It must have
// thirteen or more bytes after the prefix, a leading digit and no dash as its fifth byte. Then
// "210314120000" becomes "2021-03-14T120000". Twelve bytes, a leading non-digit or a dash in fifth
// place leave the key unchanged.
TEST(Journals, SortKey) {
  struct Case {
    const char* name;
    const char* base;
    const char* key;
  };
  const Case cases[] = {
      {"new name", "Journal.2021-03-14T120000.01.log", "2021-03-14T120000.01.log"},
      {"old name of the same moment", "Journal.210314120000.01.log", "2021-03-14T120000.01.log"},
      {"old name, thirteen bytes after the prefix", "Journal.2103141200.xy", "2021-03-14T1200.xy"},
      {"twelve bytes are not an old name", "Journal.210314120000", "210314120000"},
      {"fifth byte a dash", "Journal.2021-xx", "2021-xx"},
      {"first byte no digit", "Journal.x10314120000.01.log", "x10314120000.01.log"},
      {"without the prefix", "210314120000.01.log", "2021-03-14T120000.01.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JournalSortKey(c.base), c.key);
  }
}

// The prefix must match in case and the name must end in ".log"; nothing between them is needed.
// "Journal.log" is too short to hold both parts.
TEST(Journals, NamesMatchThePattern) {
  EXPECT_TRUE(IsJournalName("Journal.2021-03-14T120000.01.log"));
  EXPECT_TRUE(IsJournalName("Journal..log"));
  EXPECT_FALSE(IsJournalName("Journal.log"));
  EXPECT_FALSE(IsJournalName("journal.2021-03-14T120000.01.log"));
  EXPECT_FALSE(IsJournalName("Journal.2021-03-14T120000.01.txt"));
  EXPECT_FALSE(IsJournalName("JournalX2021.log"));
}

// The expected list interleaves old and new names by the moment each encodes: 11:50, 12:00 and
// 12:30 on the 14th, then the 15th.
TEST(Journals, OldAndNewNamesSortTogetherByDate) {
  testing::JournalFolder folder;
  folder.CopyFixture("journals-mixed");
  std::vector<std::string> want = {
      folder.path("Journal.210314115000.01.log"),
      folder.path("Journal.2021-03-14T120000.01.log"),
      folder.path("Journal.210314123000.01.log"),
      folder.path("Journal.2021-03-15T080000.01.log"),
  };
  EXPECT_EQ(Journals(folder.path()), want);
  // BaseName gives the file name without its folder.
  EXPECT_EQ(BaseName(want[1]), "Journal.2021-03-14T120000.01.log");
}

// A first line with a UTC time stamp, used by several cases below.
constexpr const char* kHeader =
    R"({ "timestamp":"2026-10-25T00:29:32Z", "event":"Fileheader", "part":1, "language":"English/UK" })";

TEST(Journals, StartIsTheTimeStampOfTheFirstLine) {
  struct Case {
    const char* name;
    std::string content;
    bool read;          // false: the first line is not there yet
    const char* start;  // nullptr: it gives no time
  };
  const std::string header = kHeader;
  // NUL bytes and a byte-order mark before the line are skipped. An offset stamp is given in UTC,
  // so 13:11+02:00 becomes 11:11Z. read is false only while the first line may still be growing:
  // an empty file or one cut inside its object. A whole object without its line feed counts as
  // read, and so does a line longer than the read size.
  const Case cases[] = {
      {"a header", test::Concat(header, "\r\n{ \"timestamp\":\"2026-10-25T01:00:00Z\" }\r\n"), true,
       "2026-10-25T00:29:32Z"},
      {"a header without its line feed yet", header, true, "2026-10-25T00:29:32Z"},
      {"behind NUL bytes and a byte-order mark", test::Concat(std::string(300, '\0'), "\xEF\xBB\xBF", header, "\n"), true,
       "2026-10-25T00:29:32Z"},
      {"any first line", R"({ "event":"Docked", "timestamp":"2024-08-01T13:11:00+02:00" })", true,
       "2024-08-01T11:11:00Z"},
      {"empty: the game has only just made it", "", false, nullptr},
      {"half a time stamp", R"({ "timestamp":"2026-10-2)", false, nullptr},
      {"a whole first line without a time stamp", test::Concat("{ \"event\":\"Fileheader\" }\n", header, "\n"), true, nullptr},
      {"a time stamp that is no time", R"({ "timestamp":"yesterday", "event":"Fileheader" })", true, nullptr},
      {"only on the second line", test::Concat("{ \"event\":\"Fileheader\" }\n", header), true, nullptr},
      {"a first line longer than is read", test::Concat("{ \"event\":\"Fileheader\", \"x\":\"", std::string(600, 'x')), true,
       nullptr},
  };
  testing::JournalFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Write("Journal.2026-10-25T022932.01.log", c.content);
    std::optional<GameFile> file = GameFile::Open(path);
    ASSERT_TRUE(file);
    // start begins as a set time, so the cases without a time show that ReadJournalStart clears
    // it.
    std::optional<base::Time> start = base::Time();
    EXPECT_EQ(ReadJournalStart(*file, start), c.read);
    if (c.start) {
      EXPECT_EQ(start, *base::ParseRfc3339(c.start));
    } else {
      EXPECT_FALSE(start);
    }
  }
}

// A journal file by name and the time stamp of its first line ("" for a first line
// without one).
struct Named {
  const char* name;
  const char* start;
};

// A Fileheader line ending in CRLF, with a timestamp member only when start is non-empty.
std::string firstLine(const Named& j) {
  if (*j.start == '\0') return "{ \"event\":\"Fileheader\", \"part\":1 }\r\n";
  return test::Concat("{ \"timestamp\":\"", j.start, "\", \"event\":\"Fileheader\", \"part\":1 }\r\n");
}

TEST(Journals, OrderedByTheirFirstTimeStamp) {
  struct Case {
    const char* name;
    std::vector<Named> journals;
    std::vector<const char*> order;
  };
  // File names carry local time and first lines carry UTC. On the night the clocks go back,
  // T022932 starts at 00:29:32Z, before T020510 at 01:05:10Z, so the stamp decides. Equal stamps
  // fall back on name order, which puts part .01 before .02. A journal without a stamp stays right
  // after its predecessor by name: T021500 follows T020510, and T010000, with no predecessor,
  // comes first.
  const Case cases[] = {
      {"names in UTC",
       {{"Journal.2026-10-25T012000.01.log", "2026-10-25T01:19:48Z"},
        {"Journal.2026-10-25T003000.01.log", "2026-10-25T00:29:47Z"}},
       {"Journal.2026-10-25T003000.01.log", "Journal.2026-10-25T012000.01.log"}},
      {"the night the clocks go back: the newer journal has the smaller name",
       {{"Journal.2026-10-25T022932.01.log", "2026-10-25T00:29:32Z"},
        {"Journal.2026-10-25T020510.01.log", "2026-10-25T01:05:10Z"}},
       {"Journal.2026-10-25T022932.01.log", "Journal.2026-10-25T020510.01.log"}},
      {"the parts of one session begin at the same time",
       {{"Journal.2026-10-25T020510.02.log", "2026-10-25T01:05:10Z"},
        {"Journal.2026-10-25T020510.01.log", "2026-10-25T01:05:10Z"},
        {"Journal.2026-10-25T022932.01.log", "2026-10-25T00:29:32Z"}},
       {"Journal.2026-10-25T022932.01.log", "Journal.2026-10-25T020510.01.log",
        "Journal.2026-10-25T020510.02.log"}},
      {"a first line without a time stays after the journal before it by name",
       {{"Journal.2026-10-25T022932.01.log", "2026-10-25T00:29:32Z"},
        {"Journal.2026-10-25T021500.01.log", ""},
        {"Journal.2026-10-25T020510.01.log", "2026-10-25T01:05:10Z"},
        {"Journal.2026-10-25T010000.01.log", ""}},
       {"Journal.2026-10-25T010000.01.log", "Journal.2026-10-25T022932.01.log",
        "Journal.2026-10-25T020510.01.log", "Journal.2026-10-25T021500.01.log"}},
      {"no first line gives a time: name order",
       {{"Journal.210314123000.01.log", ""}, {"Journal.2021-03-14T120000.01.log", ""}},
       {"Journal.2021-03-14T120000.01.log", "Journal.210314123000.01.log"}},
  };
  // A fresh folder for each case keeps earlier cases' files out of the listing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::JournalFolder folder;
    for (const Named& j : c.journals) folder.Write(j.name, firstLine(j));
    std::vector<std::string> want;
    for (const char* name : c.order) want.push_back(folder.path(name));
    EXPECT_EQ(Journals(folder.path()), want);
  }
}

// Each first line is read once; one that is not there yet is read at the next listing.
TEST(Journals, FirstLinesAreRememberedOnceRead) {
  testing::JournalFolder folder;
  const Named older{"Journal.2026-10-25T022932.01.log", "2026-10-25T00:29:32Z"};
  const Named newer{"Journal.2026-10-25T020510.01.log", "2026-10-25T01:05:10Z"};
  folder.Write(older.name, firstLine(older));
  // The newer journal is empty, as the game has only just made it. Without a start it sorts by
  // name, ahead of the older one.
  folder.Write(newer.name, "");
  JournalStarts starts;
  auto names = [&] {
    std::vector<std::string> got;
    for (const JournalFile& j : ListJournals(folder.path(), starts)) got.push_back(std::string(BaseName(j.path)));
    return got;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{newer.name, older.name})) << "empty: by name";
  // An unread first line leaves no entry, so the next listing tries it again.
  EXPECT_FALSE(starts.contains(newer.name));
  folder.Write(newer.name, firstLine(newer));
  // Once written, its start of 01:05:10Z puts it after the older journal's 00:29:32Z.
  EXPECT_EQ(names(), (std::vector<std::string>{older.name, newer.name}));
  ASSERT_TRUE(starts.contains(newer.name));
  EXPECT_EQ(starts.at(newer.name), *base::ParseRfc3339(newer.start));

  // Remembered: a first line changed afterwards is not read again.
  folder.Write(older.name, firstLine({older.name, "2026-10-25T02:00:00Z"}));
  // The order holds although the older journal now claims 02:00: its remembered 00:29:32 is still
  // used.
  EXPECT_EQ(names(), (std::vector<std::string>{older.name, newer.name}));
  // A journal that went is forgotten, and read again when it comes back.
  folder.Remove(older.name);
  // Removing the file drops its entry, so the new stamp is read when it returns and now sorts it
  // last.
  EXPECT_EQ(names(), (std::vector<std::string>{newer.name}));
  EXPECT_FALSE(starts.contains(older.name));
  folder.Write(older.name, firstLine({older.name, "2026-10-25T02:00:00Z"}));
  EXPECT_EQ(names(), (std::vector<std::string>{newer.name, older.name}));
}

// The files opened to read first lines stay open when asked, up to the number asked, and
// read whole from there even after the journal went from the folder.
TEST(Journals, ListingKeepsTheFilesItOpenedWhenAsked) {
  testing::JournalFolder folder;
  const Named journals[] = {{"Journal.2026-10-25T010000.01.log", "2026-10-25T00:00:00Z"},
                            {"Journal.2026-10-25T020000.01.log", "2026-10-25T01:00:00Z"},
                            {"Journal.2026-10-25T030000.01.log", "2026-10-25T02:00:00Z"}};
  // A second line after the header lets the whole read check more than the first line.
  for (const Named& j : journals) folder.Write(j.name, firstLine(j) + "{ \"event\":\"Music\" }\r\n");
  auto keptOpen = [](const std::vector<JournalFile>& listed) {
    return std::count_if(listed.begin(), listed.end(), [](const JournalFile& j) { return j.opened != nullptr; });
  };
  JournalStarts starts;
  // By default no file is kept open.
  EXPECT_EQ(keptOpen(ListJournals(folder.path(), starts)), 0) << "none asked";
  starts.clear();
  // Clearing the starts makes every first line be read again; of the three files opened, only two
  // are kept.
  EXPECT_EQ(keptOpen(ListJournals(folder.path(), starts, 2)), 2);
  // Every start is remembered, so no file is opened and none can be kept, even with three asked.
  EXPECT_EQ(keptOpen(ListJournals(folder.path(), starts, 3)), 0) << "first lines remembered: nothing opened";

  starts.clear();
  std::vector<JournalFile> listed = ListJournals(folder.path(), starts, 3);
  // Each kept handle still reads its whole content after the file is gone from the folder.
  for (const Named& j : journals) folder.Remove(j.name);
  ASSERT_EQ(listed.size(), 3u);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(journals[i].name);
    ASSERT_NE(listed[i].opened, nullptr);
    std::string content;
    EXPECT_TRUE(ReadWhole(*listed[i].opened, content));
    EXPECT_EQ(content, firstLine(journals[i]) + "{ \"event\":\"Music\" }\r\n");
  }
}

// An empty folder and a path that does not exist both give an empty list.
TEST(Journals, MissingFolderListsNothing) {
  testing::JournalFolder folder;
  EXPECT_TRUE(Journals(folder.path()).empty());
  EXPECT_TRUE(Journals(folder.path("missing")).empty());
}

}  // namespace
}  // namespace ostrevane::ed
