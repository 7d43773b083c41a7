/*
 * Drives SwapAndRestart, AfterUpdate and RemovePrevious against FakeProcess, whose file map,
 * scripted rename and removal failures and counted pauses stand in for the system. SwapAndRestart
 * moves the running executable to ".old", moves ".download" into its place and starts it with
 * --after-update. Each rename is retried with a pause, and when a later step fails the earlier
 * ones are undone. AfterUpdate waits for each process named after the switch and removes ".old" in
 * the background.
 */
#include "update/swap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "update/fake_process.h"

namespace ostrevane::update {
namespace {

using test::FakeProcess;
using Files = std::map<std::string, std::string>;

// Every case starts from a running executable and its download, then checks the error text, the
// files left, the pauses taken and whether the new version started.
TEST(SwapAndRestart, AlwaysLeavesARunnableExecutableOrSaysWhereItIs) {
  FakeProcess names;
  const std::string exe = names.path(), download = names.path(".download"), old = names.path(".old");
  // A failure count that never runs out, so that rename fails on every try.
  const auto always = FakeProcess::kAlways;
  struct Case {
    const char* name;
    std::function<void(FakeProcess&)> setup;
    std::string error;  // empty: success
    Files files;        // afterwards
    // A pause follows each failed try, the last one included: three failures then success give 3,
    // and a rename that always fails gives 8 for its 8 tries.
    int pauses;
    bool started;
  };
  const Case cases[] = {
      {"the new version goes in place and starts", [](FakeProcess&) {}, "", {{exe, "new"}, {old, "running"}}, 0,
       true},
      {"a leftover previous version is replaced",
       [&](FakeProcess& p) { p.files[old] = "ancient"; }, "", {{exe, "new"}, {old, "running"}}, 0, true},
      {"a leftover that cannot be removed is renamed over",
       [&](FakeProcess& p) {
         p.files[old] = "ancient";
         // The first removal of ".old" fails, yet the swap still ends with the running executable
         // as ".old".
         p.removals = {Removal::Failed};
       },
       "", {{exe, "new"}, {old, "running"}}, 0, true},
      {"moving the executable aside succeeds on the fourth try",
       [&](FakeProcess& p) { p.renameFailures[{exe, old}] = 3; }, "", {{exe, "new"}, {old, "running"}}, 3, true},
      {"the executable cannot be moved aside: the download goes",
       [&](FakeProcess& p) { p.renameFailures[{exe, old}] = always; },
       "can't replace OstrevaneVR.exe (is its folder writable?)", {{exe, "running"}}, 8, false},
      {"the download cannot be moved in: the running one goes back, the download stays",
       [&](FakeProcess& p) { p.renameFailures[{download, exe}] = always; },
       "couldn't move the new version into place; kept this one", {{exe, "running"}, {download, "new"}}, 8, false},
      {"putting the running one back is retried too",
       [&](FakeProcess& p) {
         // Putting back fails 5 times before it works: 8 pauses for the download's rename plus 5
         // makes 13.
         p.renameFailures[{download, exe}] = always;
         p.renameFailures[{old, exe}] = 5;
       },
       "couldn't move the new version into place; kept this one", {{exe, "running"}, {download, "new"}}, 13,
       false},
      {"when it cannot be put back the message says where it is",
       [&](FakeProcess& p) {
         // Both renames fail, so the running executable stays as ".old" and the message names that
         // file: 8 + 8 = 16 pauses.
         p.renameFailures[{download, exe}] = always;
         p.renameFailures[{old, exe}] = always;
       },
       "couldn't move the new version into place, and this one couldn't be put back: it is now OstrevaneVR.exe.old",
       {{old, "running"}, {download, "new"}}, 16, false},
      {"the new version does not start: it goes and the running one comes back",
       [](FakeProcess& p) { p.startFails = true; }, "the new version wouldn't start; kept this one",
       {{exe, "running"}}, 0, false},
      {"it does not start and the running one cannot come back",
       [&](FakeProcess& p) {
         // The start fails after both renames succeeded, so the new version is removed and only
         // the move back is retried: 8 pauses.
         p.startFails = true;
         p.renameFailures[{old, exe}] = always;
       },
       "the new version wouldn't start, and this one couldn't be put back: it is now OstrevaneVR.exe.old",
       {{old, "running"}}, 8, false},
      {"no executable: nothing is touched", [](FakeProcess& p) { p.exe.reset(); },
       "can't find where this app is running from", {{exe, "running"}, {download, "new"}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProcess p;
    p.files = {{exe, "running"}, {download, "new"}};
    c.setup(p);
    auto result = SwapAndRestart(p);
    EXPECT_EQ(result ? "" : result.error(), c.error);
    EXPECT_EQ(p.files, c.files);
    EXPECT_EQ(p.pauses, c.pauses);
    EXPECT_EQ(p.paused, c.pauses * kRenamePause);
    if (c.started)
      EXPECT_THAT(p.started, testing::ElementsAre(exe + " --after-update 4242"));
    else
      EXPECT_THAT(p.started, testing::IsEmpty());
  }
}

// Eight tries with a pause after each give 8 × kRenamePause = 2400 ms, which pins kRenamePause at
// 300 ms.
TEST(SwapAndRestart, GivesUpMovingTheExecutableAfterEightTries) {
  FakeProcess p;
  p.files = {{p.path(), "running"}, {p.path(".download"), "new"}};
  p.renameFailures[{p.path(), p.path(".old")}] = FakeProcess::kAlways;
  ASSERT_FALSE(SwapAndRestart(p));
  EXPECT_EQ((p.renameTries[{p.path(), p.path(".old")}]), 8);
  EXPECT_EQ(p.paused, std::chrono::milliseconds(2400));
}

// Each --after-update followed by a non-negative number makes AfterUpdate wait up to 15 s for that
// process. The result is true whenever the switch has any following argument, and removal of
// ".old" starts in every case.
TEST(AfterUpdate, WaitsForEachNamedProcess) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool result;
    std::vector<std::uint32_t> waited;
  };
  const Case cases[] = {
      {"no arguments", {}, false, {}},
      {"the switch with a process", {"--after-update", "1234"}, true, {1234}},
      {"a following text that is no number waits for nothing", {"--after-update", "soon"}, true, {}},
      {"nor does a negative one", {"--after-update", "-5"}, true, {}},
      {"the switch as the last argument", {"--selftest", "--after-update"}, false, {}},
      {"other arguments around it", {"x", "--after-update", "77", "y"}, true, {77}},
      {"each switch waits", {"--after-update", "77", "--after-update", "78"}, true, {77, 78}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = std::make_shared<FakeProcess>();
    EXPECT_EQ(AfterUpdate(c.args, p), c.result);
    std::vector<std::uint32_t> waited;
    for (auto [pid, limit] : p->waits) {
      waited.push_back(pid);
      EXPECT_EQ(limit, std::chrono::milliseconds(15000));
    }
    EXPECT_EQ(waited, c.waited);
    // The previous version is removed in the background, switch or not.
    ASSERT_TRUE(p->waitForRemovals(1));
    std::lock_guard lock(p->mu);
    EXPECT_EQ(p->removed.front(), p->path(".old"));
  }
}

// Removal stops at Removed or Missing and otherwise retries after kRemoveOldPause, up to 20 tries.
// Pauses fall only between tries, so n tries give n - 1 pauses.
TEST(RemovePrevious, TriesUntilGoneOrTwentyTimes) {
  const Removal F = Removal::Failed;
  struct Case {
    const char* name;
    std::vector<Removal> answers;
    int tries;
  };
  const Case cases[] = {
      {"no previous version: one try", {Removal::Missing}, 1},
      {"removed at once", {Removal::Removed}, 1},
      {"still in use twice, then removed", {F, F, Removal::Removed}, 3},
      {"gone after a failure", {F, Removal::Missing}, 2},
      {"never removable", std::vector<Removal>(25, F), 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProcess p;
    p.removals = c.answers;
    RemovePrevious(p, p.path(".old"));
    EXPECT_EQ(p.removed.size(), static_cast<std::size_t>(c.tries));
    EXPECT_EQ(p.paused, (c.tries - 1) * kRemoveOldPause);
  }
}

}  // namespace
}  // namespace ostrevane::update
