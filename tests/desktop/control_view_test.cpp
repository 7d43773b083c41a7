/*
 * Tests the pure helpers behind the control window: settingsRows, hintLine, panelRowName,
 * autoLabel, replayProgress and updateBadge. It also tests buildView and drawControl against an
 * AppTest application. buildView takes the application, a pixel size, a DPI, a time and launcher
 * names. It returns a ControlView whose width and height are the pixels divided by DPI / 96.
 * drawControl paints a picture of the given pixel size and writes the hit rectangles and clamped
 * planner scrolls back into the application under mu.
 */
#include "desktop/control_view.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "desktop/app_fixture.h"
#include "desktop/control_paint.h"
#include "gfx/fonts.h"

namespace ostrevane::desktop {
namespace {

using namespace std::chrono_literals;

// Uses at, so asking for a row past the end throws instead of reading out of range.
std::string value(const std::vector<ui::SettingsRow>& rows, std::size_t i) { return rows.at(i).Value; }

TEST(SettingsRowsTest, KeysTextsAndSeparatorsAreFixed) {
  auto rows = settingsRows(vr::Config{}, rowValues{});
  // The two rows with empty keys, 6 and 13, are separators whose text is also empty.
  ASSERT_EQ(rows.size(), 18u);
  const char* keys[] = {"1-9, 0 / TAB", "ARROWS", "PGUP/DN", "+ / -", "V", "R", "", "O", "M",
                        "C", "B / DEL", "T", "S", "", "P", "SPACE", "L", "U"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].Key, keys[i]);
  }
  EXPECT_EQ(rows[6].Text, "");
  EXPECT_EQ(rows[13].Text, "");
  EXPECT_EQ(rows[10].Text, "HOTAS button for the auto panel");
  EXPECT_EQ(rows[17].Text, "Check for updates");
}

TEST(SettingsRowsTest, ValuesFollowTheSettingsAndTheApplication) {
  struct Case {
    const char* name;
    std::function<void(vr::Config&, rowValues&)> set;
    std::size_t row;
    std::string want;
  };
  // Worked values: Y 0.005 prints as +0.01 with a sign and two decimals; Z -0.62 prints as 0.62 M
  // AWAY without the sign; width 0.386 prints as 39 CM; BgAlpha 0.78 prints as 78%; button 0
  // prints as BUTTON 1 with the name upper-cased.
  const Case cases[] = {
      {"placement", [](vr::Config&, rowValues& v) { v.panel = {-0.38, 0.005, -0.62, 0.4, true}; }, 1,
       "X -0.38  Y +0.01 M"},
      {"zero placement", [](vr::Config&, rowValues&) {}, 1, "X +0.00  Y +0.00 M"},
      {"distance", [](vr::Config&, rowValues& v) { v.panel.Z = -0.62; }, 2, "0.62 M AWAY"},
      {"width", [](vr::Config&, rowValues& v) { v.panel.Width = 0.386; }, 3, "39 CM WIDE"},
      {"on", [](vr::Config&, rowValues& v) { v.panel.On = true; }, 4, "ON"},
      {"off", [](vr::Config&, rowValues&) {}, 4, "OFF"},
      {"opacity", [](vr::Config& c, rowValues&) { c.BgAlpha = 0.78; }, 7, "78%"},
      {"maps", [](vr::Config& c, rowValues&) { c.HideInMaps = false; }, 8, "OFF"},
      {"auto label", [](vr::Config&, rowValues& v) { v.autoLabel = "COMBAT (BUTTON)"; }, 9, "COMBAT (BUTTON)"},
      {"learning", [](vr::Config& c, rowValues& v) {
         c.JoyButton = 2;
         // While learning, the prompt replaces the configured button.
         v.learning = true;
       }, 10, "PRESS A BUTTON..."},
      {"no button", [](vr::Config& c, rowValues&) { c.JoyButton = -1; }, 10, "NONE"},
      {"button", [](vr::Config& c, rowValues&) {
         c.JoyButton = 0;
         c.JoyName = "Twcs Throttle";
       }, 10, "BUTTON 1 \u00b7 TWCS THROTTLE"},
      {"trade", [](vr::Config& c, rowValues&) {
         c.TradeLY = 50;
         c.TradeDays = 7;
       }, 11, "50 LY \u00b7 7 DAYS"},
      {"trade off", [](vr::Config& c, rowValues&) { c.TradeOff = true; }, 11, "OFF (NO NETWORK)"},
      {"spansh on", [](vr::Config& c, rowValues&) { c.SpanshOff = false; }, 12, "ON"},
      {"spansh off", [](vr::Config& c, rowValues&) { c.SpanshOff = true; }, 12, "OFF"},
      {"forced", [](vr::Config&, rowValues& v) { v.force = true; }, 14, "ON"},
      {"paused", [](vr::Config&, rowValues& v) { v.pause = true; }, 15, "ON"},
      {"version", [](vr::Config&, rowValues&) {}, 17, "VERSION 0.7.1"},
      {"checking", [](vr::Config&, rowValues& v) { v.upd = {update::Phase::Checking, "Checking for updates...", nullptr, 0}; },
       17, "CHECKING FOR UPDATES..."},
      {"downloading", [](vr::Config&, rowValues& v) { v.upd = {update::Phase::Downloading, "Downloading 0.8.0... 35%", nullptr, 0}; },
       17, "DOWNLOADING 0.8.0... 35%"},
      {"current shows the version", [](vr::Config&, rowValues& v) {
         // The Current phase shows the version, like the default; the other phases show their
         // message upper-cased.
         v.upd = {update::Phase::Current, "You're on the latest version (0.7.1).", nullptr, 0};
       }, 17, "VERSION 0.7.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vr::Config cfg;
    rowValues v;
    // Each case starts from a default Config and default rowValues.
    c.set(cfg, v);
    EXPECT_EQ(value(settingsRows(cfg, v), c.row), c.want);
  }
}

// An empty message gives the row's own hint. Any non-empty message replaces it, on the engineering
// row and others alike.
TEST(HintLineTest, AJoystickMessageWinsOnEveryRow) {
  EXPECT_EQ(hintLine("", ui::kPanelEngineering).substr(0, 29), "Click SEARCH & PIN BLUEPRINTS");
  EXPECT_EQ(hintLine("", 1), "Hold Shift for fine steps. If panels drift after a session, reset your seated position in SteamVR.");
  EXPECT_EQ(hintLine("HOTAS button cleared.", ui::kPanelEngineering), "HOTAS button cleared.");
  EXPECT_EQ(hintLine("HOTAS button cleared.", 3), "HOTAS button cleared.");
}

// Rows 0 to 8 get the digits 1 to 9, row 9 gets 0, and rows from 10 on get a middle dot, matching
// the 1-9, 0 keys.
TEST(PanelRowNameTest, DigitsThenMiddleDots) {
  EXPECT_EQ(panelRowName(0), "1  STATUS STRIP");
  EXPECT_EQ(panelRowName(8), "9  CARRIER & MATS");
  EXPECT_EQ(panelRowName(9), "0  COLONY");
  EXPECT_EQ(panelRowName(10), "\u00b7  MINING");
  EXPECT_EQ(panelRowName(12), "\u00b7  SCREEN");
}

// A first argument of 0 reads AUTO and 2 reads COMBAT; the pair 4, 4 adds (BUTTON).
TEST(AutoLabelTest, ForcedContextsSayButton) {
  EXPECT_EQ(autoLabel(0, 0), "AUTO");
  EXPECT_EQ(autoLabel(2, 0), "COMBAT");
  EXPECT_EQ(autoLabel(4, 4), "HIDDEN (BUTTON)");
}

class ControlViewTest : public AppTest {};

TEST_F(ControlViewTest, TheViewCarriesTheApplicationsState) {
  vr::Config cfg = defaultSettings();
  cfg.Panels.erase("survey");
  // The survey entry is removed, so the view must cope with a panel key that has no settings
  // entry.
  makeApp(cfg);
  auto img = std::make_shared<const gfx::Image>(gfx::Image::Transparent(8, 4));
  {
    std::lock_guard lock(a().mu);
    a().selected = ui::kPanelSurvey;
    a().rt[ui::kPanelSurvey].img = img;
    a().rt[ui::kPanelSurvey].state = "ON IN VR";
    a().rt[ui::kPanelSurvey].shown = true;
    a().perf = {{"UPLOAD PATH", "GPU TEXTURE", "good"}};
    a().vrStatus = "STEAMVR CONNECTED";
    a().vrGood = true;
  }
  a().live = true;
  // 1500 × 1050 pixels at 144 DPI give a scale of 1.5, so the view is 1000 × 700 units.
  ui::ControlView v = buildView(a(), 1500, 1050, 144, vr::steadyTime(1h), {});
  EXPECT_DOUBLE_EQ(v.Scale, 1.5);
  EXPECT_DOUBLE_EQ(v.W, 1000);
  EXPECT_DOUBLE_EQ(v.H, 700);
  EXPECT_EQ(v.VRStatus, "STEAMVR CONNECTED");
  EXPECT_TRUE(v.VRGood);
  EXPECT_TRUE(v.Live);
  ASSERT_EQ(v.Panels.size(), 13u);
  EXPECT_TRUE(v.Panels[0].On);
  EXPECT_FALSE(v.Panels[ui::kPanelSurvey].On) << "a key without an entry is off";
  EXPECT_EQ(v.Panels[ui::kPanelSurvey].State, "ON IN VR");
  EXPECT_TRUE(v.Panels[ui::kPanelSurvey].Shown);
  EXPECT_EQ(v.Preview, img);
  ASSERT_EQ(v.Perf.size(), 1u);
  EXPECT_EQ(v.Perf[0].Level, "good");
  // The missing entry reads as zero placement, 0 CM width and OFF.
  EXPECT_EQ(v.Rows[1].Value, "X +0.00  Y +0.00 M") << "a selected panel without an entry reads as zero";
  EXPECT_EQ(v.Rows[3].Value, "0 CM WIDE");
  EXPECT_EQ(v.Rows[4].Value, "OFF");
  EXPECT_FALSE(v.Screen);
  EXPECT_FALSE(v.Eng);
  EXPECT_EQ(v.Update, ui::kUpdateNone);
}

TEST_F(ControlViewTest, TheScreenRowShowsThePickerAndThePlannerACopyOfItsView) {
  {
    std::lock_guard lock(a().mu);
    a().selected = ui::kPanelScreen;
    a().scr.target = {0x1234, 0, "VLC media player", "vlc.exe"};
    a().scrList = {{0x99, 0, "Notepad", "notepad.exe"}, {0x1234, 0, "VLC media player", "vlc.exe"}};
    a().planner = true;
    a().eng.Pins = {{"Frame Shift Drive", "Increased FSD Range", 5, 1}};
  }
  const std::string launchers[] = {"VLC", "BROWSER"};
  // The screen panel is off in the default settings, so the status asks the user to switch it on
  // first.
  ui::ControlView v = buildView(a(), 1240, 820, 96, vr::steadyTime(1h), launchers);
  ASSERT_TRUE(v.Screen);
  EXPECT_EQ(v.Screen->Status, "SWITCH THE SCREEN PANEL ON, THEN PICK A WINDOW");
  EXPECT_EQ(v.Screen->Launch, (std::vector<std::string>{"VLC", "BROWSER"}));
  ASSERT_EQ(v.Screen->Sources.size(), 2u);
  EXPECT_FALSE(v.Screen->Sources[0].Current);
  // Current marks the source whose handle equals the target's, here 0x1234 at the second place.
  EXPECT_TRUE(v.Screen->Sources[1].Current);
  EXPECT_EQ(v.Screen->Sources[1].App, "vlc.exe");
  ASSERT_TRUE(v.Eng);
  EXPECT_EQ(v.Eng->Pins.size(), 1u);
  std::lock_guard lock(a().mu);
  a().eng.Pins.clear();
  // Clearing the pins after the build leaves the view's copy of one pin intact.
  EXPECT_EQ(v.Eng->Pins.size(), 1u) << "the view holds its own copy";
}

TEST_F(ControlViewTest, WhileTheJournalsReplayTheWindowSaysHowFarAndDrawsNothingFromTheState) {
  auto fonts = gfx::LoadFonts();
  ASSERT_TRUE(fonts) << fonts.error();
  vr::app app(defaultSettings(), *state, *fonts, operations());
  {
    std::lock_guard lock(app.mu);
    app.vrStatus = "STEAMVR CONNECTED";
    app.vrGood = true;
    app.planner = true;  // opened before a replay of a folder that appeared later
  }
  app.replaying = true;
  app.replayDone = 4210;
  app.replayTotal = 16000;
  ui::ControlView v = buildView(app, 1240, 820, 96, vr::steadyTime(1h), {});
  // 4210 of 16000 is 26.3 %, shown as 26 %.
  EXPECT_EQ(v.VRStatus, "READING JOURNALS 26% \u00b7 PANELS FOLLOW");
  EXPECT_FALSE(v.VRGood);
  EXPECT_EQ(v.Message, "Reading your journals: 4210 of 16000 read (26%). The panels follow once every journal is in.");
  EXPECT_FALSE(v.Eng) << "the planner's counts wait for the whole replay";
  {
    // The replay holds the state's lock throughout; a paint must not wait for it.
    std::unique_lock replay(state->Mu);
    // The state lock is held here, as a replay would hold it, while another thread paints. If the
    // paint is not ready within 30 s, the lock is released first, because the future's destructor
    // would otherwise wait for the paint forever.
    auto painted = std::async(std::launch::async, [&] { return drawControl(app, 1240, 820, 96, vr::steadyTime(1h), {}); });
    if (painted.wait_for(30s) != std::future_status::ready) {
      replay.unlock();
      painted.wait();
      FAIL() << "the paint waited for the replay's lock";
    }
    EXPECT_EQ(painted.get().Width, 1240);
  }

  app.replaying = false;
  v = buildView(app, 1240, 820, 96, vr::steadyTime(1h), {});
  EXPECT_EQ(v.VRStatus, "STEAMVR CONNECTED");
  EXPECT_TRUE(v.VRGood);
  EXPECT_TRUE(v.Eng) << "the planner opened before shows once the replay is whole";
  // With no count yet, the progress reads 0 % and the hint gives no numbers.
  EXPECT_EQ(replayProgress(0, 0).status, "READING JOURNALS 0% \u00b7 PANELS FOLLOW") << "before the folder is listed";
  EXPECT_EQ(replayProgress(0, 0).hint, "Looking through your journals. The panels follow once every journal is in.")
      << "no count before the folder is listed";
}

TEST_F(ControlViewTest, TheUpdateBadgeFollowsTheUpdater) {
  // Downloading and Ready both read as under way, Idle with true as available, and Error with
  // false as none.
  EXPECT_EQ(updateBadge({update::Phase::Downloading, "", nullptr, 0}, false), ui::kUpdateUnderWay);
  EXPECT_EQ(updateBadge({update::Phase::Ready, "", nullptr, 0}, true), ui::kUpdateUnderWay);
  EXPECT_EQ(updateBadge({update::Phase::Idle, "", nullptr, 0}, true), ui::kUpdateAvailable);
  EXPECT_EQ(updateBadge({update::Phase::Error, "", nullptr, 0}, false), ui::kUpdateNone);
}

TEST_F(ControlViewTest, APaintKeepsItsHitsAndThePlannersClampedScrolls) {
  auto fonts = gfx::LoadFonts();
  ASSERT_TRUE(fonts) << fonts.error();
  vr::app app(defaultSettings(), *state, *fonts, operations());
  // The first paint, with the planner closed, fills 13 check-box hits and a planner button.
  gfx::Image picture = drawControl(app, 1240, 820, 96, vr::steadyTime(1h), {});
  EXPECT_EQ(picture.Width, 1240);
  EXPECT_EQ(picture.Height, 820);
  {
    std::lock_guard lock(app.mu);
    EXPECT_EQ(app.hits.Checks.size(), 13u);
    EXPECT_FALSE(app.hits.Planner.Empty());
    app.planner = true;
    // A scroll far past the end, which the next paint must clamp.
    app.eng.GroupScroll = 5000;
  }
  drawControl(app, 1240, 820, 96, vr::steadyTime(1h), {});
  std::lock_guard lock(app.mu);
  EXPECT_TRUE(app.hits.Checks.empty()) << "the planner hides the panel list";
  // The paint stores the clamped value back in app.eng, so the next paint starts from a scroll in
  // range.
  EXPECT_LT(app.eng.GroupScroll, 5000) << "the clamped scroll is kept";
}

}  // namespace
}  // namespace ostrevane::desktop
