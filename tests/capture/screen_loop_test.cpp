/*
 * Tests ScreenLoop through ScreenFixture. Each test sets up open or minimised windows, remembered
 * settings, queued frames or failures injected into the FakeCapture object. It runs passes with
 * pass(), which moves the fixture clock on by each returned pause. It then checks the screen
 * state's status, good flag, revision and frame rate, along with the log lines, the texture
 * hand-offs and the calls recorded on the capture objects. Table tests that call fresh() give each
 * case a new application. The other tests build on what their earlier passes left, so the order of
 * their steps matters.
 */
#include "capture/screen_loop.h"

#include <gtest/gtest.h>

#include "capture/screen_fixture.h"

namespace ostrevane::capture {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

using fakes::firstOf;
// Two distinct window handles let a test tell which window a target or a CreateForWindow call
// refers to; kNotes shows up in recorded calls as 0x100.
constexpr std::uintptr_t kNotes = 0x100;
constexpr std::uintptr_t kPlayer = 0x200;

// Keeps the bits of an unsigned result code and returns them as the signed 32-bit value that
// fail() and the roInitialize part take. This lets codes be written as they appear in log text,
// e.g. 0x80070005.
std::int32_t hr(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Each case puts a new application into one situation and runs a single pass, then checks the
// pause and the status. For example, a remembered vlc.exe with no window found waits 250 ms and
// shows WAITING FOR VLC TO OPEN, where VLC is programName of the executable.
TEST_F(ScreenFixture, StatusLinesAndPausesOfEachSituation) {
  struct Case {
    const char* name;
    std::function<void(ScreenFixture&)> setUp;
    std::string status;  // empty: the status before the pass stays
    bool good;
    nanoseconds pause;
  };
  const Case cases[] = {
      {"not wanted", [](ScreenFixture& f) { f.application->scrWant = false; }, "", false, 200ms},
      {"a program remembered, its window not found",
       [](ScreenFixture& f) { f.application->cfg.ScreenExe = "vlc.exe"; }, "WAITING FOR VLC TO OPEN", false, 250ms},
      {"nothing remembered", [](ScreenFixture&) {}, "PICK A WINDOW BELOW", false, 250ms},
      {"the window closed",
       [](ScreenFixture& f) {
         // The target is set while the window is open, then the open set is emptied. The pass's
         // isWindow check therefore fails for the current target.
         f.showWindow(kNotes, "Notes");
         f.open.clear();
       },
       "THE WINDOW CLOSED", false, 1s},
      {"no capture device",
       [](ScreenFixture& f) {
         f.showWindow(kNotes, "Notes");
         // With no count given, device creation fails on this pass's engine attempt. The status
         // carries the upper-cased step and code.
         f.fake.fail("D3D11CreateDevice", hr(0x887a0004));
       },
       "CAN'T CAPTURE ON THIS PC: D3D11CREATEDEVICE FAILED (0X887A0004)", false, 5s},
      {"capture could not start",
       [](ScreenFixture& f) {
         f.showWindow(kNotes, "Notes");
         // The device is built, but starting the capture of Notes fails. The status names the
         // window title rather than the error.
         f.fake.fail("StartCapture", hr(0x80070005));
       },
       "CAN'T CAPTURE NOTES", false, 2s},
      {"minimised",
       [](ScreenFixture& f) {
         f.showWindow(kNotes, "Notes");
         // The window is still open, so this checks that minimising is told apart from closing.
         f.minimised.insert(kNotes);
       },
       "THE WINDOW IS MINIMIZED", false, 250ms},
      {"a frame handed over",
       [](ScreenFixture& f) {
         f.showWindow(kNotes, "Notes");
         // The frame is queued before the one pass, so that pass takes it and hands it over at
         // once, with a 0 ns pause.
         f.fake.queueFrame(800, 600);
       },
       "SHOWING NOTES", true, 0ns},
      {"waiting for a frame", [](ScreenFixture& f) { f.showWindow(kNotes, "Notes"); }, "", false, 10ms},
  };
  // Cases run in table order. Each case is isolated only by the fresh() call below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the case a new application, empty window sets and a reset FakeCapture, so a failure
    // armed in one case does not leak into the next.
    fresh();
    // A known status is set first. Cases that expect no change, such as not wanted or waiting for
    // a frame, can then prove the pass left the status alone.
    setScreenStatus(*application, "BEFORE", false);
    c.setUp(*this);
    // pass() returns the pause the loop asked for and also adds it to the fixture's clock.
    EXPECT_EQ(pass(), c.pause);
    const vr::screenState s = screen();
    EXPECT_EQ(s.status, c.status.empty() ? "BEFORE" : c.status);
    EXPECT_EQ(s.good, c.good);
  }
}

TEST_F(ScreenFixture, DeviceAndStartFailuresAreLoggedAndTriedAgain) {
  showWindow(kNotes, "Notes");
  // The count of 1 limits the injected failure to one occurrence, so the next attempt after the 5
  // s pause can succeed.
  fake.fail("D3D11CreateDevice", hr(0x887a0004), 1);
  EXPECT_EQ(pass(), 5s);
  EXPECT_EQ(logCount("screen: D3D11CreateDevice failed (0x887a0004)"), 1u);
  // The device now exists, so only the capture start fails. Its log line names the window title
  // before the step.
  fake.fail("StartCapture", hr(0x80070005), 1);
  EXPECT_EQ(pass(), 2s);
  EXPECT_EQ(logCount("screen: Notes: StartCapture failed (0x80070005)"), 1u);
  EXPECT_FALSE(loop->capturing());
  showFrame();
  EXPECT_EQ(screen().status, "SHOWING NOTES");
  // engines counts every newEngine call: one failed attempt and one that succeeded. Later passes
  // reuse the built engine rather than making a third.
  EXPECT_EQ(engines, 2) << "the engine is made once and kept";
  EXPECT_EQ(logCount("screen: capturing Notes"), 1u);
}

TEST_F(ScreenFixture, PickingThePreviousWindowAfterAFailedStartCapturesItAgain) {
  vr::screenTarget notes = showWindow(kNotes, "Notes");
  showFrame();
  ASSERT_EQ(screen().status, "SHOWING NOTES");

  showWindow(kPlayer, "Player", "vlc.exe");
  fake.fail("StartCapture", hr(0x80070005), 1);
  // Changing the target to Player stops the Notes capture before the failing start. That is why
  // nothing is capturing afterwards.
  EXPECT_EQ(pass(), 2s);
  EXPECT_EQ(screen().status, "CAN'T CAPTURE PLAYER");
  EXPECT_FALSE(loop->capturing()) << "start stopped the engine: no capture runs";

  // Notes was the target captured before the failure, but the loop must not treat it as already
  // running.
  setScreenTarget(*application, notes);
  // Discards the calls recorded so far, so the check below sees only calls made by the following
  // passes.
  fake.takeCalls();
  showFrame();
  EXPECT_EQ(firstOf(fake.takeCalls()), "CreateForWindow 0x100") << "the old target is started again";
  EXPECT_EQ(screen().status, "SHOWING NOTES");
  EXPECT_TRUE(application->scrFrame);
}

// holdScreenStatus keeps a message across passes, while a plain setScreenStatus is overwritten by
// the next pass's own status.
TEST_F(ScreenFixture, LaunchersFailuresStayUntilTheTargetChangesOrCaptureIsNoLongerWanted) {
  struct Case {
    const char* name;
    std::function<void(ScreenFixture&)> set;  // sets the status before the passes
    std::string after;                        // the status after three passes
  };
  const Case cases[] = {
      {"a failure is kept", [](ScreenFixture& f) { holdScreenStatus(*f.application, "VLC ISN'T INSTALLED"); },
       "VLC ISN'T INSTALLED"},
      {"STARTING is replaced", [](ScreenFixture& f) { setScreenStatus(*f.application, "STARTING VLC...", false); },
       "PICK A WINDOW BELOW"},
      {"STOP's message is replaced",
       [](ScreenFixture& f) {
         holdScreenStatus(*f.application, "COULDN'T START VLC");
         // Clearing the target lets go of the held message. The STOPPED text set afterwards is
         // then an ordinary status, replaced like STARTING.
         setScreenTarget(*f.application, {});
         setScreenStatus(*f.application, "STOPPED: PICK A WINDOW TO SHOW", false);
       },
       "PICK A WINDOW BELOW"},
      {"a new target lets go of it",
       [](ScreenFixture& f) {
         holdScreenStatus(*f.application, "PICK VLC'S WINDOW BELOW");
         f.application->cfg.ScreenExe = "vlc.exe";
         setScreenTarget(*f.application, {});
       },
       "PICK A WINDOW BELOW"},
      {"capture no longer wanted lets go of it",
       [](ScreenFixture& f) {
         holdScreenStatus(*f.application, "PICK VLC'S WINDOW BELOW");
         f.application->scrWant = false;
         // One pass while capture is unwanted drops the held message. Wanting it again lets the
         // next passes write their own status.
         f.pass();
         f.application->scrWant = true;
       },
       "PICK A WINDOW BELOW"},
  };
  // No fresh() here: the cases run in order on one application. Each case's setup leaves no window
  // target, which is why every case ends on PICK A WINDOW BELOW.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(*this);
    // 250 ms is the pause of the no-window situations. Three passes show that a held message
    // survives repeated passes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pass(), 250ms);
    EXPECT_EQ(screen().status, c.after);
  }
}

TEST_F(ScreenFixture, ARunningCapturesPictureReplacesALaunchersFailure) {
  showWindow(kNotes, "Notes");
  showFrame();
  holdScreenStatus(*application, "VLC ISN'T INSTALLED");
  // No frame is queued, so this pass produces no new picture and cannot displace the held message.
  pass();
  EXPECT_EQ(screen().status, "VLC ISN'T INSTALLED") << "no new picture: the message stays";
  showFrame();
  EXPECT_EQ(screen().status, "SHOWING NOTES");
}

TEST_F(ScreenFixture, AClosedWindowClearsOnlyTheTargetItWasAndTheProgramIsLookedForAgain) {
  showWindow(kNotes, "Notes");
  showFrame();
  // Every window closes at once while Notes is being captured.
  open.clear();
  // The closed window costs a 1 s pause. The target and the panel's frame are cleared, but the
  // settings keep the program.
  EXPECT_EQ(pass(), 1s);
  EXPECT_TRUE(screen().target.zero());
  EXPECT_FALSE(application->scrFrame);
  EXPECT_EQ(settings().ScreenExe, "notepad.exe") << "the program is still remembered";
  // The next pass looks for the remembered program once, using the stored executable and title.
  EXPECT_EQ(pass(), 250ms);
  EXPECT_EQ(screen().status, "WAITING FOR NOTEPAD TO OPEN");
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0], std::make_pair(std::string("notepad.exe"), std::string("Notes")));

  // A window picked while the pass looks at the closed one stays the target.
  vr::screenTarget player{kPlayer, 0, "Player", "vlc.exe"};
  showWindow(kNotes, "Notes");
  showFrame();
  open.erase(kNotes);
  // Runs inside the pass's isWindow check and clears itself first, so it fires only once. It opens
  // Player and makes it the target mid-pass.
  onIsWindow = [&] {
    onIsWindow = nullptr;
    open.insert(kPlayer);
    setScreenTarget(*application, player);
  };
  // The pass must not clear the target picked meanwhile. With a new target it goes on without
  // waiting.
  EXPECT_EQ(pass(), 0ns);
  EXPECT_EQ(screen().target, player);
  EXPECT_NE(screen().status, "THE WINDOW CLOSED");
  showFrame();
  EXPECT_EQ(screen().status, "SHOWING PLAYER");
}

TEST_F(ScreenFixture, TheRememberedWindowIsLookedForEveryTwoSecondsAndTakenWhenItOpens) {
  application->cfg.ScreenExe = "vlc.exe";
  application->cfg.ScreenTitle = "film.mkv - VLC media player";
  // Twelve 250 ms passes take the clock from 0 to 2.75 s past the start. That leaves room for the
  // search at once and one more.
  for (int i = 0; i < 12; ++i) pass();  // 3 s
  EXPECT_EQ(searches.size(), 2u) << "at once, then after more than 2 s";

  remembered = vr::screenTarget{kPlayer, 0, "other.mkv - VLC media player", "vlc.exe"};
  open.insert(kPlayer);
  // Moves the clock well past the 2 s search interval, so the next pass searches again and
  // findRemembered returns Player.
  now += 3s;
  EXPECT_EQ(pass(), 0ns) << "a window found is taken without waiting";
  EXPECT_EQ(screen().target, *remembered);
  // Taking the found window stores its current title in the settings, replacing the old remembered
  // one.
  EXPECT_EQ(settings().ScreenTitle, "other.mkv - VLC media player");
  showFrame();
  EXPECT_EQ(screen().status, "SHOWING OTHER.MKV - VLC MEDIA PLAYER");
}

TEST_F(ScreenFixture, NineteenFrameErrorsKeepTheCaptureAndTwentyStopItForTenSeconds) {
  showWindow(kNotes, "Notes");
  showFrame();
  // Nineteen surface failures stay one short of the limit; each failing frame costs only the 10 ms
  // pause.
  fake.fail("get_Surface", hr(0x80004005), 19);
  for (int i = 0; i < 19; ++i) {
    fake.queueFrame(800, 600);
    EXPECT_EQ(pass(), 10ms);
  }
  EXPECT_TRUE(loop->capturing());
  // A good frame resets the error count, so the twenty failures armed next start counting from
  // zero.
  showFrame();
  EXPECT_EQ(screen().status, "SHOWING NOTES");

  fake.fail("get_Surface", hr(0x80004005), 20);
  for (int i = 0; i < 19; ++i) {
    fake.queueFrame(800, 600);
    pass();
  }
  EXPECT_TRUE(loop->capturing()) << "a frame in between set the count back";
  fake.queueFrame(800, 600);
  // The twentieth consecutive failure stops the capture and waits 10 s before trying again.
  EXPECT_EQ(pass(), 10s);
  EXPECT_FALSE(loop->capturing());
  EXPECT_FALSE(application->scrFrame);
  EXPECT_EQ(screen().status, "CAN'T READ ITS PICTURE: SEE THE LOG (L)");
  fake.takeCalls();
  // After the 10 s pause, passes restart the capture of the same target with a new
  // CreateForWindow.
  showFrame();
  EXPECT_EQ(firstOf(fake.takeCalls()), "CreateForWindow 0x100") << "it starts again";
  EXPECT_EQ(screen().status, "SHOWING NOTES");
}

TEST_F(ScreenFixture, RepeatedFrameErrorsAreLoggedOnceEveryThirtySecondsWithTheirCount) {
  showWindow(kNotes, "Notes");
  showFrame();
  const std::string surface = "screen: frame: frame surface failed (0x80004005)";
  // Three surface failures followed by one texture failure. Each step's frame consumes one of them
  // in that order.
  fake.fail("get_Surface", hr(0x80004005), 3);
  fake.fail("GetInterface", hr(0x80004005), 1);
  struct Step {
    const char* name;
    nanoseconds wait;  // before the pass
    std::vector<std::string> lines;
  };
  // Worked trace: the first error is logged at once. At 10 s it is suppressed. At 35 s, more than
  // 30 s after the log line, it is logged again with a count of 3. The texture error then logs at
  // once with a count of 4, so neither the log line nor the change of message reset the count.
  const Step steps[] = {
      {"the first", 0ns, {surface}},
      {"the same within 30 s", 10s, {}},
      {"the same after 30 s", 25s, {surface + " (3 times)"}},
      {"another error", 0ns, {"screen: frame: frame texture failed (0x80004005) (4 times)"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const std::size_t before = logLines().size();
    now += s.wait;
    fake.queueFrame(800, 600);
    pass();
    auto lines = logLines();
    // Compares only the lines this step added, counted from the log size taken before it.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(before), lines.end()), s.lines);
  }
}

TEST_F(ScreenFixture, FramesArePacedAndCountedAndTheRateFallsToZeroWithoutThem) {
  showWindow(kNotes, "Notes");
  std::vector<nanoseconds> pauses;
  for (int i = 0; i < 4; ++i) {
    fake.queueFrame(800, 600);
    pauses.push_back(pass());
  }
  // The first frame goes at once; frames that follow immediately are held back to kFrameInterval
  // apart.
  EXPECT_EQ(pauses, (std::vector<nanoseconds>{0ns, kFrameInterval, kFrameInterval, kFrameInterval}));
  now += 100ms;
  fake.queueFrame(800, 600);
  EXPECT_EQ(pass(), 0ns) << "a frame after a long gap goes at once";
  EXPECT_EQ(handed.size(), 5u);
  vr::screenState s = screen();
  // 2.5 is five frames in the last 2 s divided by 2. The later 1.5 is three such frames after the
  // oldest fall out of the window.
  EXPECT_EQ(s.fps, 2.5);
  EXPECT_EQ(s.w, 800);
  EXPECT_EQ(s.h, 600);

  now += 1850ms;
  fake.queueFrame(800, 600);
  pass();
  EXPECT_EQ(screen().fps, 1.5) << "frames more than 2 s old are no longer counted";
  now += 2100ms;
  // With no frame the pass waits 10 ms. More than 2 s since the last frame leaves none counted, so
  // the rate is 0.
  EXPECT_EQ(pass(), 10ms);
  EXPECT_EQ(screen().fps, 0);
  EXPECT_TRUE(application->scrFrame) << "the panel keeps its last picture";
}

TEST_F(ScreenFixture, ANewOverlayGetsTheLastPictureOnceAndFramesWithoutOneAreDropped) {
  showWindow(kNotes, "Notes");
  // With no overlay on the screen panel, a frame is taken but neither handed over nor marked as
  // shown.
  setOverlay(nullptr);
  fake.queueFrame(800, 600);
  pass();
  EXPECT_TRUE(handed.empty());
  EXPECT_FALSE(application->scrFrame);
  EXPECT_NE(screen().status, "SHOWING NOTES");

  auto first = std::make_shared<vr::Overlay>();
  setOverlay(first);
  showFrame();
  ASSERT_EQ(handed.size(), 1u);
  // The handed texture is the engine's output texture, not a per-frame one.
  void* texture = loop->engine()->out.tex.get();
  EXPECT_EQ(handed[0], std::make_pair(first.get(), texture));

  auto second = std::make_shared<vr::Overlay>();
  setOverlay(second);
  // No frames are queued, yet the new overlay receives the existing texture. Extra passes do not
  // hand it over again.
  for (int i = 0; i < 3; ++i) pass();
  ASSERT_EQ(handed.size(), 2u) << "handed to the new overlay once";
  EXPECT_EQ(handed[1], std::make_pair(second.get(), texture));
}

TEST_F(ScreenFixture, ARefusedTextureIsLoggedAndTheCaptureGoesOn) {
  showWindow(kNotes, "Notes");
  // setTexture returns this error. The loop logs it with the screen prefix but keeps capturing and
  // reports the picture as shown.
  refuseTexture = "overlay error 10 (VROverlayError_InvalidHandle)";
  showFrame();
  EXPECT_EQ(logCount("screen: overlay error 10 (VROverlayError_InvalidHandle)"), 1u);
  EXPECT_TRUE(loop->capturing());
  EXPECT_EQ(screen().status, "SHOWING NOTES");
}

TEST_F(ScreenFixture, TheScreenRevisionRisesOnlyOnRealChanges) {
  pass();
  const std::uint64_t waiting = application->scrRev;
  // Passes that set the same waiting status again must leave scrRev alone.
  for (int i = 0; i < 4; ++i) pass();
  EXPECT_EQ(application->scrRev, waiting) << "the same status again changes nothing";

  showWindow(kNotes, "Notes");
  const std::uint64_t picked = application->scrRev;
  EXPECT_EQ(picked, waiting + 1);
  showFrame();
  // The first frame and the change to SHOWING each raise the revision once. The frames after them
  // change neither.
  EXPECT_EQ(application->scrRev, picked + 2) << "the first frame and the SHOWING status";
  for (int i = 0; i < 3; ++i) showFrame();
  EXPECT_EQ(application->scrRev, picked + 2);
  EXPECT_GT(repaints, 0);
}

TEST_F(ScreenFixture, CaptureNoLongerWantedStopsItAndLeavesTheStatus) {
  showWindow(kNotes, "Notes");
  showFrame();
  application->scrWant = false;
  fake.takeCalls();
  // Capture no longer wanted stops it and waits 200 ms. The session is closed before its frame
  // pool.
  EXPECT_EQ(pass(), 200ms);
  EXPECT_FALSE(loop->capturing());
  EXPECT_FALSE(application->scrFrame);
  EXPECT_EQ(fake.takeCalls(), (std::vector<std::string>{"Close IGraphicsCaptureSession",
                                                        "Close IDirect3D11CaptureFramePool"}));
  // Stopping leaves the last status as it was rather than writing a new one.
  EXPECT_EQ(screen().status, "SHOWING NOTES");
}

TEST_F(ScreenFixture, AFailedWindowsRuntimeStartIsLoggedUnlessTheApartmentWasAlreadySet) {
  struct Case {
    std::uint32_t result;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0, {}},
      {0x80010106, {}},
      {0x80004005, {"screen: RoInitialize 0x80004005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    screenParts p = parts();
    // Each case replaces only the roInitialize part, so start() alone shows whether its result is
    // logged.
    p.roInitialize = [&] { return hr(c.result); };
    auto before = logLines().size();
    // A separate ScreenLoop on the fixture's application. It is destroyed at the end of each loop
    // iteration, so cases don't share it.
    ScreenLoop l(*application, p);
    l.start();
    auto lines = logLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(before), lines.end()), c.lines);
  }
}

// programName removes only one final ".exe" and upper-cases the rest; text without ".exe" is just
// upper-cased.
TEST(ProgramName, DropsAFinalExeAndIsUpperCase) {
  EXPECT_EQ(programName("vlc.exe"), "VLC");
  EXPECT_EQ(programName("firefox"), "FIREFOX");
  EXPECT_EQ(programName("my.exe.exe"), "MY.EXE");
  EXPECT_EQ(programName("?"), "?");
}

}  // namespace
}  // namespace ostrevane::capture
