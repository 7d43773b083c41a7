/*
 * Tests the VR log and the crash log with every folder moved into a temporary directory. The
 * fixture overrides the config, cache and temporary folders before each test and clears the
 * override after it. Tests call logPath before writing a log file by hand, because it returns the
 * path and creates its folder. The tests cover the line format, rotation to a .old file above
 * kLogRotateBytes, lines written from many threads and the fallback to the temporary folder. They
 * also cover crash logs written by a separate probe program that crashes on purpose.
 */
#include "vr/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "base/folders.h"
#include "base/utf.h"
#include "test_support/temp_dir.h"
#include "test_support/concat.h"

namespace ostrevane::vr {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { base::OverrideFolders({dir.path() / "config", dir.path() / "cache", dir.path() / "tmp"}); }
  void TearDown() override { base::ClearFolderOverride(); }

  // A missing file reads as "<missing>", which the rotation test uses to see that no .old file was
  // made.
  std::string read(const std::filesystem::path& p) { return base::ReadFile(p).value_or("<missing>"); }
  std::filesystem::path logFile() { return dir.path() / "cache" / "Ostrevane" / "vr.log"; }

  test_support::TempDir dir;
};

TEST_F(LogTest, LinesCarryLocalTimeTwoBlanksAndCrLf) {
  EXPECT_EQ(logPath(), logFile());
  EXPECT_TRUE(std::filesystem::is_directory(logFile().parent_path()));
  vrLog("IN VR");
  vrLog("");
  vrLog("two\nlines stay one entry");
  std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  )");
  std::string text = read(logFile());
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(std::regex_search(lines[0], line));
  // The 19-character date and time plus two blanks take 21 characters, so the message starts at
  // offset 21 and an empty message leaves a line of exactly 21.
  EXPECT_EQ(lines[0].substr(21), "IN VR");
  EXPECT_EQ(lines[1].size(), 21u);
  // A newline inside the message is kept as it is; only CR LF ends an entry.
  EXPECT_EQ(lines[2].substr(21), "two\nlines stay one entry");
}

TEST_F(LogTest, RotatesOnlyAboveTheLimit) {
  struct Case {
    const char* name;
    std::size_t size;
    bool rotated;
  };
  const Case cases[] = {
      {"exactly at the limit", kLogRotateBytes, false},
      {"one byte more", kLogRotateBytes + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the .old file lets each case start without the file of an earlier rotation.
    std::filesystem::remove(base::WithSuffix(logFile(), ".old"));
    logPath();
    std::ofstream(logFile(), std::ios::binary | std::ios::trunc) << std::string(c.size, 'x');
    vrLog("next");
    std::string old = read(base::WithSuffix(logFile(), ".old"));
    std::string cur = read(logFile());
    if (c.rotated) {
      EXPECT_EQ(old.size(), c.size);
      EXPECT_THAT(cur, ::testing::EndsWith("  next\r\n"));
      // After a rotation, the fresh file holds only the new line.
      EXPECT_LT(cur.size(), 64u);
    } else {
      EXPECT_EQ(old, "<missing>");
      // 21 characters of time and blanks, four of "next" and two of CR LF make 27.
      EXPECT_EQ(cur.size(), c.size + 27);
    }
  }
}

TEST_F(LogTest, ConcurrentRotationKeepsTheHistory) {
  logPath();
  std::string history(300000, 'h');
  std::ofstream(logFile(), std::ios::binary) << history;
  std::vector<std::thread> tasks;
  // The expectations need the history moved to .old exactly once and all 16 lines in the new file,
  // however the tasks interleave.
  for (int i = 0; i < 16; ++i) tasks.emplace_back([] { vrLog("from a task"); });
  for (auto& t : tasks) t.join();
  EXPECT_EQ(read(base::WithSuffix(logFile(), ".old")), history);
  std::string cur = read(logFile());
  std::size_t count = 0;
  for (std::size_t p = cur.find("from a task"); p != std::string::npos; p = cur.find("from a task", p + 1)) ++count;
  EXPECT_EQ(count, 16u);
}

TEST_F(LogTest, LinesWrittenAtOnceAreAllKept) {
  logPath();
  // Close below the limit, so that the log is moved once while the tasks write.
  std::string history(kLogRotateBytes - 4096, 'h');
  std::ofstream(logFile(), std::ios::binary) << history;
  constexpr int kTasks = 8, kLines = 100;
  std::vector<std::thread> tasks;
  for (int t = 0; t < kTasks; ++t) {
    tasks.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) vrLog(test::Concat("task ", std::to_string(t), " line ", std::to_string(i)));
    });
  }
  for (auto& t : tasks) t.join();
  std::string old = read(base::WithSuffix(logFile(), ".old"));
  ASSERT_EQ(old.substr(0, history.size()), history);
  // Lines written before the move sit in .old after the history, so both parts are joined to check
  // all 800 lines.
  std::string text = old.substr(history.size()) + read(logFile());
  // Every line whole, one after another, and each task's lines all there in its order.
  std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  task (\d+) line (\d+)\r\n)");
  // next[t] is the line number expected next from task t, because each task's lines must arrive in
  // order.
  std::vector<int> next(kTasks, 0);
  std::size_t end = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
    // Each match must start where the previous one ended, so a line torn by another task's write
    // leaves a gap and fails here.
    ASSERT_EQ(static_cast<std::size_t>(it->position()), end) << "a broken line after byte " << end;
    end += it->length();
    int t = std::stoi((*it)[1]);
    ASSERT_LT(t, kTasks);
    EXPECT_EQ(std::stoi((*it)[2]), next[t]) << "task " << t;
    next[t] = std::stoi((*it)[2]) + 1;
  }
  EXPECT_EQ(end, text.size()) << "a broken line at the end";
  EXPECT_THAT(next, ::testing::Each(kLines));
}

TEST_F(LogTest, WithoutCacheFolderTheLogGoesToTemp) {
  // With neither a config nor a cache folder, the log must fall back to the temporary folder.
  base::OverrideFolders({std::nullopt, std::nullopt, dir.path() / "tmp"});
  EXPECT_EQ(logPath(), dir.path() / "tmp" / "Ostrevane" / "vr.log");
  vrLog("hello");
  EXPECT_THAT(read(dir.path() / "tmp" / "Ostrevane" / "vr.log"), ::testing::EndsWith("  hello\r\n"));
  // No crash log without a cache folder.
  logCrashes("vr-crash.log");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "tmp" / "Ostrevane" / "vr-crash.log"));
}

// crash_probe (built beside this test) calls logCrashes and then crashes.
std::filesystem::path builtProbe() {
  // An empty path is returned when the test program's own path is unknown.
  auto exe = base::ExecutablePath();
  if (!exe) return {};
#ifdef _WIN32
  return exe->parent_path() / "crash_probe.exe";
#else
  return exe->parent_path() / "crash_probe";
#endif
}

// Runs the probe with the cache folder and a mode word. On Windows it returns the exit code, or a
// negative system error when the process cannot be started; elsewhere it returns the status from
// std::system.
int runProbe(const std::filesystem::path& probe, const std::filesystem::path& cache, const char* how) {
  std::string cmd = test::Concat("\"", base::PathToUtf8(probe), "\" \"", base::PathToUtf8(cache), "\" ", how);
#ifdef _WIN32
  // Started directly, as cmd.exe would not take its name, and with no standard handles, so
  // that the report on the error stream stays out of the test's output.
  std::wstring line = base::Widen(cmd);
  // Setting the standard-handles flag while leaving every handle null gives the probe no standard
  // streams.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(probe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return -int(GetLastError());
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
#else
  // Under AddressSanitizer the probe's own crash handler must be allowed to run.
  cmd = "ASAN_OPTIONS=allow_user_segv_handler=1 " + cmd + " 2>/dev/null";
  return std::system(cmd.c_str());
#endif
}

// Runs the probe that was built beside the test program.
int runProbe(const std::filesystem::path& cache, const char* how) { return runProbe(builtProbe(), cache, how); }

TEST_F(LogTest, CrashLogGetsAHeaderPerStartAndTheReport) {
  auto cache = dir.path() / "cache";
  // Each start adds a header, so a clean run followed by a crashing run must leave two headers and
  // one report.
  runProbe(cache, "clean");
  runProbe(cache, "segv");
  std::string text = read(cache / "Ostrevane" / "vr-crash.log");
  std::regex header(R"(\r\n==== 0\.7\.1 started \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\r\n)");
  auto begin = std::sregex_iterator(text.begin(), text.end(), header);
  EXPECT_EQ(std::distance(begin, std::sregex_iterator()), 2) << text;
  // rfind at position 0 checks that the text begins with CR LF and the first header.
  EXPECT_EQ(text.rfind("\r\n====", 0), 0u) << "each header is preceded by an empty line";
#ifdef _WIN32
  EXPECT_THAT(text, ::testing::HasSubstr("unhandled exception 0xc0000005"));
#else
  EXPECT_THAT(text, ::testing::HasSubstr("SIGSEGV"));
#endif
  EXPECT_THAT(text, ::testing::HasSubstr("stack:"));
}

// The report names each frame's module by its file name in UTF-8, whatever its letters.
TEST_F(LogTest, CrashReportNamesModulesInUtf8) {
  const std::string name = "\u00DCbersicht-\u0414\u043C\u0438\u0442\u0440\u0438\u0439";  // Übersicht-Дмитрий
#ifdef _WIN32
  // The probe is copied under a name with non-ASCII letters, so its stack frames carry that name.
  const std::filesystem::path probe = dir.path() / base::PathFromUtf8(name + ".exe");
#else
  const std::filesystem::path probe = dir.path() / base::PathFromUtf8(name);
#endif
  std::filesystem::copy_file(builtProbe(), probe);
  auto cache = dir.path() / "cache";
  runProbe(probe, cache, "segv");
  std::string text = read(cache / "Ostrevane" / "vr-crash.log");
  EXPECT_THAT(text, ::testing::HasSubstr("stack:"));
#ifdef _WIN32
  // On Windows a frame reads as the module name plus an offset; elsewhere the name follows a slash
  // and comes before an opening parenthesis.
  EXPECT_THAT(text, ::testing::HasSubstr("  " + name + ".exe+0x")) << text;
#else
  EXPECT_THAT(text, ::testing::HasSubstr("/" + name + "(")) << text;
#endif
}

}  // namespace
}  // namespace ostrevane::vr
