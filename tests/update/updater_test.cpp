/*
 * Tests State, the updater that moves between Idle, Checking, Available, Current, Error,
 * Downloading and Ready. Its check and download operations are Blocking fakes that hold each call
 * until the test answers it. Rig wires those fakes and a Changes recorder to one State and can
 * drive it into any phase through its public calls. Each test then makes one call and inspects the
 * Snapshot from Get, the onChange messages and how many operations started. A quiet check leaves
 * the shown phase alone and only records a release for Available and InstallAvailable.
 */
#include "update/updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace ostrevane::update {
namespace {

using namespace std::chrono_literals;

// An operation that blocks each call until the test answers it. Calls are
// answered in the order they arrived; after close() every call, waiting or
// later, gets the fallback answer.
template <typename Answer>
class Blocking {
 public:
  explicit Blocking(Answer fallback) : fallback_(std::move(fallback)) {}

  // Each call takes a ticket in arrival order and waits until the answer at that index exists or
  // the fake is closed; the notify lets waitForCalls see the new call. A call whose answer was
  // given keeps it even after close.
  Answer call() {
    std::unique_lock lock(mu_);
    std::size_t ticket = calls_++;
    cv_.notify_all();
    cv_.wait(lock, [&] { return closed_ || answers_.size() > ticket; });
    return answers_.size() > ticket ? answers_[ticket] : fallback_;
  }
  // Answers are matched to tickets by position, so an answer given before its call arrives is
  // found at once.
  void answer(Answer a) {
    std::lock_guard lock(mu_);
    answers_.push_back(std::move(a));
    cv_.notify_all();
  }
  // Releases every waiting and later call with the fallback, so tasks blocked in the fake can end.
  void close() {
    std::lock_guard lock(mu_);
    closed_ = true;
    cv_.notify_all();
  }
  std::size_t calls() {
    std::lock_guard lock(mu_);
    return calls_;
  }
  // Waits (at most 10 s) until n calls have arrived.
  bool waitForCalls(std::size_t n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, 10s, [&] { return calls_ >= n; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Answer> answers_;
  std::size_t calls_ = 0;
  bool closed_ = false;
  // Given to any call that has no answer of its own once the fake is closed.
  Answer fallback_;
};

// One download call: each fraction goes to progress in turn, then result is returned.
struct DownloadAnswer {
  std::vector<double> fractions;  // reported to progress, in order, before the result
  std::expected<void, std::string> result;
};

// Counts onChange calls and keeps the message each one saw.
class Changes {
 public:
  // Holds a reference to the updater, which must outlive this recorder; Rig declares upd first for
  // that reason.
  explicit Changes(const State& upd) : upd_(upd) {}
  OnChange callback() {
    // Records the message current at each callback, so tests can check the whole sequence and not
    // only the last one.
    return [this] {
      std::string msg = upd_.Get().msg;  // the updater's lock is free during onChange
      std::lock_guard lock(mu_);
      messages_.push_back(std::move(msg));
      cv_.notify_all();
    };
  }
  std::size_t count() {
    std::lock_guard lock(mu_);
    return messages_.size();
  }
  std::vector<std::string> messages() {
    std::lock_guard lock(mu_);
    return messages_;
  }
  // Waits up to 10 s for at least n messages; false means the callbacks never came.
  bool waitFor(std::size_t n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, 10s, [&] { return messages_.size() >= n; });
  }
  // Lets a test count only the changes its own call causes, apart from the setup's changes.
  void clear() {
    std::lock_guard lock(mu_);
    messages_.clear();
  }

 private:
  const State& upd_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> messages_;
};

// A complete release differing only in version, so tests tell offers apart by version alone.
Release release(std::string version) {
  return {std::move(version), "https://updates.example.org/vr.exe", std::string(64, 'a'), 1000, "notes", ""};
}

// One updater over blocking fakes of the check and the download.
struct Rig {
  Rig() = default;
  Rig(const Rig&) = delete;
  // The fakes close first so any task blocked in a check or download returns its fallback; only
  // then can WaitForTasks finish.
  ~Rig() {
    check.close();
    download.close();
    upd.WaitForTasks();
  }

  // The operations run on the updater's tasks, so they log their arguments under argsMu before
  // blocking in their fakes.
  Operations operations() {
    return {
        .check =
            [this](std::stop_token, std::string_view app, std::string_view current) {
              {
                std::lock_guard lock(argsMu);
                checkArgs.push_back(std::string(app) + " " + std::string(current));
              }
              return check.call();
            },
        .download =
            [this](std::stop_token, const Release& rel, const std::filesystem::path& path, const Progress& progress) {
              {
                std::lock_guard lock(argsMu);
                downloads.push_back(rel.Version + " " + path.generic_string());
              }
              DownloadAnswer a = download.call();
              // Progress is reported on the download's task, in the order given, before the
              // result.
              for (double f : a.fractions) progress(f);
              return a.result;
            },
        .executable = [this]() -> std::expected<std::filesystem::path, std::string> {
          // A test makes the executable unknown by resetting exe.
          if (!exe) return std::unexpected(std::string("can't find where this app is running from"));
          return *exe;
        },
    };
  }

  // Brings the updater into a phase through its own calls, answering at once
  // (Checking and Downloading are left waiting for their answer).
  void driveTo(Phase phase) {
    auto on = changes.callback();
    std::size_t before = changes.count();
    switch (phase) {
      case Phase::Idle:
        break;
      // The check is left unanswered, so the updater stays in Checking.
      case Phase::Checking: {
        std::size_t calls = check.calls();
        upd.CheckAsync("vr", "0.7.1", on);
        ASSERT_TRUE(check.waitForCalls(calls + 1));
        break;
      }
      case Phase::Available:
      case Phase::Current:
      case Phase::Error:
        // Current is a check that finds no release; Error is one that fails. The answer is queued
        // before the call, so the check ends at once and two changes arrive: Checking, then the
        // result.
        check.answer(phase == Phase::Available ? CheckResult(release("0.8.0"))
                     : phase == Phase::Current ? CheckResult(std::nullopt)
                                               : CheckResult(std::unexpected(std::string("couldn't reach x"))));
        upd.CheckAsync("vr", "0.7.1", on);
        ASSERT_TRUE(changes.waitFor(before + 2));
        break;
      case Phase::Downloading: {
        // A download is only accepted from Available, so that phase is reached first.
        driveTo(Phase::Available);
        std::size_t calls = download.calls();
        upd.DownloadAsync(on);
        ASSERT_TRUE(download.waitForCalls(calls + 1));
        break;
      }
      case Phase::Ready:
        driveTo(Phase::Available);
        // Counted after reaching Available, so the wait below needs exactly the Downloading and
        // Ready changes.
        before = changes.count();
        // No progress and a success.
        download.answer({{}, {}});
        upd.DownloadAsync(on);
        ASSERT_TRUE(changes.waitFor(before + 2));
        break;
    }
    // Checked for every phase, so a setup that lands elsewhere fails before the test's own call.
    ASSERT_EQ(upd.Get().phase, phase);
  }

  // A quiet check that finds version (or nothing, or fails), run to its end.
  void quiet(CheckResult found, OnChange on = {}) {
    // The answer is queued first and WaitForTasks lets the quiet check finish before this returns.
    check.answer(std::move(found));
    upd.QuietCheck("vr", "0.7.1", std::move(on));
    upd.WaitForTasks();
  }

  // The download goes beside this path with ".download" added, as the download test expects.
  std::optional<std::filesystem::path> exe = std::filesystem::path("app") / "OstrevaneVR.exe";
  // Once closed, a check with no answer fails with "closed".
  Blocking<CheckResult> check{CheckResult(std::unexpected(std::string("closed")))};
  Blocking<DownloadAnswer> download{DownloadAnswer{{}, std::unexpected(std::string("closed"))}};
  std::mutex argsMu;
  std::vector<std::string> checkArgs, downloads;
  // Built after the fakes and argsMu that its operations use; changes follows because it reads
  // upd.
  State upd{operations()};
  Changes changes{upd};
};

enum class Call { CheckAsync, QuietCheck, DownloadAsync, InstallAvailable, Reset };

// For each starting phase and each call, checks the phase and message right after the call, the
// onChange count and the operations it started. A quiet check only starts when no check or
// download is running and the updater isn't Ready. InstallAvailable downloads the quiet find from
// every phase except Checking, Downloading and Ready.
TEST(Updater, EachCallInEachPhase) {
  const std::string checking = "Checking for updates...";
  const std::string downloading = "Downloading...";
  const std::string current = "You're on the latest version (0.7.1).";
  const std::string ready = "Installing 0.8.0...";
  struct Case {
    const char* name;
    Phase from;
    bool quietFound;  // a quiet check found 0.9.0 beforehand
    Call call;
    Phase phase;      // right after the call
    std::string msg;  // right after the call
    std::size_t changes;
    std::size_t checks, downloads;  // operations the call started
    bool installed = false;         // InstallAvailable's answer
  };
  using enum Phase;
  using enum Call;
  const Case cases[] = {
      {"check when idle", Idle, false, CheckAsync, Checking, checking, 1, 1, 0},
      {"check while checking does nothing", Checking, false, CheckAsync, Checking, checking, 0, 0, 0},
      {"check again when available", Available, false, CheckAsync, Checking, checking, 1, 1, 0},
      {"check again when current", Current, false, CheckAsync, Checking, checking, 1, 1, 0},
      {"check again after an error", Error, false, CheckAsync, Checking, checking, 1, 1, 0},
      {"check while downloading does nothing", Downloading, false, CheckAsync, Downloading, downloading, 0, 0, 0},
      {"check when ready keeps the verified download", Ready, false, CheckAsync, Ready, ready, 0, 0, 0},
      {"quiet check when idle", Idle, false, QuietCheck, Idle, "", 0, 1, 0},
      {"quiet check beside a shown result", Current, false, QuietCheck, Current, current, 0, 1, 0},
      {"no quiet check while checking", Checking, false, QuietCheck, Checking, checking, 0, 0, 0},
      {"no quiet check while downloading", Downloading, false, QuietCheck, Downloading, downloading, 0, 0, 0},
      {"no quiet check when ready", Ready, false, QuietCheck, Ready, ready, 0, 0, 0},
      {"download when available", Available, false, DownloadAsync, Downloading, downloading, 1, 0, 1},
      {"no download when idle", Idle, false, DownloadAsync, Idle, "", 0, 0, 0},
      {"no download when idle, even with a quiet find", Idle, true, DownloadAsync, Idle, "", 0, 0, 0},
      {"no download when current", Current, false, DownloadAsync, Current, current, 0, 0, 0},
      {"no download after an error", Error, false, DownloadAsync, Error, "couldn't reach x", 0, 0, 0},
      {"no second download", Downloading, false, DownloadAsync, Downloading, downloading, 0, 0, 0},
      {"no download when ready", Ready, false, DownloadAsync, Ready, ready, 0, 0, 0},
      {"install without a quiet find", Idle, false, InstallAvailable, Idle, "", 0, 0, 0, false},
      {"install without a quiet find after an error", Error, false, InstallAvailable, Error, "couldn't reach x", 0,
       0, 0, false},
      {"install a quiet find when idle", Idle, true, InstallAvailable, Downloading, downloading, 1, 0, 1, true},
      {"install a quiet find after an error", Error, true, InstallAvailable, Downloading, downloading, 1, 0, 1,
       true},
      {"install a quiet find when current", Current, true, InstallAvailable, Downloading, downloading, 1, 0, 1,
       true},
      {"install a quiet find when another is offered", Available, true, InstallAvailable, Downloading, downloading,
       1, 0, 1, true},
      {"no install while checking", Checking, true, InstallAvailable, Checking, checking, 0, 0, 0, false},
      {"no install while downloading", Downloading, true, InstallAvailable, Downloading, downloading, 0, 0, 0,
       false},
      {"no install when ready", Ready, true, InstallAvailable, Ready, ready, 0, 0, 0, false},
      {"reset an error", Error, false, Reset, Idle, "", 0, 0, 0},
      {"reset an offer", Available, false, Reset, Idle, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    // The quiet check runs to its end first, so its answer is used before driveTo queues its own.
    if (c.quietFound) rig.quiet(release("0.9.0"));
    rig.driveTo(c.from);
    // A failed ASSERT inside driveTo returns only from driveTo, so the failure is caught here.
    if (testing::Test::HasFatalFailure()) return;
    rig.changes.clear();
    std::size_t checks = rig.check.calls(), downloads = rig.download.calls();

    bool installed = false;
    auto on = rig.changes.callback();
    switch (c.call) {
      case CheckAsync: rig.upd.CheckAsync("vr", "0.7.1", on); break;
      case QuietCheck: rig.upd.QuietCheck("vr", "0.7.1", on); break;
      case DownloadAsync: rig.upd.DownloadAsync(on); break;
      case InstallAvailable: installed = rig.upd.InstallAvailable(on); break;
      case Reset: rig.upd.Reset(); break;
    }
    // Read while any started check or download is still blocked, so this is the state right after
    // the call.
    Snapshot after = rig.upd.Get();
    std::size_t changed = rig.changes.count();
    // Quiet tells whether the current install came from the quiet find, so it must match
    // InstallAvailable's answer.
    bool quietInstall = rig.upd.Quiet();

    // Let whatever started run to its end before counting what it was.
    rig.check.close();
    rig.download.close();
    rig.upd.WaitForTasks();
    EXPECT_EQ(PhaseName(after.phase), PhaseName(c.phase));
    EXPECT_EQ(after.msg, c.msg);
    EXPECT_EQ(changed, c.changes);
    EXPECT_EQ(rig.check.calls() - checks, c.checks);
    EXPECT_EQ(rig.download.calls() - downloads, c.downloads);
    EXPECT_EQ(installed, c.installed);
    EXPECT_EQ(quietInstall, c.installed);
    if (c.installed) {
      EXPECT_EQ(after.rel->Version, "0.9.0");
    }
    if (c.phase == Checking) {
      EXPECT_FALSE(after.rel) << "a new check forgets the offer";
    }
  }
}

// A user check reports Checking, then one of three results. A release gives Available with an
// offer. Nothing newer gives Current with the running version in the message. A failure gives
// Error with its text as the message.
TEST(Updater, UserCheckEndsInAPhaseWithItsMessage) {
  struct Case {
    const char* name;
    CheckResult answer;
    Phase phase;
    std::string msg;
    std::optional<std::string> offered;
  };
  const Case cases[] = {
      {"a newer release", release("0.8.0"), Phase::Available, "Version 0.8.0 is available.", "0.8.0"},
      {"nothing newer", std::nullopt, Phase::Current, "You're on the latest version (0.7.1).", std::nullopt},
      {"a failure", std::unexpected(std::string("the update site answered 404 Not Found")), Phase::Error,
       "the update site answered 404 Not Found", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.check.answer(c.answer);
    rig.upd.CheckAsync("vr", "0.7.1", rig.changes.callback());
    ASSERT_TRUE(rig.changes.waitFor(2));
    rig.upd.WaitForTasks();
    Snapshot s = rig.upd.Get();
    EXPECT_EQ(PhaseName(s.phase), PhaseName(c.phase));
    EXPECT_EQ(s.msg, c.msg);
    EXPECT_EQ(s.rel ? std::optional(s.rel->Version) : std::nullopt, c.offered);
    EXPECT_THAT(rig.changes.messages(), testing::ElementsAre("Checking for updates...", c.msg));
    EXPECT_THAT(rig.checkArgs, testing::ElementsAre("vr 0.7.1"));
    EXPECT_FALSE(rig.upd.Available()) << "only a quiet check sets the badge's release";
  }
}

// Without a known executable the download is never called and the updater ends in Error with that
// lookup's message. Otherwise it downloads and ends Ready or with the download's error.
TEST(Updater, DownloadEndsReadyOrInError) {
  struct Case {
    const char* name;
    bool executableKnown;
    std::expected<void, std::string> result;
    Phase phase;
    std::string msg;
    std::size_t downloads;
  };
  const Case cases[] = {
      {"verified", true, {}, Phase::Ready, "Installing 0.8.0...", 1},
      {"a failed download", true, std::unexpected(std::string("the download was interrupted")), Phase::Error,
       "the download was interrupted", 1},
      {"no executable", false, {}, Phase::Error, "can't find where this app is running from", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    if (!c.executableKnown) rig.exe.reset();
    rig.driveTo(Phase::Available);
    rig.changes.clear();
    rig.download.answer({{}, c.result});
    rig.upd.DownloadAsync(rig.changes.callback());
    ASSERT_TRUE(rig.changes.waitFor(2));
    rig.upd.WaitForTasks();
    EXPECT_EQ(PhaseName(rig.upd.Get().phase), PhaseName(c.phase));
    EXPECT_THAT(rig.changes.messages(), testing::ElementsAre("Downloading...", c.msg));
    EXPECT_EQ(rig.downloads.size(), c.downloads);
    if (c.downloads) {
      EXPECT_EQ(rig.downloads[0], "0.8.0 app/OstrevaneVR.exe.download");
    }
  }
}

// A message is sent only when the fraction enters a new 5 % step (floor of fraction × 20), and it
// shows the fraction's own rounded-down percent. For example, 0.03 is step 0, 0.05 reports 5 %,
// 0.07 stays in step 1, and 0.12 enters step 2 and reports 12 %.
TEST(Updater, ProgressReportsEachFivePercentStepOnce) {
  struct Case {
    const char* name;
    std::vector<double> fractions;
    std::vector<std::string> messages;  // between "Downloading..." and the end
  };
  const Case cases[] = {
      {"steps of 5 %", {0.03, 0.05, 0.07, 0.12, 1},
       {"Downloading 0.8.0... 5%", "Downloading 0.8.0... 12%", "Downloading 0.8.0... 100%"}},
      {"a chunk across several steps reports once, with its own percent", {0.02, 0.31, 0.33, 0.999, 1},
       {"Downloading 0.8.0... 31%", "Downloading 0.8.0... 99%", "Downloading 0.8.0... 100%"}},
      {"nothing below 5 %", {0, 0.01, 0.049}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.driveTo(Phase::Available);
    rig.changes.clear();
    rig.download.answer({c.fractions, {}});
    rig.upd.DownloadAsync(rig.changes.callback());
    rig.upd.WaitForTasks();
    std::vector<std::string> expected = {"Downloading..."};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    expected.push_back("Installing 0.8.0...");
    EXPECT_EQ(rig.changes.messages(), expected);
    // progress keeps the last fraction reported, even one too small for a message.
    EXPECT_EQ(rig.upd.Get().progress, c.fractions.back());
  }
}

// A quiet check leaves phase, message and offer untouched and only updates Available. onChange
// fires once when the found release changes or is cleared, and not for the same version or a
// failure.
TEST(Updater, QuietCheckOnlyNotesTheNewerRelease) {
  using Found = std::optional<std::string>;
  struct Step {
    CheckResult answer;
    Found avail;  // afterwards
    bool changed;
  };
  const CheckResult failed = std::unexpected(std::string("couldn't reach x"));
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a find, the same again, a newer one",
       {{release("0.8.0"), "0.8.0", true}, {release("0.8.0"), "0.8.0", false}, {release("0.9.0"), "0.9.0", true}}},
      {"nothing newer after a find clears it", {{release("0.8.0"), "0.8.0", true}, {std::nullopt, {}, true}}},
      {"nothing newer twice is no change", {{std::nullopt, {}, false}, {std::nullopt, {}, false}}},
      {"a failure keeps the earlier find", {{release("0.8.0"), "0.8.0", true}, {failed, "0.8.0", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    for (const Step& step : c.steps) {
      rig.changes.clear();
      rig.quiet(step.answer, rig.changes.callback());
      auto avail = rig.upd.Available();
      EXPECT_EQ(avail ? Found(avail->Version) : Found(), step.avail);
      EXPECT_EQ(rig.changes.count(), step.changed ? 1u : 0u);
      Snapshot s = rig.upd.Get();
      EXPECT_EQ(s.phase, Phase::Idle);
      EXPECT_EQ(s.msg, "");
      EXPECT_FALSE(s.rel);
    }
  }
  // A quiet check with no onChange still records its find.
  Rig rig;
  rig.quiet(release("0.8.0"));  // without onChange
  EXPECT_TRUE(rig.upd.Available());
}

// An installed quiet find fails. Reset then returns to Idle and clears the message, offer and
// Quiet flag, but keeps progress (0.5 here) and the quiet find.
TEST(Updater, ResetForgetsTheInstallButNotTheQuietFind) {
  Rig rig;
  rig.quiet(release("0.9.0"));
  rig.download.answer({{0.5}, std::unexpected(std::string("the download was interrupted"))});
  ASSERT_TRUE(rig.upd.InstallAvailable(rig.changes.callback()));
  rig.upd.WaitForTasks();
  EXPECT_EQ(rig.upd.Get().phase, Phase::Error);
  EXPECT_TRUE(rig.upd.Quiet());
  rig.upd.Reset();
  Snapshot s = rig.upd.Get();
  EXPECT_EQ(s.phase, Phase::Idle);
  EXPECT_EQ(s.msg, "");
  EXPECT_FALSE(s.rel);
  EXPECT_EQ(s.progress, 0.5);
  EXPECT_FALSE(rig.upd.Quiet());
  ASSERT_TRUE(rig.upd.Available());
  EXPECT_EQ(rig.upd.Available()->Version, "0.9.0") << "the badge offers the same release again";
}

}  // namespace
}  // namespace ostrevane::update
