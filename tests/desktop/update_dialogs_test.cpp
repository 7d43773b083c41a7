/*
 * Tests decideUpdate and updateDialogs::onUpdate. decideUpdate turns an updater snapshot, whether
 * the request came quietly from the badge and the running version into one updateStep: nothing, a
 * box, a question or an install. onUpdate carries that step out through updatePorts. The fixture
 * records each box's text and kind and each window event, and answers questions with answerYes. It
 * drives the app's updater with faked check and download answers, waiting for its tasks so every
 * onUpdate meets a settled phase.
 */
#include "desktop/update_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/app_fixture.h"

namespace ostrevane::desktop {
namespace {

update::Release release(std::string version, std::string notes) {
  // Only the version and notes vary; the download fields are fixed values.
  return {std::move(version), "https://updates.example.org/vr.exe", std::string(64, 'a'), 1000, std::move(notes), ""};
}

TEST(UpdateStepTest, EachPhaseHasItsAnswer) {
  using Act = updateStep::Act;
  auto rel = std::make_shared<const update::Release>(release("0.8.0", "Faster panels."));
  struct Case {
    const char* name;
    update::Snapshot snap;
    bool quiet;
    Act act;
    boxKind kind;
    std::string text;
    bool reset;
  };
  // reset says whether the step returns the updater to idle. Error and Current reset, and a badge
  // error resets without a box. Available asks with the notes placed between the two versions,
  // Ready installs without text, and in-progress phases do nothing.
  const Case cases[] = {
      {"error", {update::Phase::Error, "couldn't reach the update server", nullptr, 0}, false, Act::Box,
       boxKind::Warning, "Update: couldn't reach the update server", true},
      {"error from the badge", {update::Phase::Error, "checksum mismatch", rel, 0}, true, Act::Nothing,
       boxKind::Information, "", true},
      {"current", {update::Phase::Current, "You're on the latest version (0.7.1).", nullptr, 0}, false, Act::Box,
       boxKind::Information, "You're on the latest version (0.7.1).", true},
      {"available",
       {update::Phase::Available, "Version 0.8.0 is available.", rel, 0},
       false,
       Act::Ask,
       boxKind::Question,
       "Ostrevane VR 0.8.0 is available (you have 0.7.1).\r\n\r\nFaster panels.\r\n\r\nDownload and install it now? "
       "The app restarts on the new version; your panels come back where you left them.",
       false},
      {"ready", {update::Phase::Ready, "Installing 0.8.0...", rel, 1}, false, Act::Install, boxKind::Information, "",
       false},
      {"checking", {update::Phase::Checking, "Checking for updates...", nullptr, 0}, false, Act::Nothing,
       boxKind::Information, "", false},
      {"downloading", {update::Phase::Downloading, "Downloading 0.8.0... 5%", rel, 0.05}, false, Act::Nothing,
       boxKind::Information, "", false},
      {"idle", {}, false, Act::Nothing, boxKind::Information, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updateStep step = decideUpdate(c.snap, c.quiet, "0.7.1");
    EXPECT_EQ(step.act, c.act);
    // The kind is checked only where a box is shown.
    if (c.act != Act::Nothing && c.act != Act::Install) {
      EXPECT_EQ(step.kind, c.kind);
    }
    EXPECT_EQ(step.text, c.text);
    EXPECT_EQ(step.reset, c.reset);
  }
}

class UpdateDialogsTest : public AppTest {
 protected:
  // The window's side, recording what it was asked.
  updatePorts ports() {
    updatePorts p;
    p.box = [this](boxKind kind, const std::string& text) {
      boxes.push_back(text);
      kinds.push_back(kind);
      // The nested action is moved out before it runs, so it fires once, mimicking one message
      // dispatched by the box's modal loop.
      if (nested) {
        auto inner = std::move(nested);
        inner();
      }
      return answerYes;
    };
    p.saveWindow = [this] { events.push_back("save window"); };
    p.swap = [this]() -> std::expected<void, std::string> {
      events.push_back("swap");
      return swapResult;
    };
    p.destroyWindow = [this] { events.push_back("destroy"); };
    p.postAgain = [this] { events.push_back("post again"); };
    p.onChange = [] { return [] {}; };
    p.log = [this](std::string_view line) { a().log(line); };
    return p;
  }
  void onUpdate() { dialogs.onUpdate(a().upd, ports(), "0.7.1"); }

  void checkFinds(update::CheckResult result) {
    answers.check = std::move(result);
    a().upd.CheckAsync("vr", "0.7.1", [] {});
    // Waiting lets the check finish, so onUpdate sees its outcome rather than Checking.
    a().upd.WaitForTasks();
  }
  // The badge's install of a release the background check found, run to its end.
  void installFromBadge(std::expected<void, std::string> download) {
    answers.download = std::move(download);
    answers.check = release("0.8.0", "n");
    a().upd.QuietCheck("vr", "0.7.1");
    a().upd.WaitForTasks();
    ASSERT_TRUE(a().upd.InstallAvailable([] {}));
    a().upd.WaitForTasks();
  }

  updateDialogs dialogs;
  std::vector<std::string> boxes;
  std::vector<boxKind> kinds;
  std::vector<std::string> events;
  std::function<void()> nested;
  bool answerYes = false;
  std::expected<void, std::string> swapResult;
};

TEST_F(UpdateDialogsTest, AnErrorFromACheckShowsAWarningAndResets) {
  checkFinds(std::unexpected(std::string("couldn't reach the update server")));
  onUpdate();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Update: couldn't reach the update server");
  EXPECT_EQ(kinds[0], boxKind::Warning);
  // After the warning is shown, the updater is back at idle.
  EXPECT_EQ(a().upd.Get().phase, update::Phase::Idle);
}

TEST_F(UpdateDialogsTest, AFailedBadgeInstallShowsNothingButIsLoggedAndTheBadgeStays) {
  installFromBadge(std::unexpected(std::string("the download's checksum is wrong")));
  ASSERT_EQ(a().upd.Get().phase, update::Phase::Error);
  onUpdate();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(a().upd.Get().phase, update::Phase::Idle);
  // The failed badge install shows no box, is reset to idle and logged, and keeps the found
  // release on offer.
  ASSERT_NE(a().upd.Available(), nullptr) << "the badge offers the same release again";
  EXPECT_EQ(a().upd.Available()->Version, "0.8.0");
  auto lines = logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "update failed: the download's checksum is wrong");
}

TEST_F(UpdateDialogsTest, NoToTheQuestionResetsAndYesDownloads) {
  checkFinds(release("0.8.0", "Faster panels."));
  onUpdate();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(kinds[0], boxKind::Question);
  // Answering no shows the question and resets the updater to idle.
  EXPECT_EQ(a().upd.Get().phase, update::Phase::Idle);

  checkFinds(release("0.8.0", "Faster panels."));
  answerYes = true;
  onUpdate();
  a().upd.WaitForTasks();
  // Answering yes starts a download that reaches Ready once its task finishes.
  EXPECT_EQ(a().upd.Get().phase, update::Phase::Ready);
}

TEST_F(UpdateDialogsTest, ReadyInstallsAfterSavingThePlacement) {
  checkFinds(release("0.8.0", "n"));
  a().upd.DownloadAsync([] {});
  a().upd.WaitForTasks();
  onUpdate();
  // The placement is saved before the swap, and the window is destroyed only after the swap
  // succeeds.
  EXPECT_EQ(events, (std::vector<std::string>{"save window", "swap", "destroy"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(UpdateDialogsTest, AFailedSwapKeepsTheProgramRunningAndSays) {
  struct Case {
    const char* name;
    bool quiet;
    std::size_t boxes;
  };
  for (Case c : {Case{"asked", false, 1}, Case{"from the badge", true, 0}}) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    events.clear();
    swapResult = std::unexpected(std::string("couldn't move the new version into place; kept this one"));
    if (c.quiet) {
      installFromBadge({});
    } else {
      checkFinds(release("0.8.0", "n"));
      answers.download = {};
      a().upd.DownloadAsync([] {});
      a().upd.WaitForTasks();
    }
    ASSERT_EQ(a().upd.Get().phase, update::Phase::Ready);
    onUpdate();
    // A failed swap leaves the window undestroyed; the updater returns to idle and the failure is
    // logged, with a box only when the user asked.
    EXPECT_EQ(events, (std::vector<std::string>{"save window", "swap"}));
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes == 1) {
      EXPECT_EQ(boxes[0], "Update: couldn't move the new version into place; kept this one");
    }
    EXPECT_EQ(a().upd.Get().phase, update::Phase::Idle);
    EXPECT_EQ(logLines().back(), "update install failed: couldn't move the new version into place; kept this one");
  }
}

TEST_F(UpdateDialogsTest, AMessageThatArrivesWhileABoxIsOpenIsActedOnAfterIt) {
  checkFinds(release("0.8.0", "n"));
  // The box's modal loop dispatches a second update message.
  nested = [this] { onUpdate(); };
  answerYes = false;
  onUpdate();
  // The nested call arrives while the question is open, shows no box and posts the message again
  // instead.
  EXPECT_EQ(boxes.size(), 1u) << "no second question stacked on the first";
  EXPECT_EQ(events, (std::vector<std::string>{"post again"}));
  // The posted message then meets the updater as the first call left it.
  events.clear();
  // The no answer has already reset the updater to idle, so the reposted message shows nothing and
  // triggers no event.
  onUpdate();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace ostrevane::desktop
