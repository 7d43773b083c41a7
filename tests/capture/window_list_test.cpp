/*
 * Tests the window filter, the executable-name helper, the remembered-window lookup, and the
 * screen fixture's list refresh and target setting. The filter is driven by lambdas that record
 * each question they answer, so every case pins both the verdict and the order in which the checks
 * stop early. findRemembered runs against a fixed list. screenListPass and setScreenTarget run on
 * the ScreenFixture's application, whose mu must be held to read or change scrList and selected.
 */
#include "capture/window_list.h"

#include <gtest/gtest.h>

#include "capture/screen_fixture.h"

namespace ostrevane::capture {
namespace {

using namespace std::chrono_literals;

// The answers the filter gets about one window, and what it asked.
struct Answers {
  // The defaults describe a window the filter keeps. Every case below changes exactly one of these
  // answers, so the question where asking stops shows which check skipped it.
  bool visible = true;
  bool owned = false;
  // The tool-window case uses 0x180, which still contains this 0x100 bit. Only the one added bit
  // differs from the kept default.
  std::int64_t exStyle = 0x100;  // WS_EX_WINDOWEDGE
  std::uint32_t cloaked = 0;
  std::string exe = "vlc.exe";
  std::string title = "film.mkv - VLC media player";
};

TEST(WindowFilter, KeepsWindowsAUserWouldMirrorAndStopsAskingAtTheFirstReasonToSkip) {
  struct Case {
    const char* name;
    Answers answers;
    bool kept;
    // The names are joined by single spaces with no leading space, for example "visible owned"
    // after two questions.
    std::string asked;  // the questions asked, in order
  };
  // Starts from the default Answers and applies one change. The with([](Answers& a) { a.visible =
  // false; }) case therefore differs from the kept window only in visibility.
  auto with = [](auto change) {
    Answers a;
    change(a);
    return a;
  };
  // Each expected question list ends at the question that decided a skip. A kept window is asked
  // all six. An exe of "" is skipped at exe, while "?" passes on to the title and is kept.
  const Case cases[] = {
      {"a player window", {}, true, "visible owned exStyle cloaked exe title"},
      {"hidden", with([](Answers& a) { a.visible = false; }), false, "visible"},
      {"an owned dialog", with([](Answers& a) { a.owned = true; }), false, "visible owned"},
      {"a tool window", with([](Answers& a) { a.exStyle = 0x180; }), false, "visible owned exStyle"},
      {"on another virtual desktop", with([](Answers& a) { a.cloaked = 2; }), false,
       "visible owned exStyle cloaked"},
      {"the game", with([](Answers& a) { a.exe = "elitedangerous64.exe"; }), false,
       "visible owned exStyle cloaked exe"},
      {"the game's launcher", with([](Answers& a) { a.exe = "edlaunch.exe"; }), false,
       "visible owned exStyle cloaked exe"},
      {"the program's own window", with([](Answers& a) { a.exe = ""; }), false, "visible owned exStyle cloaked exe"},
      {"an elevated process", with([](Answers& a) { a.exe = "?"; }), true, "visible owned exStyle cloaked exe title"},
      {"no title", with([](Answers& a) { a.title = ""; }), false, "visible owned exStyle cloaked exe title"},
      {"the desktop", with([](Answers& a) { a.title = "Program Manager"; }), false,
       "visible owned exStyle cloaked exe title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string asked;
    // Only the first name goes in without a separator, so after "visible" and "owned" the string
    // reads "visible owned".
    auto note = [&](const char* q) { asked += asked.empty() ? q : std::string(" ") + q; };
    const windowQuestions q{
        .visible = [&] { note("visible"); return c.answers.visible; },
        .owned = [&] { note("owned"); return c.answers.owned; },
        .exStyle = [&] { note("exStyle"); return c.answers.exStyle; },
        .cloaked = [&] { note("cloaked"); return c.answers.cloaked; },
        .exe = [&] { note("exe"); return c.answers.exe; },
        .title = [&] { note("title"); return c.answers.title; },
    };
    // 0x42 is an arbitrary handle. A kept entry must carry it back unchanged.
    auto entry = filterWindow(0x42, q);
    EXPECT_EQ(entry.has_value(), c.kept);
    EXPECT_EQ(asked, c.asked);
    if (entry) {
      // A kept window becomes a target with hmon 0, the title as its label and the executable name
      // as asked.
      EXPECT_EQ(*entry, (vr::screenTarget{0x42, 0, c.answers.title, c.answers.exe}));
    }
  }
}

TEST(WindowList, ExecutableNameIsTheLastPathElementInLowerCase) {
  EXPECT_EQ(exeName("C:\\Program Files\\VideoLAN\\VLC\\VLC.EXE"), "vlc.exe");
  EXPECT_EQ(exeName("C:/Apps/Firefox.exe"), "firefox.exe");
  EXPECT_EQ(exeName("notepad.exe"), "notepad.exe");
  EXPECT_EQ(exeName("C:\\Tools\\"), "tools");
  EXPECT_EQ(exeName(""), ".");
}

TEST(WindowList, RememberedWindowIsFoundByProgramAndTitleThenByProgram) {
  const windowList windows = {
      {0x1, 0, "Notes", "notepad.exe"},
      {0x2, 0, "old.mkv - VLC media player", "vlc.exe"},
      {0x3, 0, "film.mkv - VLC media player", "vlc.exe"},
      {0x4, 0, "Admin tool", "?"},
  };
  struct Case {
    const char* name;
    std::string exe, title;
    std::uintptr_t found;  // 0: none
  };
  // With the title gone, 0x2 is expected: the first vlc.exe entry in list order, not 0x3. An empty
  // exe finds nothing even though a "Notes" window exists.
  const Case cases[] = {
      {"program and title", "vlc.exe", "film.mkv - VLC media player", 0x3},
      {"a title no longer open: the topmost window of the program", "vlc.exe", "gone.mkv", 0x2},
      {"a program not running", "mpv.exe", "", 0},
      {"nothing remembered", "", "Notes", 0},
      {"an unreadable program matches by its question mark", "?", "", 0x4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = findRemembered(windows, c.exe, c.title);
    // A miss maps to 0 so it can be compared with the case's found handle.
    EXPECT_EQ(found ? found->hwnd : 0, c.found);
  }
}

TEST_F(ScreenFixture, WindowListIsRefreshedOnlyWhileTheScreenRowIsSelected) {
  windowList fifteen;
  for (int i = 1; i <= 15; ++i) fifteen.push_back({std::uintptr_t(i), 0, "Window " + std::to_string(i), "app.exe"});
  int listed = 0;
  const windowsFn windows = [&] {
    ++listed;
    return fifteen;
  };

  // While the screen row is not selected, the pass never calls windows and asks to run again after
  // 250 ms.
  EXPECT_EQ(screenListPass(*application, windows, now), 250ms);
  EXPECT_EQ(listed, 0);
  {
    std::lock_guard lock(application->mu);
    EXPECT_TRUE(application->scrList.empty());
    // Selecting the screen row under mu is what lets the next pass list windows.
    application->selected = kScreenRow;
  }
  const int repaintsBefore = repaints;
  // A listing pass calls windows once, asks one repaint and returns a 1 s delay.
  EXPECT_EQ(screenListPass(*application, windows, now), 1s);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(repaints, repaintsBefore + 1);
  std::lock_guard lock(application->mu);
  // From 15 listed windows only the first 14 are kept, so the last label is "Window 14", and scrAt
  // records the pass time.
  ASSERT_EQ(application->scrList.size(), 14u) << "the first 14 in z-order";
  EXPECT_EQ(application->scrList.back().label, "Window 14");
  EXPECT_EQ(application->scrAt, now);
}

TEST_F(ScreenFixture, SettingTheTargetRemembersItAndStopForgetsIt) {
  setScreenTarget(*application, {0x9, 0, "Notes", "notepad.exe"});
  EXPECT_EQ(logCount("screen: now showing Notes"), 1u);
  vr::Config saved = vr::loadConfig();
  EXPECT_EQ(saved.ScreenExe, "notepad.exe");
  EXPECT_EQ(saved.ScreenTitle, "Notes");

  application->scrFrame = true;
  // An empty target stops capture: scrFrame is cleared, "screen: stopped" is logged, and the saved
  // exe and title become empty.
  setScreenTarget(*application, {});
  EXPECT_FALSE(application->scrFrame);
  EXPECT_EQ(logCount("screen: stopped"), 1u);
  saved = vr::loadConfig();
  EXPECT_EQ(saved.ScreenExe, "");
  EXPECT_EQ(saved.ScreenTitle, "");

  const monitorsFn monitors = [] {
    return std::vector<screenMonitor>{{0x10, 1920, 1080}, {0x20, 2560, 1440}, {0x10, 1920, 1080}};
  };
  // Handle 0x10 is at the first and third places. The expected ScreenMon of 3 is the one-based
  // place of the last match. A handle in no place gives 0.
  setScreenTarget(*application, {0, 0x10, "Display", ""}, monitors);
  EXPECT_EQ(settings().ScreenMon, 3) << "the last place that matches";
  setScreenTarget(*application, {0, 0x30, "Gone", ""}, monitors);
  EXPECT_EQ(settings().ScreenMon, 0);
}

}  // namespace
}  // namespace ostrevane::capture
