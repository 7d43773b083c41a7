/*
 * Tests the desktop's background tasks. journalDirFrom chooses the journal folder. journalTask
 * looks for that folder, replays its journals at start and then follows new lines. Other tests
 * cover the game chip drawn during a replay, the replay's log line, pinsTask's reloads and
 * updateLoop's timing of quiet update checks. The TasksTest fixture, an AppTest, supplies the app,
 * state, temporary folder, faked update answers and log lines. Tasks are driven directly through
 * tick(), start() or pass(), and the app's wake callback stands in for the window: it records what
 * it would draw and clears dirty as a repaint would.
 */
#include "desktop/tasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <vector>

#include "base/files.h"
#include "base/format.h"
#include "base/thread_time.h"
#include "desktop/app_fixture.h"
#include "desktop/control_view.h"
#include "ed/pins.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "gfx/fonts.h"
#include "test_support/draw_support.h"
#include "ui/control.h"

namespace ostrevane::desktop {
namespace {

using namespace std::chrono_literals;

// Parent folders are created first; the file is written in binary and truncated, so \r\n line ends
// reach the file unchanged.
void writeText(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A non-empty setting is used as it stands; otherwise the saved-games path joined with the game's
// subfolder; when that path is absent or empty, the user profile plus "Saved Games" plus the
// subfolder.
TEST(JournalDirTest, TheSettingWinsThenSavedGamesThenTheUserProfile) {
  const std::filesystem::path game = std::filesystem::path("Frontier Developments") / "Elite Dangerous";
  struct Case {
    const char* name;
    std::string setting;
    std::optional<std::filesystem::path> saved;
    std::filesystem::path want;
  };
  const Case cases[] = {
      {"setting", "D:/journals", std::filesystem::path("S"), "D:/journals"},
      {"saved games", "", std::filesystem::path("S"), std::filesystem::path("S") / game},
      {"no saved games", "", std::nullopt, std::filesystem::path("U") / "Saved Games" / game},
      {"empty saved games", "", std::filesystem::path(), std::filesystem::path("U") / "Saved Games" / game},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(journalDirFrom(c.setting, c.saved, "U"), c.want);
  }
}

class TasksTest : public AppTest {};

TEST_F(TasksTest, AJournalFolderCreatedAfterTheStartIsReplayedWithinFiveSeconds) {
  const std::filesystem::path journals = dir.path() / "journals";
  ed::Watcher watcher = ed::NewWatcher(base::PathToUtf8(journals), *state);
  journalTask task(a(), watcher, journals);
  EXPECT_FALSE(isDir(journals));
  // kFolderLookTicks ticks with no folder present leave dirOK false.
  for (int i = 0; i < kFolderLookTicks; ++i) task.tick();
  EXPECT_FALSE(a().dirOK);

  writeText(journals / "Journal.2026-12-14T180209.01.log",
            "{ \"timestamp\":\"2026-12-14T18:02:26Z\", \"event\":\"LoadGame\", \"Commander\":\"Irena Vale\", "
            "\"Ship\":\"krait_mkii\", \"FuelLevel\":30.4, \"FuelCapacity\":32.0 }\r\n");
  // One tick short of the next look, the folder exists but has not been seen yet.
  for (int i = 0; i < kFolderLookTicks - 1; ++i) task.tick();
  EXPECT_FALSE(a().dirOK) << "the folder is looked for every 20th tick";
  task.tick();
  EXPECT_TRUE(a().dirOK);
  {
    std::lock_guard lock(state->Mu);
    EXPECT_TRUE(state->Running) << "the journal was replayed";
  }
  EXPECT_TRUE(a().live) << "the game runs and the journal was just written: the replay's end says so";

  // Version is read under the state's lock; a larger value after the next tick shows that a line
  // was applied.
  const std::uint64_t version = [&] {
    std::lock_guard lock(state->Mu);
    return state->Version;
  }();
  // Appending Shutdown to the followed journal lets the next tick apply it, turning Running false.
  std::ofstream(journals / "Journal.2026-12-14T180209.01.log", std::ios::binary | std::ios::app)
      << "{ \"timestamp\":\"2026-12-14T18:09:40Z\", \"event\":\"Shutdown\" }\r\n";
  task.tick();
  std::lock_guard lock(state->Mu);
  EXPECT_GT(state->Version, version) << "the followed journal's new line was applied";
  EXPECT_FALSE(state->Running);
}

// A jump that burnt this much fuel; the state keeps each jump's fuel in order.
std::string jump(int fuel) {
  // The minute is 10 + fuel, so jumps with different fuel get distinct, increasing timestamps.
  return base::Sprintf("{ \"timestamp\":\"2026-12-14T18:%02d:00Z\", \"event\":\"FSDJump\", \"StarSystem\":\"Beta\", "
                       "\"SystemAddress\":102, \"StarPos\":[4.0,5.0,6.0], \"JumpDist\":9.2, \"FuelUsed\":%d, "
                       "\"FuelLevel\":13.0 }",
                       10 + fuel, fuel);
}

// What the window saw of the replay when it was woken.
struct seenStep {
  bool replaying;
  std::uint64_t done, total;
  bool operator==(const seenStep&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const seenStep& s) {
    return os << (s.replaying ? "replaying " : "done ") << s.done << "/" << s.total;
  }
};

TEST_F(TasksTest, TheStartReplayShowsItsProgressAndTakesLinesWrittenMeanwhileOnce) {
  const std::filesystem::path journals = dir.path() / "journals";
  const std::filesystem::path older = journals / "Journal.2026-12-13T180209.01.log";
  const std::filesystem::path newest = journals / "Journal.2026-12-14T180209.01.log";
  writeText(older, jump(1) + "\r\n");
  writeText(newest, jump(2) + "\r\n");
  auto append = [&](std::string_view text) {
    std::ofstream(newest, std::ios::binary | std::ios::app) << text;
  };

  std::vector<seenStep> seen;
  // The replay wakes the window at its start, after listing, after each journal and at its end,
  // which gives the five seenSteps expected below.
  a().wake = [&] {
    seen.push_back({a().replaying, a().replayDone, a().replayTotal});
    // The game writes while the journals are read: before the newest is read, and after.
    if (a().replayDone == 1) append(jump(3) + "\r\n");
    // The trailing fragment has no line end, so the follower must hold it until the rest arrives.
    if (a().replayDone == 2 && a().replaying) append(jump(4) + "\r\n{ \"timestamp\":\"2026-12-14T18:");
    a().dirty = false;  // the window drew
  };

  ed::Watcher watcher = ed::NewWatcher(base::PathToUtf8(journals), *state);
  journalTask task(a(), watcher, journals, 0ms);
  task.start();
  EXPECT_TRUE(a().dirOK);
  EXPECT_FALSE(a().replaying);
  EXPECT_EQ(seen, (std::vector<seenStep>{{true, 0, 0}, {true, 0, 2}, {true, 1, 2}, {true, 2, 2}, {false, 2, 2}}))
      << "the window hears of the start, each step and the end";

  task.tick();  // the line written after the newest was read, and the start of one more
  // Completes the fragment as a jump with minute 15 and FuelUsed 5, ended by \r\n.
  append(base::Sprintf("%02d:00Z\", \"event\":\"FSDJump\", \"StarSystem\":\"Beta\", \"SystemAddress\":102, "
                       "\"StarPos\":[4.0,5.0,6.0], \"JumpDist\":9.2, \"FuelUsed\":5, \"FuelLevel\":13.0 }\r\n",
                       15));
  // A list of exactly 1 to 5 shows that jump 3, read by the replay, was not applied again, and
  // that the fragment was applied only once it was whole.
  task.tick();
  std::lock_guard lock(state->Mu);
  EXPECT_EQ(state->FuelUsed, (std::vector<double>{1, 2, 3, 4, 5})) << "each jump once, in the order written";
}

// The game chip of the control window: "ELITE LIVE" or "ELITE NOT RUNNING", the one drawn.
std::string gameChip(const gfx::DrawLog& log) {
  for (const gfx::TextRun& t : log.Texts) {
    if (t.Text == "ELITE LIVE" || t.Text == "ELITE NOT RUNNING") return t.Text;
  }
  return "no game chip";
}

// While the journals replay the state cannot say whether the game runs: the game chip says
// what the files show of the game at work, by the windows of Live; once the replay is whole,
// Live decides.
TEST_F(TasksTest, WhileTheJournalsReplayTheGameChipSaysWhatTheFilesShow) {
  auto fonts = gfx::LoadFonts();
  ASSERT_TRUE(fonts) << fonts.error();
  const std::string shutdown = "{ \"timestamp\":\"2026-12-14T18:20:00Z\", \"event\":\"Shutdown\" }";
  struct Case {
    const char* name;
    std::string last;                // the newest journal's last line
    std::chrono::seconds journalAge;  // of both journals
    std::chrono::seconds statusAge;   // of "Status.json"; negative: none
    const char* during;
    const char* after;
    const char* png;  // a picture of the window during the replay
  };
  const Case cases[] = {
      {"the game writing its journal", jump(2), 0s, -1s, "ELITE LIVE", "ELITE LIVE", "control-replay-game-writing"},
      {"the game writing its status", jump(2), 3h, 5s, "ELITE LIVE", "ELITE LIVE", nullptr},
      {"the game just shut down", shutdown, 0s, 0s, "ELITE LIVE", "ELITE NOT RUNNING", nullptr},
      {"the game long stopped", jump(2), 72h, 72h, "ELITE NOT RUNNING", "ELITE NOT RUNNING",
       "control-replay-game-stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir folder;
    const std::filesystem::path older = folder.path() / "Journal.2026-12-13T180209.01.log";
    const std::filesystem::path newest = folder.path() / "Journal.2026-12-14T180209.01.log";
    writeText(older,
              "{ \"timestamp\":\"2026-12-13T18:02:26Z\", \"event\":\"LoadGame\", \"Commander\":\"Irena Vale\", "
              "\"Ship\":\"krait_mkii\", \"ShipID\":7, \"FuelLevel\":30.4, \"FuelCapacity\":32.0 }\r\n" +
                  jump(1) + "\r\n");
    writeText(newest, c.last + "\r\n");
    const auto written = std::filesystem::file_time_type::clock::now();
    // Both journals are backdated by journalAge. During the replay the chip follows these file
    // times, not the contents: the Shutdown case still shows LIVE until the replay ends.
    for (const auto& journal : {older, newest}) std::filesystem::last_write_time(journal, written - c.journalAge);
    // A negative statusAge means no Status.json is written.
    if (c.statusAge >= 0s) {
      writeText(folder.path() / "Status.json", "{ \"timestamp\":\"2026-12-14T18:20:00Z\", \"event\":\"Status\", \"Flags\":0 }");
      std::filesystem::last_write_time(folder.path() / "Status.json", written - c.statusAge);
    }

    auto s = ed::NewState();
    vr::app app(defaultSettings(), *s, *fonts, operations());
    std::vector<std::string> during;
    std::optional<std::string> firstAfter;
    auto paint = [&] {
      ui::ControlView view = buildView(app, 1240, 820, 96, vr::steadyTime(1h), {});
      gfx::DrawLog log;
      ui::ControlPicture picture = ui::RenderVRControl(view, *fonts, &log);
      // A picture is saved only for cases that name one, at the step after the first journal.
      if (app.replaying && c.png && app.replayDone == 1) gfx::writePng(picture.Img, c.png);
      return gameChip(log);
    };
    app.wake = [&] {
      if (app.replaying) {
        during.push_back(paint());  // the replay holds the state's lock meanwhile
      } else if (!firstAfter) {
        firstAfter = paint();
      }
      app.dirty = false;
    };
    ed::Watcher watcher = ed::NewWatcher(base::PathToUtf8(folder.path()), *s);
    journalTask task(app, watcher, folder.path(), 0ms);
    task.start();
    ASSERT_FALSE(app.replaying);
    // Four pictures during the replay, all showing the same chip.
    EXPECT_EQ(during, std::vector<std::string>(4, c.during))
        << "the replay's start, the listing and each of the two journals";
    EXPECT_EQ(firstAfter.value_or("no picture"), c.after) << "the first picture after the replay";
    task.tick();
    EXPECT_EQ(paint(), c.after) << "the next tick";
  }
}

TEST_F(TasksTest, EachReplayLogsWhatItReadAndHowLongItTook) {
  const std::filesystem::path journals = dir.path() / "journals";
  writeText(journals / "Journal.2026-12-13T180209.01.log", jump(1) + "\r\n");
  ed::Watcher watcher = ed::NewWatcher(base::PathToUtf8(journals), *state);
  journalTask task(a(), watcher, journals);
  // Each repaint the replay asks for keeps its thread busy for 20 ms: twice in the replay
  // (its start and its end), once before it.
  a().wake = [this] {
    // Busy-waits on the thread's processor time instead of sleeping, so each repaint adds 20 ms to
    // both wall and processor time; the two repaints inside the replay give at least 40 ms of
    // each.
    const std::chrono::nanoseconds until = base::ThreadProcessorTime() + 20ms;
    while (base::ThreadProcessorTime() < until) {
    }
    a().dirty = false;
  };
  task.start();

  // The two groups capture the wall and processor seconds, each printed with three decimals.
  const std::regex line(R"(replayed 1 of 1 journals \(0\.0 MB\) in (\d+\.\d{3}) s, (\d+\.\d{3}) s of processor time)");
  std::vector<std::string> lines = logLines();
  auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, line); });
  ASSERT_NE(found, lines.end()) << ::testing::PrintToString(lines);
  std::smatch m;
  std::regex_match(*found, m, line);
  EXPECT_GE(std::stod(m[1]), 0.040) << "the wall time of the replay, its repaints included";
  EXPECT_GE(std::stod(m[2]), 0.040) << "the processor time of the replay's thread";
}

TEST(ReplayLineTest, SaysTheJournalsTheBytesAndBothTimes) {
  // Bytes are shown as MB with one decimal, taken as bytes / 1,000,000: 2,227,345,678 gives
  // 2227.3. Durations are shown as seconds: 3081 ms gives 3.081.
  EXPECT_EQ(replayLine({.listed = 2580, .read = 2579, .bytes = 2'227'345'678}, 3081ms, 2403ms),
            "replayed 2579 of 2580 journals (2227.3 MB) in 3.081 s, 2.403 s of processor time");
}

TEST_F(TasksTest, ThePinsFileIsReloadedWhenItsTimeOrSizeChanges) {
  const std::filesystem::path file = ed::PinsPath();
  pinsTask task(a(), file);
  auto pins = [&] {
    std::lock_guard lock(a().mu);
    // An absent pins value counts as an empty list.
    return a().pins ? *a().pins : std::vector<ed::Pin>{};
  };

  // Each reload increments pinsRev; a pass that finds nothing changed returns false and leaves
  // pinsRev alone.
  EXPECT_TRUE(task.pass()) << "the first pass loads, even without a file";
  EXPECT_EQ(a().pinsRev, 1u);
  EXPECT_TRUE(pins().empty());
  EXPECT_FALSE(task.pass());
  EXPECT_EQ(a().pinsRev, 1u);

  ASSERT_TRUE(ed::SavePins(file, std::vector<ed::Pin>{{"Frame Shift Drive", "Increased FSD Range", 5, 2}}));
  EXPECT_TRUE(task.pass()) << "a new file";
  EXPECT_EQ(a().pinsRev, 2u);
  ASSERT_EQ(pins().size(), 1u);

  // Only the modification time moves, by 3 s, and that alone triggers a reload.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + 3s);
  EXPECT_TRUE(task.pass()) << "touched: same content, new time";
  EXPECT_EQ(a().pinsRev, 3u);

  // Deleting the file reloads once, as empty; the next pass sees no change.
  std::filesystem::remove(file);
  EXPECT_TRUE(task.pass()) << "deleted";
  EXPECT_TRUE(pins().empty());
  EXPECT_FALSE(task.pass());
  EXPECT_EQ(a().pinsRev, 4u);
}

TEST_F(TasksTest, TheFirstQuietCheckComesAfterTwoMinutesThenEveryThreeHours) {
  std::vector<std::chrono::milliseconds> sleeps;
  std::stop_source stop;
  // Records each wait and lets the check started after the previous wait finish. It returns true
  // to carry on for the first two waits; on the third it requests stop and returns false.
  sleeper fake = [&](std::stop_token, std::chrono::milliseconds d) {
    sleeps.push_back(d);
    a().upd.WaitForTasks();
    if (sleeps.size() == 3) stop.request_stop();
    return sleeps.size() < 3;
  };
  // Every check fails as offline, and the spacing of the waits stays the same.
  answers.check = std::unexpected(std::string("offline"));
  updateLoop(a(), {}, stop.get_token(), fake);
  // 120 s before the first check, then 10800 s, three hours, between the later ones.
  EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds>{120s, 10800s, 10800s}));
  EXPECT_EQ(checks, 2) << "one quiet check after each of the first two waits";
}

}  // namespace
}  // namespace ostrevane::desktop
