#include "ed/journals.h"

#include <gtest/gtest.h>

#include "ed/journal_folder.h"

namespace ostrevane::ed {
namespace {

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

TEST(Journals, NamesMatchThePattern) {
  EXPECT_TRUE(IsJournalName("Journal.2021-03-14T120000.01.log"));
  EXPECT_TRUE(IsJournalName("Journal..log"));
  EXPECT_FALSE(IsJournalName("Journal.log"));
  EXPECT_FALSE(IsJournalName("journal.2021-03-14T120000.01.log"));
  EXPECT_FALSE(IsJournalName("Journal.2021-03-14T120000.01.txt"));
  EXPECT_FALSE(IsJournalName("JournalX2021.log"));
}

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
  EXPECT_EQ(BaseName(want[1]), "Journal.2021-03-14T120000.01.log");
}

TEST(Journals, MissingFolderListsNothing) {
  testing::JournalFolder folder;
  EXPECT_TRUE(Journals(folder.path()).empty());
  EXPECT_TRUE(Journals(folder.path("missing")).empty());
}

}  // namespace
}  // namespace ostrevane::ed
