// One real update: a copy of the probe program swaps in its ".download" and
// restarts into it, and the new one waits for the old, removes ".old" and
// records that it ran.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/files.h"
#include "base/folders.h"
#include "test_support/temp_dir.h"
#include "update/process.h"

namespace ostrevane::update {
namespace {

using namespace std::chrono_literals;

#ifdef _WIN32
constexpr const char* kExeSuffix = ".exe";
#else
constexpr const char* kExeSuffix = "";
#endif

std::string slurp(const std::filesystem::path& p) { return base::ReadFile(p).value_or("<missing>"); }

bool waitForFile(const std::filesystem::path& p, std::chrono::seconds limit) {
  auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(p)) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

TEST(RealSwap, TheNewVersionWaitsForTheOldRemovesItAndRuns) {
  auto here = base::ExecutablePath();
  ASSERT_TRUE(here);
  auto probe = here->parent_path() / (std::string("update_swap_probe") + kExeSuffix);
  ASSERT_TRUE(std::filesystem::exists(probe)) << probe;
  test_support::TempDir dir;
  auto app = dir.path() / (std::string("OstrevaneVR") + kExeSuffix);
  std::filesystem::copy_file(probe, app);
  // The new version: the same program with bytes appended, which neither loader minds.
  auto newVersion = base::ReadFile(probe);
  ASSERT_TRUE(newVersion);
  *newVersion += "\nnew version";
  auto download = base::WithSuffix(app, ".download");
  ASSERT_TRUE(base::WriteFileAtomic(download, *newVersion));
  std::filesystem::permissions(download, std::filesystem::perms(0755));

  const std::string swap[] = {"swap"};
  ASSERT_TRUE(SystemProcess()->Start(app, swap));
  ASSERT_TRUE(waitForFile(base::WithSuffix(app, ".ran"), 60s)) << "swapped: " << slurp(base::WithSuffix(app, ".swapped"));

  EXPECT_EQ(slurp(base::WithSuffix(app, ".swapped")), "ok");
  std::string ran = slurp(base::WithSuffix(app, ".ran"));
  EXPECT_THAT(ran, testing::StartsWith("after-update 1, old ended 1, old removed 1, pid "));
  EXPECT_TRUE(slurp(app) == *newVersion) << "the executable is the new version";
  EXPECT_FALSE(std::filesystem::exists(download));
  EXPECT_FALSE(std::filesystem::exists(base::WithSuffix(app, ".old")));

  // Let the new process end before its folder goes.
  std::uint32_t pid = static_cast<std::uint32_t>(std::stoul(ran.substr(ran.rfind(' ') + 1)));
  SystemProcess()->WaitForExit(pid, 10s);
}

}  // namespace
}  // namespace ostrevane::update
