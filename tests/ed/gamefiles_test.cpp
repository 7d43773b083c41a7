/*
 * Tests positional reads on an opened game file and the two helpers that read a file whole or from
 * an offset to its end. Each test writes a journal into its own JournalFolder, opens it with
 * GameFile::Open, and compares the bytes it gets back with the bytes written. Text appended
 * between reads shows that a later read also sees bytes the file gained after it was opened.
 */
#include "ed/gamefiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ed/journal_folder.h"

namespace ostrevane::ed {
namespace {

using testing::JournalFolder;

// Each read names its offset: one that followed the file's last read instead would
// give other bytes.
TEST(GameFileTest, ReadsAtTheOffsetAskedAndShortOnlyAtTheEnd) {
  JournalFolder folder;
  const std::string path = folder.Write("Journal.2024-05-01T100000.01.log", "0123456789");
  std::optional<GameFile> file = GameFile::Open(path);
  ASSERT_TRUE(file);
  struct Step {
    const char* name;
    const char* appended;  // written before the read
    int64_t offset;
    std::size_t size;
    std::string want;
  };
  const Step steps[] = {
      {"the middle", "", 3, 4, "3456"},
      {"back to the start", "", 0, 3, "012"},
      {"past the end: short", "", 6, 10, "6789"},
      {"at the end", "", 10, 4, ""},
      {"beyond the end", "", 12, 4, ""},
      {"what the game wrote since", "abc", 8, 10, "89abc"},
      {"an earlier part again", "", 1, 2, "12"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // An empty append leaves the file at its 10 bytes; only the "abc" step grows it to 13, so 10
    // bytes asked at offset 8 give "89abc".
    folder.Append("Journal.2024-05-01T100000.01.log", s.appended);
    // The buffer is filled with '?' so that only the count returned decides which bytes are
    // compared.
    std::string buf(s.size, '?');
    std::optional<std::size_t> got = file->ReadAt(s.offset, buf.data(), buf.size());
    ASSERT_TRUE(got);
    EXPECT_EQ(buf.substr(0, *got), s.want);
  }
}

TEST(GameFileTest, ReadWholeAndReadRestTakeFilesLargerThanOneRead) {
  JournalFolder folder;
  std::string content;
  // Lines "0\r\n", "1\r\n" and so on until the text reaches 3 << 20 = 3,145,728 bytes.
  for (int i = 0; content.size() < (3u << 20); ++i) content += std::to_string(i) + "\r\n";
  const std::string path = folder.Write("Journal.2024-05-01T100000.01.log", content);
  // The string starts non-empty, so the comparison shows that ReadWhole replaces what it held.
  std::string whole = "left from before";
  ASSERT_TRUE(ReadWhole(path, whole));
  EXPECT_TRUE(whole == content) << whole.size() << " bytes of " << content.size();

  std::optional<GameFile> file = GameFile::Open(path);
  ASSERT_TRUE(file);
  // ReadRest appends instead: "kept " must stay in front of the bytes from offset 1000 to the end.
  std::string rest = "kept ";
  ASSERT_TRUE(ReadRest(*file, 1000, rest));
  EXPECT_TRUE(rest == "kept " + content.substr(1000)) << rest.size();
}

}  // namespace
}  // namespace ostrevane::ed
