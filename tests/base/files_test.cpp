#include "base/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/files_platform.h"
#include "base/folders.h"
#include "test_support/temp_dir.h"

namespace ostrevane::base {
namespace {

std::string slurp(const std::filesystem::path& p) {
  auto r = ReadFile(p);
  return r ? *r : "<" + r.error() + ">";
}

TEST(Files, AtomicWriteCreatesAndReplaces) {
  test_support::TempDir dir;
  auto target = dir.path() / "vr.json";
  ASSERT_TRUE(WriteFileAtomic(target, "first"));
  EXPECT_EQ(slurp(target), "first");
  // Replacing an existing file must work on Windows too (a plain rename refuses there).
  ASSERT_TRUE(WriteFileAtomic(target, std::string("second\r\n\0bytes", 14)));
  EXPECT_EQ(slurp(target), std::string("second\r\n\0bytes", 14));
  EXPECT_FALSE(std::filesystem::exists(WithSuffix(target, ".tmp")));
}

TEST(Files, FailedWriteKeepsThePreviousFile) {
  test_support::TempDir dir;
  auto target = dir.path() / "pins.json";
  ASSERT_TRUE(WriteFileAtomic(target, "keep me"));
  // The ".tmp" name is taken by a folder, so the temporary file cannot be written.
  std::filesystem::create_directory(WithSuffix(target, ".tmp"));
  EXPECT_FALSE(WriteFileAtomic(target, "lost"));
  EXPECT_EQ(slurp(target), "keep me");
  // A target in a missing folder fails without creating anything.
  EXPECT_FALSE(WriteFileAtomic(dir.path() / "no" / "such" / "file", "x"));
}

// A whole-file write flushes the new data before the rename and the folder after it,
// so that a power cut leaves the old file or the new one whole; a failed step removes
// the temporary file and keeps the old one.
TEST(Files, AtomicWriteFlushesBeforeTheRename) {
  struct Case {
    const char* name;
    bool writeWorks, renameWorks;
    std::vector<std::string> steps;
    bool ok;
  } cases[] = {
      {"every step works", true, true, {"write+flush vr.json.tmp", "rename vr.json.tmp vr.json", "flush folder"}, true},
      {"the write fails", false, true, {"write+flush vr.json.tmp"}, false},
      {"the rename fails", true, false, {"write+flush vr.json.tmp", "rename vr.json.tmp vr.json"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    auto target = dir.path() / "vr.json";
    ASSERT_TRUE(WriteFileAtomic(target, "old"));
    std::vector<std::string> steps;
    const WriteSteps& system = SystemWriteSteps();
    WriteSteps watched{
        [&](const std::filesystem::path& file, std::string_view data) {
          steps.push_back("write+flush " + file.filename().string());
          return system.writeFlushed(file, data) && c.writeWorks;
        },
        [&](const std::filesystem::path& from, const std::filesystem::path& to) {
          steps.push_back("rename " + from.filename().string() + " " + to.filename().string());
          return c.renameWorks && system.renameOver(from, to);
        },
        [&](const std::filesystem::path& folder) {
          steps.push_back(folder == dir.path() ? "flush folder" : "flush " + folder.string());
          system.flushFolder(folder);
        },
        system.renameNew};
    EXPECT_EQ(writeFileAtomic(target, "new", watched), c.ok);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(slurp(target), c.ok ? "new" : "old");
    EXPECT_FALSE(std::filesystem::exists(WithSuffix(target, ".tmp")));
  }
}

TEST(Files, RenameOverReplacesTheTarget) {
  test_support::TempDir dir;
  std::ofstream(dir.path() / "a") << "new";
  std::ofstream(dir.path() / "b") << "old";
  ASSERT_TRUE(RenameOver(dir.path() / "a", dir.path() / "b"));
  EXPECT_EQ(slurp(dir.path() / "b"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
  EXPECT_FALSE(RenameOver(dir.path() / "a", dir.path() / "b"));
}

TEST(Files, ReadMissingFileIsAnError) {
  test_support::TempDir dir;
  auto r = ReadFile(dir.path() / "absent");
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().find("absent"), std::string::npos);
}

TEST(Files, Utf8PathsRoundTrip) {
  test_support::TempDir dir;
  auto p = dir.path() / PathFromUtf8("Saved Games \xC3\x85sa \xE2\x9C\x93");
  ASSERT_TRUE(MakeDirs(p));
  ASSERT_TRUE(WriteFileAtomic(p / "x.txt", "ok"));
  EXPECT_EQ(slurp(p / "x.txt"), "ok");
  EXPECT_EQ(PathToUtf8(p.filename()), "Saved Games \xC3\x85sa \xE2\x9C\x93");
  EXPECT_EQ(PathToUtf8(WithSuffix(p / "vr.log", ".old").filename()), "vr.log.old");
}

TEST(Folders, OverrideAndPlatformAnswers) {
  test_support::TempDir dir;
  OverrideFolders({dir.path() / "cfg", std::nullopt, dir.path() / "tmp"});
  EXPECT_EQ(UserConfigDir(), dir.path() / "cfg");
  EXPECT_EQ(UserCacheDir(), std::nullopt);
  EXPECT_EQ(TempDir(), dir.path() / "tmp");
  ClearFolderOverride();
  // The platform's own folders are absolute paths (Wine has them too).
  auto cfg = UserConfigDir();
  ASSERT_TRUE(cfg.has_value());
  EXPECT_TRUE(cfg->is_absolute());
  EXPECT_TRUE(TempDir().is_absolute());
  auto exe = ExecutablePath();
  ASSERT_TRUE(exe.has_value());
  EXPECT_TRUE(std::filesystem::exists(*exe));
}

}  // namespace
}  // namespace ostrevane::base
