/*
 * Tests how reading a user file decides whether the next write keeps a copy of it, and the order
 * in which that write moves files. ReadUserFile, given a verdict function, notes a file that
 * exists but was refused or could not be opened. The first WriteUserFile after that read keeps the
 * old bytes under a .invalid or .unreadable name and logs one line; later writes keep nothing. The
 * fixture gives each test a temporary folder and a log that collects the kept-file lines. The last
 * UserFiles test swaps in WriteSteps callbacks that record each step and can make any of them
 * fail.
 */
#include "base/user_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/files_platform.h"
#include "test_support/user_files.h"
#include "test_support/temp_dir.h"

namespace ostrevane::base {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A reader that takes a text only when it starts with "{".
TextVerdict objectsOnly(std::string_view text) {
  // std::nullopt means the text is taken. A returned string is the reason for refusing it, and it
  // appears in the log line as "could not be used (not a JSON object)".
  if (text.starts_with("{")) return std::nullopt;
  return "not a JSON object";
}

class UserFiles : public ::testing::Test {
 protected:
  // Binary mode writes the text byte for byte, so rows such as " \r\n" reach the disk exactly as
  // given.
  void put(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string text(const std::filesystem::path& path) {
    auto read = ReadFile(path);
    return read ? *read : "<none>";
  }
  void read(const std::filesystem::path& path) { ReadUserFile(path, objectsOnly); }
  std::vector<std::string> names() { return test_support::FolderNames(dir.path()); }

  test_support::TempDir dir;
  // This is initialised from dir, so dir must stay declared before it.
  std::filesystem::path file = dir.path() / "vr.json";
  test_support::KeptFileLog log;
  // This binds to log's vector, so log must stay declared before it.
  std::vector<std::string>& lines = log.lines;
};

// What a read notes decides what the next write keeps: only a file that exists and was not
// taken whole, and only the first write after that read.
TEST_F(UserFiles, KeepsOnlyAFileThatWasNotTakenWhole) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    bool hold;         // the file cannot be opened while it is read
    std::vector<std::string> after;  // the folder after two writes
  };
  // The white-space row is not kept, even though objectsOnly would refuse it because it does not
  // start with "{". The cannot-be-opened row holds valid text, so only the failed open makes it
  // kept, under .unreadable.
  const Case cases[] = {
      {"no file", nullptr, false, {"vr.json"}},
      {"taken whole", "{\"a\":1}", false, {"vr.json"}},
      {"refused", "[\"a\"]\n", false, {"vr.json", "vr.json.invalid"}},
      {"nothing but white space", " \r\n", false, {"vr.json"}},
      {"cannot be opened", "{\"a\":1}", true, {"vr.json", "vr.json.unreadable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty folder and an empty log, so one row's copies and notes cannot
    // leak into the next.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    lines.clear();
    if (c.text) put(file, c.text);
    if (c.hold) {
      // held lives only in this block, so the file is blocked during the read and free again
      // before the writes.
      test_support::HeldFile held(file);
      read(file);
    } else {
      read(file);
    }
    // A read never creates a copy, so the folder holds only the original file, if there was one.
    EXPECT_EQ(names().size(), c.text ? 1u : 0u) << "a read writes nothing";
    ASSERT_TRUE(WriteUserFile(file, "{\"new\":1}"));
    // The second write shows the note is used once: it must not add a second kept copy.
    ASSERT_TRUE(WriteUserFile(file, "{\"new\":2}"));
    EXPECT_EQ(names(), c.after);
    EXPECT_EQ(text(file), "{\"new\":2}");
    if (c.after.size() == 2) {
      const std::filesystem::path kept = dir.path() / c.after[1];
      EXPECT_EQ(text(kept), c.text) << "the kept copy holds the file's bytes";
      // The logged reason depends on why the file was not taken: a failed open or a refusing
      // verdict.
      const std::string why = c.hold ? "could not be read" : "could not be used (not a JSON object)";
      EXPECT_THAT(lines, ElementsAre("vr.json " + why + ": kept as " + PathToUtf8(kept)));
    } else {
      EXPECT_THAT(lines, IsEmpty());
    }
  }
}

TEST_F(UserFiles, AReadThatTakesTheFileClearsTheNote) {
  // Refused first, then taken by a second read. The later read replaces the earlier note, so the
  // write keeps nothing.
  put(file, "broken");
  read(file);
  put(file, "{\"fixed\":1}");
  read(file);
  ASSERT_TRUE(WriteUserFile(file, "{\"new\":1}"));
  EXPECT_THAT(names(), ElementsAre("vr.json"));

  put(file, "broken");
  read(file);
  std::filesystem::remove(file);
  read(file);  // gone: nothing to keep
  ASSERT_TRUE(WriteUserFile(file, "{\"new\":1}"));
  EXPECT_THAT(names(), ElementsAre("vr.json"));
  EXPECT_THAT(lines, IsEmpty());
}

// Copies kept at earlier starts are never written over, not even by a copy of the
// program's own file that could not be read at a later start.
TEST_F(UserFiles, AnEarlierKeptCopyIsNeverReplaced) {
  // The first two kept names are already used by earlier copies, so the new copy must go to
  // .invalid.3 and both old ones keep their bytes.
  put(WithSuffix(file, ".invalid"), "first start");
  put(WithSuffix(file, ".invalid.2"), "second start");
  put(file, "third start");
  read(file);
  ASSERT_TRUE(WriteUserFile(file, "{}"));
  EXPECT_THAT(names(), ElementsAre("vr.json", "vr.json.invalid", "vr.json.invalid.2", "vr.json.invalid.3"));
  EXPECT_EQ(text(WithSuffix(file, ".invalid")), "first start");
  EXPECT_EQ(text(WithSuffix(file, ".invalid.2")), "second start");
  EXPECT_EQ(text(WithSuffix(file, ".invalid.3")), "third start");
}

// The old file moves aside only once the new data is safe on the disk, and a file that
// cannot be moved aside is not written over.
TEST_F(UserFiles, KeepsTheOldFileOnlyOnceTheNewOneIsSafe) {
  struct Case {
    const char* name;
    bool writeWorks, keepWorks, replaceWorks;
    std::vector<std::string> steps;
    bool ok;
    std::vector<std::string> after;
    std::string target;  // vr.json afterwards
  };
  // The real order is: write and flush vr.json.tmp, keep vr.json by moving it to a new name,
  // rename the temporary file over vr.json, then flush the folder. A failed write stops before
  // anything moves. A failed keep stops before the rename, leaving "old" in place. A failed rename
  // after the keep leaves only the kept copy, and in every row the temporary file is gone
  // afterwards.
  const Case cases[] = {
      {"every step works", true, true, true,
       {"write+flush vr.json.tmp", "keep vr.json vr.json.invalid", "rename vr.json.tmp vr.json", "flush folder"},
       true, {"vr.json", "vr.json.invalid"}, "new"},
      {"the write fails", false, true, true, {"write+flush vr.json.tmp"}, false, {"vr.json"}, "old"},
      {"the keep fails", true, false, true, {"write+flush vr.json.tmp", "keep vr.json vr.json.invalid"}, false,
       {"vr.json"}, "old"},
      {"the replace fails after the keep", true, true, false,
       {"write+flush vr.json.tmp", "keep vr.json vr.json.invalid", "rename vr.json.tmp vr.json"}, false,
       {"vr.json.invalid"}, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    lines.clear();
    put(file, "old");
    read(file);
    std::vector<std::string> steps;
    // The watched steps wrap the real ones, so each step still touches the disk whenever its row
    // lets it work.
    const WriteSteps& system = SystemWriteSteps();
    auto name = [](const std::filesystem::path& p) { return PathToUtf8(p.filename()); };
    WriteSteps watched{
        [&](const std::filesystem::path& f, std::string_view data) {
          steps.push_back("write+flush " + name(f));
          // The && short-circuits: in a row where the step fails, the real write never runs.
          return c.writeWorks && system.writeFlushed(f, data);
        },
        [&](const std::filesystem::path& from, const std::filesystem::path& to) {
          steps.push_back("rename " + name(from) + " " + name(to));
          return c.replaceWorks && system.renameOver(from, to);
        },
        [&](const std::filesystem::path& folder) {
          // The folder flush returns nothing, so it cannot fail the write.
          steps.push_back(folder == dir.path() ? "flush folder" : "flush " + PathToUtf8(folder));
        },
        [&](const std::filesystem::path& from, const std::filesystem::path& to) {
          steps.push_back("keep " + name(from) + " " + name(to));
          return c.keepWorks && system.renameNew(from, to);
        }};
    EXPECT_EQ(writeUserFile(file, "new", watched), c.ok);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(names(), c.after) << "no temporary file is left";
    EXPECT_EQ(text(file), c.target);
    // A copy exists only in rows whose final folder listing ends with the kept name.
    const bool kept = c.after.back() == "vr.json.invalid";
    if (kept) {
      EXPECT_EQ(text(WithSuffix(file, ".invalid")), "old");
    }
    // One log line is written only when the keep actually happened.
    EXPECT_EQ(lines.size(), kept ? 1u : 0u);
    // A file that was not kept is still noted: the next write keeps it.
    ASSERT_TRUE(WriteUserFile(file, "newer"));
    // In every row, .invalid ends up holding "old", whether the first write kept it or the retry
    // did.
    EXPECT_EQ(text(WithSuffix(file, ".invalid")), "old");
    EXPECT_EQ(text(file), "newer");
  }
}

// renameNew refuses an existing target and leaves both files as they were. To a fresh name, it
// moves the file and the source is gone.
TEST(Files, RenameNewNeverReplaces) {
  test_support::TempDir dir;
  std::ofstream(dir.path() / "a") << "a";
  std::ofstream(dir.path() / "b") << "b";
  const WriteSteps& system = SystemWriteSteps();
  EXPECT_FALSE(system.renameNew(dir.path() / "a", dir.path() / "b"));
  EXPECT_EQ(ReadFile(dir.path() / "b").value_or(""), "b");
  EXPECT_EQ(ReadFile(dir.path() / "a").value_or(""), "a");
  ASSERT_TRUE(system.renameNew(dir.path() / "a", dir.path() / "c"));
  EXPECT_EQ(ReadFile(dir.path() / "c").value_or(""), "a");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
}

}  // namespace
}  // namespace ostrevane::base
