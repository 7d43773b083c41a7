/*
 * Tests the panel loop: it connects to SteamVR through the OpenVR bridge, creates one overlay per
 * panel kind, draws the panels, uploads them and shows them. It uses the PanelLoopTest fixture,
 * whose clock only moves when the test advances it, partly through the drawing cost the fixture's
 * renderer adds. Most tests start the loop and run passes at chosen times with tick() or
 * tickAfter(). They then read the application's records under its mutex, the runtime's overlay
 * records and call lines, and the log kept in memory. Table tests call freshCase() before each
 * case, so every case starts with a reset runtime, a new game state and app, and an empty log. The
 * first tests call nextTick and refreshSnapshot directly.
 */
#include "vr/panel_loop.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "vr/panel_loop_fixture.h"
#include "vr/perf_row_print.h"

namespace ostrevane::vr {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

constexpr int kStrip = ui::kPanelStrip;
constexpr int kAuto = ui::kPanelAuto;
constexpr int kScreen = ui::kPanelScreen;

// Error 12 is the code several cases make the runtime fail with; this is its text as the bridge
// formats it.
const std::string kOverlayRefused = "overlay error 12 (VROverlayError_PermissionDenied)";
// The compositor's row until it has been read twice.
const ui::PerfRow kStatsWaiting{"Dropped frames", "WAITING FOR STEAMVR STATS", ""};

// The contexts the AUTO panel was drawn with, in order.
std::vector<int> autoContexts(const std::vector<std::pair<int, int>>& renders) {
  // Keeps render order, so a second draw of the AUTO panel in one pass would show as a second
  // entry.
  std::vector<int> out;
  for (auto [kind, context] : renders) {
    if (kind == kAuto) out.push_back(context);
  }
  return out;
}

TEST(PanelLoopScheduleTest, NextTickStaysOnTheGridAndDropsMissedTicks) {
  const steadyTime s = steadyTime(std::chrono::hours(2));
  struct Case {
    const char* name;
    std::chrono::milliseconds passEnded;  // after s
    std::chrono::milliseconds next;       // after s
  };
  // On a 100 ms grid from s: a pass ending at 30 ms waits for 100 ms. One ending at 250 ms skips
  // the missed ticks at 100 and 200 and waits for 300. A pass ending exactly on a grid point, at
  // 100 or 200 ms, goes on to the following point.
  const Case cases[] = {
      {"a short pass", 30ms, 100ms},
      {"a pass that ends on the next tick", 100ms, 200ms},
      {"a pass that overran two ticks", 250ms, 300ms},
      {"a pass that ends exactly two ticks later", 200ms, 300ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nextTick(s, s + c.passEnded), s + c.next);
  }
}

TEST(SettingsSnapshotTest, RevisionIsNeverNewerThanTheCopiedSettings) {
  // A writer changes the settings under mu and raises the revision afterwards, as the
  // window thread does; a snapshot must never pair a new revision with old settings,
  // or the new placement would be recorded as applied without being sent.
  auto st = ed::NewState();
  const gfx::Fonts fonts;
  app a(defaultSettings(), *st, fonts);
  std::atomic<bool> done{false};
  std::jthread writer([&] {
    for (int n = 1; n <= 50'000; ++n) {
      {
        std::lock_guard lock(a.mu);
        // X takes the value n, so a copied X can be compared with the copied revision.
        a.cfg.Panels["strip"].X = n;
      }
      a.rev = static_cast<std::uint64_t>(n);
    }
    done = true;
  });
  int mismatches = 0;
  std::optional<settingsSnapshot> snap;
  while (!done) {
    refreshSnapshot(a, snap);
    // The revision is raised only after X, so a consistent copy has rev no greater than X. For
    // example, rev 10 with X 9 would pair revision 10 with the settings from before change 10.
    if (static_cast<double>(snap->rev) > snap->cfg.Panels["strip"].X) ++mismatches;
  }
  // A last refresh after the writer finished must see revision 50000 and copy the matching
  // settings.
  refreshSnapshot(a, snap);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(snap->cfg.Panels["strip"].X, 50'000) << "the last change is copied once its revision is raised";
}

TEST(SettingsSnapshotTest, SettingsAreCopiedAgainOnlyWhenTheirRevisionMoves) {
  auto st = ed::NewState();
  const gfx::Fonts fonts;
  app a(defaultSettings(), *st, fonts);
  std::optional<settingsSnapshot> snap;
  refreshSnapshot(a, snap);
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->cfg.BgAlpha, a.cfg.BgAlpha);

  // Changing cfg without raising rev leaves the change unpublished, so the refresh below keeps the
  // old copy.
  a.cfg.BgAlpha = 0.5;  // not yet published
  a.manual = 3;
  a.selected = 7;
  refreshSnapshot(a, snap);
  EXPECT_NE(snap->cfg.BgAlpha, 0.5) << "the same revision keeps its copy";
  EXPECT_EQ(snap->manual, 3) << "the manual context is always current";
  EXPECT_EQ(snap->selected, 7);

  // Raising the revision makes the next refresh copy cfg again and pick up 0.5.
  ++a.rev;
  refreshSnapshot(a, snap);
  EXPECT_EQ(snap->cfg.BgAlpha, 0.5);
  EXPECT_EQ(snap->rev, a.rev.load());
}

TEST_F(PanelLoopTest, ConnectsAndCreatesThirteenOverlays) {
  struct Panel {
    const char* key;
    const char* name;
  };
  const Panel panels[] = {
      {"druskel.ostrevane.strip", "Ostrevane status strip"},
      {"druskel.ostrevane.auto", "Ostrevane auto panel"},
      {"druskel.ostrevane.survey", "Ostrevane survey"},
      {"druskel.ostrevane.bio", "Ostrevane exobiology"},
      {"druskel.ostrevane.combat", "Ostrevane combat"},
      {"druskel.ostrevane.trade", "Ostrevane trade"},
      {"druskel.ostrevane.route", "Ostrevane route"},
      {"druskel.ostrevane.missions", "Ostrevane missions"},
      {"druskel.ostrevane.carrier", "Ostrevane carrier & mats"},
      {"druskel.ostrevane.colony", "Ostrevane colony"},
      {"druskel.ostrevane.mining", "Ostrevane mining"},
      {"druskel.ostrevane.engineering", "Ostrevane engineering"},
      {"druskel.ostrevane.screen", "Ostrevane screen"},
  };
  // The table lists one entry per panel kind, in the order of rt and ui::PanelSpecs.
  static_assert(std::size(panels) == ui::kPanelCount);
  startLoop();
  // One tick with SteamVR running is enough to connect and create all thirteen overlays.
  tick();
  EXPECT_TRUE(connected());
  EXPECT_TRUE(runtime.running());
  EXPECT_EQ(vrStatus(), "STEAMVR CONNECTED");
  EXPECT_EQ(logLines(), (Lines{"connected to SteamVR; creating panels", "STEAMVR CONNECTED"}));
  for (std::size_t i = 0; i < std::size(panels); ++i) {
    SCOPED_TRACE(panels[i].key);
    auto o = runtime.overlay(panels[i].key);
    ASSERT_TRUE(o.has_value());
    EXPECT_STREQ(o->name, panels[i].name);
    // rt[i] pairs with the i-th panel in this table, and its overlay handle is the runtime's.
    ASSERT_NE(application->rt[i].ov, nullptr);
    EXPECT_EQ(application->rt[i].ov->h, o->handle);
  }
}

TEST_F(PanelLoopTest, FailedConnectionsAreTriedAgainAfterThreeSeconds) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string status;
    std::string logged;  // besides the status itself
    std::size_t destroyed;
  };
  // The creation failures name their panel in the log. Strip, survey and screen are the 1st, 3rd
  // and 13th panels, so 0, 2 and 12 overlays were made before each failure, and those are
  // destroyed again.
  const Case cases[] = {
      {"SteamVR not running", [&] { steamVR = false; }, "WAITING FOR STEAMVR", "", 0},
      {"the runtime refuses to start", [&] { runtime.fail("Init", 0, 1, 108); }, "STEAMVR: STAND-IN ERROR 108", "", 0},
      {"creating the strip fails", [&] { runtime.fail("CreateOverlay", 0, 1, 13); },
       "COULDN'T CREATE PANELS (SEE LOG)", "create strip: overlay error 13 (VROverlayError_OverlayLimitExceeded)", 0},
      {"creating the survey panel fails", [&] { runtime.fail("CreateOverlay", 2, 1, 13); },
       "COULDN'T CREATE PANELS (SEE LOG)", "create survey: overlay error 13 (VROverlayError_OverlayLimitExceeded)", 2},
      {"creating the screen panel fails", [&] { runtime.fail("CreateOverlay", 12, 1, 13); },
       "COULDN'T CREATE PANELS (SEE LOG)", "create screen: overlay error 13 (VROverlayError_OverlayLimitExceeded)", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCase();
    c.arrange();
    startLoop();
    tick();
    EXPECT_EQ(vrStatus(), c.status);
    EXPECT_FALSE(connected());
    EXPECT_FALSE(runtime.running());
    EXPECT_EQ(newCallsStarting("DestroyOverlay"), c.destroyed);
    // Every failed connection leaves no overlay pointer behind.
    for (const panelRT& rec : application->rt) EXPECT_EQ(rec.ov, nullptr);
    if (!c.logged.empty()) {
      EXPECT_EQ(logCount(c.logged), 1u);
    }
    // Each failure status other than waiting for SteamVR appears exactly once in the log.
    if (c.status != "WAITING FOR STEAMVR") {
      EXPECT_EQ(logCount(c.status), 1u) << "a new status is logged";
    }
    // The strip is still drawn for the preview, so it reads READY without a connection.
    EXPECT_EQ(stateOf(kStrip), "READY");

    steamVR = true;
    // The next attempt comes 3000 ms after the failed one: none at 2999 ms, and a connection on
    // the tick 1 ms later.
    tickAfter(2999ms);
    EXPECT_EQ(newCallsStarting("Init "), 0u) << "no attempt within 3 s";
    EXPECT_FALSE(connected());
    tickAfter(1ms);
    EXPECT_TRUE(connected());
    EXPECT_EQ(vrStatus(), "STEAMVR CONNECTED");
    tickAfter(250ms);
    EXPECT_EQ(stateOf(kStrip), "IN VR");
  }
}

TEST_F(PanelLoopTest, AQuitClosesTheConnectionForThirteenSeconds) {
  // Process 7, 100 frames presented, none dropped or reprojected. The second reading, a second
  // later, gives the rows checked below.
  runtime.setStats(7, 100, 0, 0);
  startLoop();
  tick();
  ASSERT_TRUE(connected());
  ASSERT_EQ(seen(kStrip).shown, 1);
  newVersion();
  tickAfter(1s);
  ASSERT_EQ(perf().back(), (ui::PerfRow{"Reprojected frames", "0 (0.0%)", ""})) << "two readings of the compositor";
  newCalls();

  // Event 700 makes the loop act on SteamVR quitting: it disconnects, destroys all 13 overlays,
  // and clears each panel's overlay, upload and shown records.
  runtime.queueEvent(700);
  tickAfter(100ms);
  EXPECT_FALSE(connected());
  EXPECT_EQ(vrStatus(), "STEAMVR CLOSED");
  EXPECT_EQ(logCount("STEAMVR CLOSED"), 1u);
  EXPECT_FALSE(runtime.running());
  EXPECT_EQ(newCallsStarting("DestroyOverlay"), 13u);
  for (int kind = 0; kind < ui::kPanelCount; ++kind) {
    SCOPED_TRACE(ui::PanelSpecs[kind].Key);
    EXPECT_FALSE(overlayExists(kind));
    EXPECT_EQ(application->rt[kind].ov, nullptr);
    EXPECT_EQ(application->rt[kind].uploaded, nullptr);
    EXPECT_FALSE(shownOf(kind));
  }
  EXPECT_NE(application->rt[kStrip].img, nullptr) << "the preview stays";
  tickAfter(250ms);
  EXPECT_EQ(perf().back(), kStatsWaiting) << "the counters go with the connection";

  // The quit was handled on the tick at 1.1 s. 250 ms plus 12749 ms is 12999 ms after it, one
  // short of 13 s, so the tick 1 ms later is the first allowed attempt.
  tickAfter(12'749ms);
  EXPECT_EQ(newCallsStarting("Init "), 0u) << "SteamVR runs again at once, but no attempt comes before 13 s";
  tickAfter(1ms);
  EXPECT_TRUE(connected()) << "13 s after the quit";
  EXPECT_EQ(perf().back(), kStatsWaiting) << "the first reading of the new connection is the only one";
  EXPECT_EQ(seen(kStrip).transforms, 1u) << "the new overlays are placed";
  tickAfter(250ms);
  EXPECT_EQ(seen(kStrip).shown, 1) << "and the visible panels uploaded and shown";
}

TEST_F(PanelLoopTest, PlacementIsSentOnConnectionAndOnEverySettingsChange) {
  startLoop();
  tick();
  const Config defaults = defaultSettings();
  for (int kind = 0; kind < ui::kPanelCount; ++kind) {
    SCOPED_TRACE(ui::PanelSpecs[kind].Key);
    const PanelPos& p = defaults.Panels.at(std::string(ui::PanelSpecs[kind].Key));
    FakeVrOverlay o = seen(kind);
    EXPECT_EQ(o.width, static_cast<float>(p.Width));
    // Indices 3, 7 and 11 are column 3 of rows 0 to 2, the position in the row-major 3x4
    // transform.
    EXPECT_EQ(o.transform[3], static_cast<float>(p.X));
    EXPECT_EQ(o.transform[7], static_cast<float>(p.Y));
    EXPECT_EQ(o.transform[11], static_cast<float>(p.Z));
    EXPECT_EQ(o.transforms, 1u);
  }
  EXPECT_EQ(seen(kStrip).sortOrder, 325u);
  EXPECT_EQ(seen(kAuto).sortOrder, 333u);

  // A panel that is off is moved; every overlay is placed again.
  changeSettings([](Config& cfg) { cfg.Panels["mining"] = {0, 0, -0.6, 0.5, false}; });
  tickAfter(100ms);
  for (int kind = 0; kind < ui::kPanelCount; ++kind) {
    SCOPED_TRACE(ui::PanelSpecs[kind].Key);
    EXPECT_EQ(seen(kind).transforms, 2u);
  }
  FakeVrOverlay mining = seen(ui::kPanelMining);
  EXPECT_EQ(mining.sortOrder, 350u);
  EXPECT_EQ(mining.width, 0.5f);
  EXPECT_EQ(mining.transform[11], -0.6f);

  // Another tick with the revision unchanged must not place the overlays a third time.
  tickAfter(100ms);
  EXPECT_EQ(seen(kStrip).transforms, 2u) << "an unchanged revision sends nothing";
}

TEST_F(PanelLoopTest, UploadsArePacedAndPendingUploadsHappenLater) {
  struct Step {
    std::chrono::milliseconds at;
    bool change;             // the strip's picture changes just before this tick
    std::uint32_t uploads;   // the strip's uploads after it
  };
  struct Case {
    const char* name;
    bool raw;
    std::vector<Step> steps;
  };
  // The texture path uploads the strip's change on the 500 ms tick, not on the 250 ms one. The raw
  // path has no second upload at 1499 ms and one at 1749 ms, so raw uploads are spaced further
  // apart.
  const Case cases[] = {
      {"texture path", false, {{0ms, false, 1}, {250ms, true, 1}, {500ms, false, 2}, {750ms, false, 2}}},
      {"raw path",
       true,
       {{0ms, false, 1}, {250ms, true, 1}, {1499ms, false, 1}, {1749ms, false, 2}, {2000ms, false, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCase();
    // This device result makes device creation fail, and the loop falls back to raw uploads, as
    // the log line checked below shows.
    if (c.raw) device->deviceResult = static_cast<std::int32_t>(0x887A0004u);
    startLoop();
    auto uploads = [&](int kind) { return c.raw ? seen(kind).rawUploads : seen(kind).textureUploads; };
    std::chrono::milliseconds at = 0ms;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.at.count());
      if (step.change) changePicture(kStrip);
      // The clock moves by the gap to this step's time, so step times count from the loop's start.
      tickAfter(step.at - at);
      at = step.at;
      EXPECT_EQ(uploads(kStrip), step.uploads);
      EXPECT_EQ(seen(kStrip).shown, 1);
    }
    EXPECT_EQ(uploads(kAuto), 1u) << "an unchanged picture is not uploaded again";
    EXPECT_EQ(seen(kStrip).rawUploads + seen(kStrip).textureUploads, c.steps.back().uploads);
    EXPECT_EQ(seen(ui::kPanelSurvey).shown, 0);
    if (c.raw) {
      EXPECT_EQ(logCount("no D3D11 device, falling back to SetOverlayRaw: D3D11CreateDevice failed (0x887a0004)"), 1u);
      EXPECT_EQ(perf().at(0),
                (ui::PerfRow{"Panel upload path", "RAW BYTES (SLOWER): D3D11CREATEDEVICE FAILED (0X887A0004)", "warn"}));
      // The test renderer draws kind k at width 8 + k, and the strip is kind 0.
      EXPECT_EQ(seen(kStrip).rawWidth, 8u);
    } else {
      EXPECT_EQ(perf().at(0), (ui::PerfRow{"Panel upload path", "GPU TEXTURE", "good"}));
      EXPECT_EQ(device->created.size(), 2u) << "one texture per panel, reused for the same size";
      EXPECT_EQ(seen(kStrip).texture, reinterpret_cast<std::uintptr_t>(application->rt[kStrip].tex.tex.get()));
      // Three flushes match the three texture uploads of this case: two of the strip and one of
      // AUTO.
      EXPECT_EQ(device->flushes, 3);
    }
  }
}

TEST_F(PanelLoopTest, APanelIsShownOnlyAfterItsFirstUpload) {
  startLoop();
  tick();
  Lines calls = newCalls();
  // Gives a call's position in the recorded list, or the list's size if the call is absent; the
  // ASSERT below rules out an absent show.
  auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  auto upload = at("SetOverlayTexture druskel.ostrevane.strip -> 0");
  auto show = at("ShowOverlay druskel.ostrevane.strip -> 0");
  ASSERT_LT(show, static_cast<std::ptrdiff_t>(calls.size()));
  EXPECT_LT(upload, show);
}

TEST_F(PanelLoopTest, ARejectedTextureSwitchesToRawUploadsForGood) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string logged;
  };
  const Case cases[] = {
      {"the device cannot make the texture", [&] { device->createResult = static_cast<std::int32_t>(0x80070057u); },
       "GPU texture rejected, using raw uploads: CreateTexture2D failed (0x80070057)"},
      {"SteamVR refuses the texture", [&] { runtime.fail("SetOverlayTexture", 0, 1, 12); },
       "GPU texture rejected, using raw uploads: " + kOverlayRefused},
  };
  const ui::PerfRow rejected{"Panel upload path", "RAW BYTES (SLOWER): TEXTURE REJECTED", "warn"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCase();
    c.arrange();
    startLoop();
    tick();
    EXPECT_EQ(logCount(c.logged), 1u);
    for (int kind : {kStrip, kAuto}) {
      SCOPED_TRACE(ui::PanelSpecs[kind].Key);
      EXPECT_EQ(seen(kind).rawUploads, 1u);
      EXPECT_EQ(seen(kind).textureUploads, 0u);
      EXPECT_EQ(seen(kind).shown, 1);
      // A rejected texture also frees each panel's texture record, and the device and its context
      // are each released once.
      EXPECT_EQ(application->rt[kind].tex.tex, nullptr);
    }
    EXPECT_EQ(perf().at(0), rejected);
    EXPECT_EQ(device->liveTextures, 0);
    EXPECT_EQ(device->deviceReleases, 1);
    EXPECT_EQ(device->contextReleases, 1);

    // A quit, then a reconnection 13 s later, must keep raw uploads and make no new texture: the
    // switch outlives the connection.
    runtime.queueEvent(700);
    tickAfter(100ms);
    ASSERT_FALSE(connected());
    tickAfter(13s);
    ASSERT_TRUE(connected());
    changePicture(kStrip);
    tickAfter(2s);
    EXPECT_EQ(seen(kStrip).rawUploads, 2u) << "raw uploads also after SteamVR restarted";
    EXPECT_EQ(seen(kStrip).textureUploads, 0u);
    EXPECT_EQ(device->created.size(), 1u) << "no texture is made again";
    EXPECT_EQ(logCount(c.logged), 1u);
    EXPECT_EQ(perf().at(0), rejected);
  }
}

TEST_F(PanelLoopTest, FailedOverlayCallsAreLoggedWithTheirStepAndPanel) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string logged;
  };
  // The place case fails the second call, which the log names auto, the second panel. The show
  // screen case fails the third ShowOverlay of the pass, the screen's, after strip and AUTO.
  const Case cases[] = {
      {"width", [&] { runtime.fail("SetOverlayWidthInMeters", 0, 1, 12); }, "width strip: " + kOverlayRefused},
      {"place", [&] { runtime.fail("SetOverlayTransformAbsolute", 1, 1, 12); }, "place auto: " + kOverlayRefused},
      {"show", [&] { runtime.fail("ShowOverlay", 0, 1, 12); }, "show strip: " + kOverlayRefused},
      {"raw upload",
       [&] {
         device->deviceResult = static_cast<std::int32_t>(0x887A0004u);
         runtime.fail("SetOverlayRaw", 0, 1, 12);
       },
       "upload strip: " + kOverlayRefused},
      {"show screen",
       [&] {
         // A target window and an arrived frame are what let the screen panel be shown, as the
         // screen test below checks.
         application->cfg.Panels["screen"].On = true;
         application->scr.target.hwnd = 0x1234;
         application->scrFrame = true;
         runtime.fail("ShowOverlay", 2, 1, 12);
       },
       "show screen: " + kOverlayRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCase();
    c.arrange();
    startLoop();
    tick();
    EXPECT_TRUE(connected()) << "a failed overlay call keeps the connection";
    EXPECT_EQ(logCount(c.logged), 1u);
  }
}

TEST_F(PanelLoopTest, AFailedUploadIsNotRetriedUntilThePictureChanges) {
  device->deviceResult = static_cast<std::int32_t>(0x887A0004u);
  runtime.fail("SetOverlayRaw", 0, 1, 12);
  startLoop();
  tick();
  ASSERT_EQ(logCount("upload strip: " + kOverlayRefused), 1u);
  EXPECT_EQ(seen(kStrip).rawUploads, 0u);
  EXPECT_EQ(seen(kStrip).shown, 1) << "shown, with whatever the overlay held";
  newCalls();

  // A new version runs a pass, but the strip's picture is unchanged, so its failed upload is not
  // sent again.
  newVersion();
  tickAfter(2s);
  EXPECT_EQ(newCallsStarting("SetOverlayRaw druskel.ostrevane.strip"), 0u);

  // A changed picture is uploaded on the next paced pass.
  changePicture(kStrip);
  tickAfter(2s);
  EXPECT_EQ(seen(kStrip).rawUploads, 1u);
}

TEST_F(PanelLoopTest, StateTexts) {
  struct Expect {
    int kind;
    std::string state;
    bool shown;
    bool preview;  // the control window has a picture of it
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<Expect> expect;
  };
  // Each case changes one condition from a connected, live start. It checks the state text,
  // whether the loop shows the panel, and whether the control window keeps a preview.
  const Case cases[] = {
      {"SteamVR not running",
       [&] { steamVR = false; },
       {{kStrip, "READY", false, true}, {ui::kPanelSurvey, "OFF", false, false}, {kScreen, "OFF", false, false}}},
      {"connected",
       [] {},
       {{kStrip, "IN VR", true, true}, {kAuto, "IN VR", true, true}, {ui::kPanelSurvey, "OFF", false, false}}},
      {"the game is not live", [&] { application->live = false; }, {{kStrip, "WAITING FOR ELITE", false, true}}},
      {"panels forced on",
       [&] {
         application->live = false;
         application->force = true;
       },
       {{kStrip, "IN VR", true, true}}},
      {"paused", [&] { application->pause = true; }, {{kStrip, "PAUSED", false, true}}},
      {"in a map", [&] { state->Status.GuiFocus = 6; }, {{kStrip, "HIDDEN IN MAP", false, true}}},
      {"in a map that the settings don't hide panels in",
       [&] {
         state->Status.GuiFocus = 6;
         application->cfg.HideInMaps = false;
       },
       {{kStrip, "IN VR", true, true}}},
      {"nothing to show", [&] { blank = {kStrip}; }, {{kStrip, "NOTHING TO SHOW", false, false}}},
      {"off but selected",
       [&] { application->selected = ui::kPanelCombat; },
       {{ui::kPanelCombat, "OFF", false, true}, {kStrip, "IN VR", true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCase();
    c.arrange();
    startLoop();
    tick();
    for (const Expect& e : c.expect) {
      SCOPED_TRACE(ui::PanelSpecs[e.kind].Key);
      EXPECT_EQ(stateOf(e.kind), e.state);
      EXPECT_EQ(shownOf(e.kind), e.shown);
      if (connected()) {
        EXPECT_EQ(seen(e.kind).shown, e.shown ? 1 : 0);
      }
      // An off panel gets a preview only when it is selected, as the combat case shows.
      EXPECT_EQ(application->rt[e.kind].img != nullptr, e.preview);
    }
  }
}

TEST_F(PanelLoopTest, TheAutoPanelGivesWayToADedicatedPanel) {
  constexpr std::uint32_t kHardpointsDeployed = 1u << 6;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int drawnWith;
    std::string state;
    int ctx;  // what the control window names
  };
  // drawnWith is the context passed to the renderer, ctx the one the control window names. In
  // combat with only the combat panel on, AUTO draws context 1, stays in VR, and names 2. With
  // survey on as well, it draws 2 and is hidden, and docked with trade on it draws 3 and is
  // hidden. A manual 3 is shown despite the trade panel. Manual 4 hides AUTO, which still draws
  // with 1.
  const Case cases[] = {
      {"combat, the combat panel on, survey off: exploration instead",
       [&] {
         state->Status.Flags = kHardpointsDeployed;
         application->cfg.Panels["combat"].On = true;
       },
       1, "IN VR", 2},
      {"combat, the combat and survey panels on",
       [&] {
         state->Status.Flags = kHardpointsDeployed;
         application->cfg.Panels["combat"].On = true;
         application->cfg.Panels["survey"].On = true;
       },
       2, "SHOWN IN COMBAT PANEL", 2},
      {"exploration with the survey panel on", [&] { application->cfg.Panels["survey"].On = true; }, 1,
       "SHOWN IN SURVEY PANEL", 1},
      {"docked, the trade and survey panels on",
       [&] {
         state->Docked = true;
         application->cfg.Panels["trade"].On = true;
         application->cfg.Panels["survey"].On = true;
       },
       3, "SHOWN IN TRADE PANEL", 3},
      {"a manual context ignores the rule",
       [&] {
         application->manual = 3;
         application->cfg.Panels["trade"].On = true;
         application->cfg.Panels["survey"].On = true;
       },
       3, "IN VR", 3},
      {"hidden by the button, drawn with the automatic context", [&] { application->manual = 4; }, 1,
       "HIDDEN BY BUTTON", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCase();
    c.arrange();
    startLoop();
    tick();
    // Exactly one draw of the AUTO panel per case, with the listed context.
    EXPECT_EQ(autoContexts(renders), std::vector<int>{c.drawnWith});
    EXPECT_EQ(stateOf(kAuto), c.state);
    EXPECT_EQ(shownOf(kAuto), c.state == "IN VR");
    EXPECT_EQ(seen(kAuto).shown, c.state == "IN VR" ? 1 : 0);
    // ctx is shared with the loop, so it is read under the application's mutex.
    std::lock_guard lock(application->mu);
    EXPECT_EQ(application->ctx, c.ctx);
  }
}

TEST_F(PanelLoopTest, TheScreenPanelIsShownOnlyWithAFrame) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string state;
    bool want;
    bool shown;
  };
  // scrWant is true in the cases where the panel is on, connected, not paused and not in a map,
  // with or without a frame.
  const Case cases[] = {
      {"SteamVR not running", [&] { steamVR = false; }, "READY", false, false},
      {"no target", [] {}, "PICK A WINDOW (SELECT THIS ROW)", true, false},
      {"a target without a frame", [&] { application->scr.target.hwnd = 0x1234; }, "CAN'T CAPTURE VLC", true, false},
      {"a frame has arrived",
       [&] {
         application->scr.target.hwnd = 0x1234;
         application->scrFrame = true;
       },
       "IN VR", true, true},
      {"paused",
       [&] {
         application->scr.target.hwnd = 0x1234;
         application->scrFrame = true;
         application->pause = true;
       },
       "PAUSED", false, false},
      {"in a map",
       [&] {
         application->scr.target.hwnd = 0x1234;
         application->scrFrame = true;
         state->Status.GuiFocus = 7;
       },
       "HIDDEN IN MAP", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCase();
    application->cfg.Panels["screen"].On = true;
    application->selected = kScreen;
    // With a target but no frame, this status becomes the panel's state; fps, w and h feed the
    // screen row of the figures.
    application->scr.status = "CAN'T CAPTURE VLC";
    application->scr.fps = 30;
    application->scr.w = 1280;
    application->scr.h = 720;
    c.arrange();
    startLoop();
    tick();
    EXPECT_EQ(stateOf(kScreen), c.state);
    EXPECT_EQ(application->scrWant, c.want);
    EXPECT_EQ(shownOf(kScreen), c.shown);
    if (connected()) {
      EXPECT_EQ(seen(kScreen).shown, c.shown ? 1 : 0);
    }
    EXPECT_EQ(application->rt[kScreen].img, nullptr);
    // The screen panel is not passed to the renderer, so it has no preview image either.
    for (auto [kind, context] : renders) EXPECT_NE(kind, kScreen) << "the screen panel is never drawn here";
    const ui::PerfRow screenRow{"Screen (updates only when its picture changes)",
                            application->scrFrame ? "30 FPS (MAX 30)  \u00b7  1280 x 720  \u00b7  GPU ONLY" : "IDLE", ""};
    // The screen row follows the four fixed rows: upload path, updates, drawing time and priority.
    EXPECT_EQ(perf().at(4), screenRow);
  }
}

TEST_F(PanelLoopTest, PerformanceRowsFollowUploadsDrawingAndTheCompositor) {
  const auto rowsWith = [](const char* updates, const char* drawing, std::vector<ui::PerfRow> stats) {
    std::vector<ui::PerfRow> rows = {{"Panel upload path", "GPU TEXTURE", "good"},
                                 {"Panel updates (only when something changes)", updates, ""},
                                 {"Drawing time per update (background thread)", drawing, ""},
                                 {"Process priority", "BELOW NORMAL", "good"}};
    rows.insert(rows.end(), stats.begin(), stats.end());
    return rows;
  };
  // First compositor reading: process 7, 1000 frames presented, 5 dropped, 0 reprojected.
  runtime.setStats(7, 1000, 5, 0);
  drawCost = 10ms;  // two panels drawn: 20 ms a pass
  startLoop();
  tick();
  // Two uploads in the last minute, strip and AUTO, give 2 / MIN. The compositor needs a second
  // reading before it has rows.
  EXPECT_EQ(perf(), rowsWith("2 / MIN", "4.0 MS", {kStatsWaiting}));

  // The compositor's next counters, read and shown by a pass a second later.
  const auto readAfterASecond = [&](std::uint32_t pid, std::uint32_t presents, std::uint32_t dropped,
                                    std::uint32_t reprojected) {
    runtime.setStats(pid, presents, dropped, reprojected);
    newVersion();
    tickAfter(1s);
  };
  // Against the first reading: 1900 − 1000 = 900 frames shown and 14 − 5 = 9 dropped, 9 / 900 =
  // 1.0%. The 90 reprojected are 10.0%, marked warn.
  readAfterASecond(7, 1900, 14, 90);
  EXPECT_EQ(perf(), rowsWith("2 / MIN", "7.2 MS",
                             {{"Game frames shown", "900", ""},
                              {"Dropped frames", "9 (1.0%)", "good"},
                              {"Reprojected frames", "90 (10.0%)", "warn"}}));

  // A new process id discards the old reading, and its first reading only starts the counts.
  readAfterASecond(8, 5, 0, 0);
  EXPECT_EQ(perf().back(), kStatsWaiting) << "another game process's counters start afresh";
  // Against process 8's first reading: 105 − 5 = 100 frames shown, and 1 dropped is 1.0%.
  readAfterASecond(8, 105, 1, 0);
  EXPECT_EQ(perf(), rowsWith("2 / MIN", "11.8 MS",
                             {{"Game frames shown", "100", ""},
                              {"Dropped frames", "1 (1.0%)", "good"},
                              {"Reprojected frames", "0 (0.0%)", ""}}))
      << "from the new process's first reading on";

  drawCost = 0ms;
  newVersion();
  // The two uploads came near the start. After about 3 s of passes plus 58 s, the clock is past 60
  // s from them.
  tickAfter(58s);
  EXPECT_EQ(perf().at(1).Value, "0 / MIN") << "uploads more than 60 s old no longer count";
}

TEST_F(PanelLoopTest, TheFiguresAreShownAnewAtMostEveryFiveSeconds) {
  drawCost = 10ms;
  startLoop();
  tick();
  tickAfter(1s);  // the compositor's rows come with its second reading
  changePicture(kStrip);
  tickAfter(5s);
  // The figures shown by the pass at about 6 s: upload path, updates, drawing time, priority and
  // the three compositor rows.
  const std::vector<ui::PerfRow> first = perf();
  ASSERT_EQ(first.size(), 7u);
  drawCost = 30ms;
  // Clearing dirty marks the window as having drawn, so the next change to the selected AUTO panel
  // sets it again.
  application->dirty = false;
  changePicture(kAuto);
  tickAfter(1s);
  EXPECT_TRUE(application->dirty) << "the preview changed";
  EXPECT_EQ(perf(), first) << "a repaint for the preview leaves the figures as they were";
  changePicture(kAuto);
  // Five seconds after the figures were last shown, the 30 ms drawing cost reaches the
  // drawing-time row.
  tickAfter(4s);
  EXPECT_NE(perf().at(2).Value, first.at(2).Value) << "five seconds on";
}

TEST_F(PanelLoopTest, WithoutABridgeTheLoopStillDrawsForThePreview) {
  loopParts p = parts();
  p.loadBridge = []() -> std::expected<std::shared_ptr<openVR>, std::string> {
    return std::unexpected(std::string("couldn't load openvr_api.dll: no such file"));
  };
  startLoop(std::move(p));
  tick();
  // The load error is upper-cased after "OPENVR FAILED:" and logged once.
  const std::string status = "OPENVR FAILED: COULDN'T LOAD OPENVR_API.DLL: NO SUCH FILE";
  EXPECT_EQ(vrStatus(), status);
  EXPECT_EQ(logCount(status), 1u);
  EXPECT_EQ(stateOf(kStrip), "READY");
  auto first = application->rt[kStrip].img;
  ASSERT_NE(first, nullptr);

  changePicture(kStrip);
  tickAfter(10s);
  EXPECT_NE(application->rt[kStrip].img, first) << "the preview follows the game";
  EXPECT_EQ(newCalls(), Lines{}) << "no connection is ever tried";
  EXPECT_EQ(vrStatus(), status);
}

TEST_F(PanelLoopTest, NothingIsDrawnFromTheStateUntilItsReplayIsWhole) {
  application->replaying = true;
  startLoop();
  {
    // The replay holds the state's lock throughout; the loop must not wait for it.
    std::unique_lock replay(state->Mu);
    // The ticks run on another thread because this thread holds the state's lock. If they do not
    // finish within 30 s, the lock is released first so the wait can end, and the test fails.
    auto ticks = std::async(std::launch::async, [this] {
      for (int i = 0; i < 30; ++i) tickAfter(100ms);
    });
    if (ticks.wait_for(30s) != std::future_status::ready) {
      replay.unlock();
      ticks.wait();
      FAIL() << "the loop waited for the replay's lock";
    }
  }
  EXPECT_TRUE(connected()) << "it connects meanwhile";
  EXPECT_EQ(vrStatus(), "STEAMVR CONNECTED");
  // During the 30 ticks of the replay, no panel was drawn, uploaded or shown.
  EXPECT_TRUE(renders.empty());
  for (std::size_t i = 0; i < ui::kPanelCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(application->rt[i].img, nullptr);
    EXPECT_EQ(seen(static_cast<int>(i)).shown, 0);
  }
  EXPECT_EQ(seen(kStrip).textureUploads, 0u);

  // Ending the replay after a new version lets the next tick draw, upload and show the strip.
  newVersion();  // the replay's lines
  application->replaying = false;
  tickAfter(100ms);
  EXPECT_NE(application->rt[kStrip].img, nullptr) << "the first tick after the replay draws";
  EXPECT_EQ(seen(kStrip).textureUploads, 1u);
  EXPECT_EQ(seen(kStrip).shown, 1);
}

TEST_F(PanelLoopTest, ThePanelDeviceIsMadeOnceAndNotWhileTheJournalsReplay) {
  for (bool replaying : {false, true}) {
    SCOPED_TRACE(replaying ? "started during the replay" : "started after it");
    freshCase();
    int made = 0;
    loopParts p = parts();
    // Counts the devices the loop asks for.
    p.newDevice = [this, &made] {
      ++made;
      return newD3D(device->createDevice());
    };
    application->replaying = replaying;
    startLoop(std::move(p));
    // A loop started during a replay makes its device only after the replay ends; one started
    // after it makes the device at start.
    EXPECT_EQ(made, replaying ? 0 : 1) << "at the start";
    for (int i = 0; i < 5; ++i) tickAfter(100ms);
    EXPECT_EQ(made, replaying ? 0 : 1) << "while the replay runs its device would take its time";
    EXPECT_TRUE(connected());

    newVersion();
    application->replaying = false;
    tickAfter(100ms);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(seen(kStrip).textureUploads, 1u) << "the first picture goes as a texture";
    changePicture(kStrip);
    tickAfter(1s);
    EXPECT_EQ(made, 1) << "once";
  }
}

TEST_F(PanelLoopTest, PassesWakeTheControlWindowOnceUntilItHasDrawn) {
  int wakes = 0;
  application->wake = [&wakes] { ++wakes; };
  startLoop();
  tick();
  EXPECT_EQ(wakes, 1) << "the first pass";
  // The selected panel's picture, which the window shows.
  changePicture(kAuto);
  tickAfter(1s);
  EXPECT_TRUE(application->dirty);
  EXPECT_EQ(wakes, 1) << "the window has not drawn since it was woken";
  // Clearing dirty marks the window as having drawn, which allows the next pass to wake it again.
  application->dirty = false;  // the window drew
  changePicture(kAuto);
  tickAfter(1s);
  EXPECT_EQ(wakes, 2);
}

TEST_F(PanelLoopTest, TicksSlowlyOnceOnlyTheClockHasChangedForTwoSeconds) {
  startLoop();
  tick();
  // period() takes the steady part of the fixture's clock.
  auto period = [&] { return loop->period(clock.now().steady); };
  EXPECT_EQ(period(), kTickPeriod) << "just connected and drawn";
  for (int i = 0; i < 3; ++i) tickAfter(500ms);
  EXPECT_EQ(period(), kTickPeriod) << "1.5 s of quiet";
  // Ten more quiet ticks bring the quiet time to 6.5 s. The redraw of the clock part in between
  // does not count as a change.
  for (int i = 0; i < 10; ++i) tickAfter(500ms);  // through a redraw of the clock part
  EXPECT_EQ(period(), kQuietTickPeriod);

  changeSettings([](Config& c) { c.BgAlpha = 0.5; });
  tickAfter(250ms);
  EXPECT_EQ(period(), kTickPeriod) << "a settings change";
  // 2.5 s after the settings change, the loop ticks slowly again.
  for (int i = 0; i < 5; ++i) tickAfter(500ms);
  EXPECT_EQ(period(), kQuietTickPeriod);

  changePicture(kStrip);
  tickAfter(250ms);
  EXPECT_EQ(period(), kTickPeriod) << "a game-state change";
}

TEST_F(PanelLoopTest, RealPanelsAreDrawnAndUploaded) {
  auto fonts = gfx::LoadFonts();
  ASSERT_TRUE(fonts) << fonts.error();
  makeApp(*fonts);
  const std::filesystem::path pictures = std::filesystem::path(OSTREVANE_TEST_OUTPUT) / "panel_loop";
  std::filesystem::create_directories(pictures);
  std::filesystem::remove(pictures / "druskel.ostrevane.strip.png");
  runtime.setPngFolder(pictures);
  // Device creation fails, so the strip goes out as raw bytes and the runtime writes it as a PNG.
  device->deviceResult = static_cast<std::int32_t>(0x887A0004u);
  loopParts p = parts();
  // With no render function, the loop draws the panels itself with the fonts loaded above.
  p.render = nullptr;
  startLoop(std::move(p));
  tick();
  ASSERT_TRUE(connected());
  auto img = application->rt[kStrip].img;
  ASSERT_NE(img, nullptr);
  FakeVrOverlay strip = seen(kStrip);
  EXPECT_EQ(strip.rawUploads, 1u);
  EXPECT_EQ(strip.rawWidth, static_cast<std::uint32_t>(img->Width));
  EXPECT_EQ(strip.rawHeight, static_cast<std::uint32_t>(img->Height));
  EXPECT_TRUE(std::filesystem::exists(pictures / "druskel.ostrevane.strip.png"));
  // Clears the PNG folder so later uploads write no pictures there.
  runtime.setPngFolder("");
}

TEST_F(PanelLoopTest, TheTaskConnectsOnItsOwnThread) {
  loopParts p = parts();
  // The real clock, since the task ticks on its own thread in real time.
  p.clock = systemLoopTime;
  {
    std::jthread task = startPanelLoop(*application, std::move(p));
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls every 10 ms, for up to 10 s, until the task has connected and shown the strip.
    while (std::chrono::steady_clock::now() < deadline && !(vrStatus() == "STEAMVR CONNECTED" && shownOf(kStrip))) {
      std::this_thread::sleep_for(10ms);
    }
  }  // the task is stopped and joined here
  EXPECT_EQ(vrStatus(), "STEAMVR CONNECTED");
  EXPECT_TRUE(shownOf(kStrip));
  EXPECT_EQ(seen(kStrip).shown, 1);
}

}  // namespace
}  // namespace ostrevane::vr
