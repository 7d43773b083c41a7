/*
 * Tests the VR panel drawing. The cases cover VRAutoContext's choice of context from docking,
 * status flags and target age, and the map-view and sampling predicates. They also cover
 * RenderVRPanel's image sizes for each panel kind, empty and filled. Finally they check the frame
 * pieces vrCanvas, vrTab, vrBar and vrEmptyPanel, both through the recorded draw log and through
 * pixels. States come from ed::NewState and are set up field by field, and some drawn images are
 * also written out as PNGs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "test_support/draw_support.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "ui/panel_specs.h"
#include "ui/theme.h"
#include "ui/panels.h"
#include "ui/frame.h"

namespace ostrevane::ui {
namespace {

using std::chrono::seconds;

// A fixed clock keeps every expiry and age comparison independent of when the tests run.
const base::Time kNow = base::Time::FromUnix(1'750'000'000);

// Scale defaults to 1, so the widths and heights below are in unscaled units. BgAlpha is not set
// here.
VROptions options(double scale = 1) {
  VROptions o;
  o.Scale = scale;
  o.Now = kNow;
  return o;
}

TEST(VRAutoContext, FollowsDockingFlagsAndRecentTargets) {
  struct Case {
    const char* name;
    bool docked;
    std::uint32_t flags;
    std::optional<double> targetAgeSeconds;
    int want;
  };
  // The case order shows the precedence. Docking, by the Docked field or by bit 0 of the flags,
  // wins even with bit 6 set. Bits 23, 22 or 6, or a target seen less than 90 s before now, give
  // combat. At exactly 90 s the target no longer counts, and bits 19 and 20 alone change nothing.
  const Case cases[] = {
      {"docked with hardpoints out", true, 1u << 6, std::nullopt, kContextTrade},
      {"docked flag alone", false, 1u << 0, 10.0, kContextTrade},
      {"interdicted", false, 1u << 23, std::nullopt, kContextCombat},
      {"in danger", false, 1u << 22, std::nullopt, kContextCombat},
      {"hardpoints", false, 1u << 6, std::nullopt, kContextCombat},
      {"target seen 89.9 s ago", false, 0, 89.9, kContextCombat},
      {"target seen 90 s ago", false, 0, 90.0, kContextExploration},
      {"no target", false, 0, std::nullopt, kContextExploration},
      {"other flags only", false, (1u << 19) | (1u << 20), std::nullopt, kContextExploration},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    s->Docked = c.docked;
    s->Status.Flags = c.flags;
    if (c.targetAgeSeconds) {
      s->Target = std::make_unique<ed::Target>();
      // The fractional age is converted to base::Duration so that 89.9 s keeps its fraction; it is
      // then subtracted from kNow.
      const auto age = std::chrono::duration_cast<base::Duration>(
          std::chrono::duration<double>(*c.targetAgeSeconds));
      s->Target->At = kNow.Add(-age);
    }
    EXPECT_EQ(VRAutoContext(*s, kNow), c.want);
  }
}

TEST(VRStateTests, MapViewsAndSampling) {
  auto s = ed::NewState();
  // Among focus values 0 to 12, only 6, 7, 8 and 11 count as map views.
  for (int focus = 0; focus <= 12; ++focus) {
    s->Status.GuiFocus = focus;
    EXPECT_EQ(VRInMap(*s), focus == 6 || focus == 7 || focus == 8 || focus == 11) << focus;
  }

  // Sampling needs three things: an organism record, a latitude and longitude on a body, and fewer
  // than 3 samples. At 3 the organism counts as analysed.
  EXPECT_FALSE(VRSampling(*s)) << "no organism";
  s->Bio = std::make_unique<ed::Bio>();
  s->Bio->Samples = 1;
  EXPECT_FALSE(VRSampling(*s)) << "no position on a body";
  s->Status.HasLatLon = true;
  EXPECT_TRUE(VRSampling(*s));
  s->Bio->Samples = 3;
  EXPECT_FALSE(VRSampling(*s)) << "analysed";
}

// A current system whose one body reports bio signals and, optionally, a genus.
void systemWithBody(ed::State& s, int bioSignals, bool genus) {
  s.Sys = std::make_unique<ed::System>();
  s.Sys->Name = "Praea Euq AA-A h3";
  auto body = std::make_unique<ed::Body>();
  body->ID = 4;
  body->Name = "Praea Euq AA-A h3 A 1";
  body->Bio = bioSignals;
  if (genus) body->Genuses.push_back({"$Codex_Ent_Bacterial_Genus_Name;", "Bacterium"});
  // Bodies are keyed by their ID, 4 here.
  s.Sys->Bodies[4] = std::move(body);
}

TEST(RenderVRPanel, HeightsOfEmptyAndFullPanels) {
  using Prepare = void (*)(ed::State&);
  struct Case {
    const char* name;
    int kind;
    Prepare setup;
    int wantHeight;  // at scale 1; -1 for no image
  };
  // Every image here is 760 wide at scale 1, and heights fall into bands. 150 is a panel with
  // nothing to show, and 470 a full standard panel. 600 is missions with any listed, 380 is bio
  // with something to show, and 112 is the strip. The screen kind and kind 13 give no image.
  const Case cases[] = {
      {"screen has no image", kPanelScreen, [](ed::State&) {}, -1},
      {"outside the catalogue", 13, [](ed::State&) {}, -1},
      {"strip", kPanelStrip, [](ed::State&) {}, 112},
      {"auto", kPanelAuto, [](ed::State&) {}, 470},
      {"survey is never empty", kPanelSurvey, [](ed::State&) {}, 470},
      {"missions without any", kPanelMissions, [](ed::State&) {}, 150},
      {"one mission", kPanelMissions,
       [](ed::State& s) { s.missions[7] = std::make_unique<ed::Mission>(); }, 600},
      {"only an expired mission", kPanelMissions,
       [](ed::State& s) {
         auto m = std::make_unique<ed::Mission>();
         m->Expiry = kNow.Add(-seconds(1));
         // A mission one second past its expiry and not done is dropped, so the panel falls back
         // to its empty height.
         s.missions[7] = std::move(m);
       },
       150},
      {"an expired mission that is done", kPanelMissions,
       [](ed::State& s) {
         auto m = std::make_unique<ed::Mission>();
         m->Expiry = kNow.Add(-seconds(1));
         // Done keeps an expired mission on the list, giving the full height.
         m->Done = true;
         s.missions[7] = std::move(m);
       },
       600},
      {"a mission expiring now", kPanelMissions,
       [](ed::State& s) {
         auto m = std::make_unique<ed::Mission>();
         // Expiry exactly at now still counts as active, so the cut-off is strict.
         m->Expiry = kNow;
         s.missions[7] = std::move(m);
       },
       600},
      {"mining never started", kPanelMining, [](ed::State&) {}, 150},
      {"mining 45 minutes ago", kPanelMining,
       [](ed::State& s) {
         s.Mining = std::make_unique<ed::Mining>();
         // Exactly 45 minutes since the last mining event hides the mining panel; one second less
         // shows it.
         s.Mining->Last = kNow.Add(-std::chrono::minutes(45));
       },
       150},
      {"mining just under 45 minutes ago", kPanelMining,
       [](ed::State& s) {
         s.Mining = std::make_unique<ed::Mining>();
         s.Mining->Last = kNow.Add(-std::chrono::minutes(45) + seconds(1));
       },
       470},
      {"engineering without pins", kPanelEngineering, [](ed::State&) {}, 150},
      {"colony without a site", kPanelColony, [](ed::State&) {}, 150},
      {"colony whose active site is unknown", kPanelColony,
       [](ed::State& s) {
         s.sites[11] = std::make_unique<ed::Site>();
         // An active site that is not among the sites leaves the colony panel empty.
         s.activeSite = 12;
       },
       150},
      {"colony with its active site", kPanelColony,
       [](ed::State& s) {
         s.sites[11] = std::make_unique<ed::Site>();
         s.activeSite = 11;
       },
       470},
      {"bio without a system", kPanelBio, [](ed::State&) {}, 150},
      {"bio while sampling, no bodies", kPanelBio,
       [](ed::State& s) {
         s.Bio = std::make_unique<ed::Bio>();
         s.Bio->Samples = 1;
         // With a sampling organism the bio panel shows even though there is no system.
         s.Status.HasLatLon = true;
       },
       380},
      {"bio with bodies without signals", kPanelBio,
       [](ed::State& s) { systemWithBody(s, 0, false); }, 150},
      {"bio with a body with signals", kPanelBio,
       [](ed::State& s) { systemWithBody(s, 2, false); }, 380},
      {"bio with a body with a genus", kPanelBio,
       [](ed::State& s) { systemWithBody(s, 0, true); }, 380},
      {"bio record analysed, no bodies", kPanelBio,
       [](ed::State& s) {
         s.Bio = std::make_unique<ed::Bio>();
         s.Bio->Samples = 3;
         // Three samples mark the organism as analysed, so nothing is left to show.
         s.Status.HasLatLon = true;
       },
       150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    c.setup(*s);
    const std::optional<gfx::Image> img = RenderVRPanel(c.kind, *s, kContextExploration,
                                                   testFonts(), options());
    // A negative wanted height means RenderVRPanel must return no image at all.
    if (c.wantHeight < 0) {
      EXPECT_FALSE(img.has_value());
      continue;
    }
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->Width, 760);
    EXPECT_EQ(img->Height, c.wantHeight);
  }
}

TEST(RenderVRPanel, DrawsAtTheOptionsScale) {
  auto s = ed::NewState();
  const std::optional<gfx::Image> img =
      RenderVRPanel(kPanelMissions, *s, kContextExploration, testFonts(), options(1.4));
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->Width, 1064);
  EXPECT_EQ(img->Height, 210);
  writePng(*img, "vr-frame-empty-missions");
}

TEST(VRCanvas, BackgroundScanLinesAndBands) {
  struct Case {
    const char* name;
    double bgAlpha;
    int wantAlpha;
  };
  // Background alpha is the option times 255, truncated (0.5 gives 127). It never drops below 51,
  // which is what 0 and NaN give, and never exceeds 255.
  const Case cases[] = {
      {"below the floor", 0, 51},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 51},
      {"half", 0.5, 127},
      {"above one", 1.5, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::Canvas cv = vrCanvas(testFonts(), 40, 20, 1, c.bgAlpha);
    ASSERT_EQ(cv.Img.Width, 40);
    ASSERT_EQ(cv.Img.Height, 20);
    EXPECT_EQ(pixelAt(cv.Img, 20, 5).A, c.wantAlpha) << "plain background";
    EXPECT_EQ(pixelAt(cv.Img, 20, 9).A, c.wantAlpha);
    const gfx::Color scan = pixelAt(cv.Img, 20, 7);
    // A scan line adds on top of the background, so its alpha is higher. At a background alpha of
    // 255 it can only equal 255, hence the bound lowered by one.
    EXPECT_GT(scan.A, c.wantAlpha - (c.wantAlpha == 255 ? 1 : 0)) << "scan line at y 7";
    EXPECT_GT(scan.R, pixelAt(cv.Img, 20, 5).R) << "scan lines are orange";
    // Top band: the accent at 0.85 (alpha 216) over the background.
    const gfx::Color top = pixelAt(cv.Img, 20, 1);
    // This is source-over compositing with premultiplied color. The band contributes 216, and the
    // background adds its own value times the remaining 39/255. The background's red is 9 per 255
    // of its alpha: at alpha 255, red comes to about 217.4 and alpha to 255.
    EXPECT_NEAR(top.R, 216 + 9 * c.wantAlpha / 255.0 * (39 / 255.0), 1);
    EXPECT_NEAR(top.A, 216 + c.wantAlpha * (39 / 255.0), 1);
    // Bottom band: the accent at 0.5 (alpha 127) over the background, rows 18 and 19
    // (19 also holds a scan line).
    EXPECT_NEAR(pixelAt(cv.Img, 20, 18).A, 127 + c.wantAlpha * (128 / 255.0), 1);
    // For the bottom band the remaining share is 128/255. With a background alpha of 127, the
    // alpha comes to 127 + 63.75, about 191.
    EXPECT_NEAR(pixelAt(cv.Img, 20, 18).R, 127 + 9 * c.wantAlpha / 255.0 * (128 / 255.0), 1);
  }

  gfx::DrawLog log;
  // A second canvas at full background alpha is drawn only to record its shapes for the scan-line
  // checks.
  vrCanvas(testFonts(), 40, 20, 1, 1, &log);
  std::vector<double> lines;
  for (const gfx::ShapeRun& r : log.Shapes) {
    if (r.Kind != gfx::ShapeKind::HLine) continue;
    lines.push_back(r.Area.Y);
    EXPECT_EQ(r.Area.X, 0);
    EXPECT_EQ(r.Area.W, 40);
    EXPECT_EQ(r.Ink, (gfx::Color{255, 113, 0, 6}));
  }
  // Scan lines start at y 3 and repeat every 4 rows across the full 40-pixel width, all in the
  // same faint orange.
  EXPECT_EQ(lines, (std::vector<double>{3, 7, 11, 15, 19}));
}

TEST(VRTab, TabTitleAndNote) {
  const gfx::Fonts& f = testFonts();
  gfx::DrawLog log;
  gfx::Canvas cv = vrCanvas(f, 400, 120, 1.4, 1, &log);
  // The log is cleared after vrCanvas, so only the tab's own runs remain.
  log = {};
  // The title is measured with the face, size 19 and tracking 2 that vrTab uses, so the tab's
  // width can be predicted.
  const double m = cv.Measure(f.HudM, "SURVEY", 19, 2);
  // With the tab's top at 18, vrTab returns 62, its top plus 44.
  EXPECT_EQ(vrTab(cv, "SURVEY", "12 OF 20", gfx::ColorAccent, 24, 18, 352), 18 + 44);
  ASSERT_EQ(log.Shapes.size(), 1u);
  EXPECT_EQ(log.Shapes[0].Kind, gfx::ShapeKind::Poly);
  EXPECT_EQ(log.Shapes[0].Ink, gfx::ColorAccent);
  // Along the top the polygon runs from x 24 to 24 + 28 + m, where m is the title width. Along the
  // bottom it reaches 24 + 38 + m, 30 units lower, and that difference forms the slanted right
  // edge.
  EXPECT_EQ(log.Shapes[0].Points, (std::vector<gfx::P>{{24, 18}, {52 + m, 18}, {62 + m, 48}, {24, 48}}));
  ASSERT_EQ(log.Texts.size(), 2u);
  const gfx::TextRun& title = log.Texts[0];
  EXPECT_EQ(title.Text, "SURVEY");
  EXPECT_EQ(title.Face, f.HudM);
  EXPECT_EQ(title.Size, 19);
  EXPECT_EQ(title.Ink, gfx::ColorInk);
  EXPECT_EQ(title.Alignment, gfx::Align::Left);
  // The title sits 13 right of the tab's left edge, with its baseline 22 below the top. The note
  // is right-aligned at 376, the tab's x plus its width of 352.
  EXPECT_EQ(title.X, 37);
  EXPECT_EQ(title.Y, 40);
  EXPECT_EQ(title.Tracking, 2);
  const gfx::TextRun& note = log.Texts[1];
  EXPECT_EQ(note.Text, "12 OF 20");
  EXPECT_EQ(note.Face, f.HudM);
  EXPECT_EQ(note.Size, 16);
  EXPECT_EQ(note.Ink, gfx::lerpA(gfx::ColorAccent, 0.85));
  EXPECT_EQ(note.Alignment, gfx::Align::Right);
  EXPECT_EQ(note.X, 376);
  EXPECT_EQ(note.Y, 40);
  EXPECT_EQ(note.Tracking, 1.2);

  // Pixels: the tab is solid accent left of the title, and the slant leaves the corner.
  EXPECT_EQ(pixelAt(cv.Img, int(26 * 1.4), int(20 * 1.4)), gfx::ColorAccent);
  const int slantX = int((62 + m - 3) * 1.4);
  EXPECT_EQ(pixelAt(cv.Img, slantX, int(47 * 1.4)), gfx::ColorAccent) << "bottom of the slant";
  // Near the top, just inside the bottom end of the slant, the point lies right of the polygon's
  // top edge, so it is not accent.
  EXPECT_NE(pixelAt(cv.Img, slantX, int(19 * 1.4)), gfx::ColorAccent) << "top right of the slant";

  vrBar(cv, gfx::ColorAccent, 24, 70, 352, 16, 0.62);
  vrBar(cv, gfx::ColorRed, 24, 94, 352, 16, 0.1);
  writePng(cv.Img, "vr-frame-tab-and-bars");

  log = {};
  // An empty note draws no second text run.
  vrTab(cv, "COMBAT", "", gfx::ColorRed, 24, 18, 352);
  EXPECT_EQ(log.Texts.size(), 1u) << "no note, no second text";
}

TEST(VRBar, PartsAndClampedFraction) {
  struct Case {
    const char* name;
    double scale, fraction;
    double wantFilled;
    double wantRing;
  };
  // The filled width is the fraction clamped to 0..1 times the bar's 80, with NaN taken as 0. The
  // ring width is 1.5 times the scale but never below 1.5, so scale 0.5 still gives 1.5.
  const Case cases[] = {
      {"half at VR scale", 1.4, 0.5, 40, 2.1},
      {"over full", 1, 2, 80, 1.5},
      {"below empty", 0.5, -1, 0, 1.5},
      {"not a number", 1, std::numeric_limits<double>::quiet_NaN(), 0, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::DrawLog log;
    gfx::Canvas cv = gfx::NewCanvas(&testFonts(), 100, 30, c.scale);
    cv.Log = &log;
    vrBar(cv, gfx::ColorBlue, 10, 10, 80, 10, c.fraction);
    ASSERT_EQ(log.Shapes.size(), 3u);
    // Drawing order is the hatch over the unfilled part, then the fill, then the ring around the
    // whole bar. The hatch starts where the fill ends.
    EXPECT_EQ(log.Shapes[0].Kind, gfx::ShapeKind::Hatch);
    EXPECT_EQ(log.Shapes[0].Area, (gfx::Rect{10 + c.wantFilled, 10, 80 - c.wantFilled, 10}));
    EXPECT_EQ(log.Shapes[0].Ink, gfx::lerpA(gfx::ColorBlue, 0.2));
    EXPECT_EQ(log.Shapes[0].Step, 7);
    EXPECT_EQ(log.Shapes[0].Width, 2.6);
    EXPECT_EQ(log.Shapes[1].Kind, gfx::ShapeKind::Fill);
    EXPECT_EQ(log.Shapes[1].Area, (gfx::Rect{10, 10, c.wantFilled, 10}));
    EXPECT_EQ(log.Shapes[1].Ink, gfx::ColorBlue);
    EXPECT_EQ(log.Shapes[2].Kind, gfx::ShapeKind::RoundRing);
    EXPECT_EQ(log.Shapes[2].Area, (gfx::Rect{10, 10, 80, 10}));
    EXPECT_EQ(log.Shapes[2].Radius, 0);
    EXPECT_DOUBLE_EQ(log.Shapes[2].Width, c.wantRing);
    EXPECT_EQ(log.Shapes[2].Ink, gfx::lerpA(gfx::ColorBlue, 0.7));
  }

  // Pixels at scale 1: solid where filled, faint hatching where empty, the ring at the edge.
  gfx::Canvas cv = gfx::NewCanvas(&testFonts(), 100, 30, 1);
  vrBar(cv, gfx::ColorBlue, 10, 10, 80, 10, 0.5);
  EXPECT_EQ(pixelAt(cv.Img, 30, 15), gfx::ColorBlue);
  int hatched = 0;
  // Beyond the fill, the hatch stays faint at alpha 52 or less, yet more than 5 of these pixels
  // carry some ink.
  for (int x = 52; x < 88; ++x) {
    const gfx::Color px = pixelAt(cv.Img, x, 15);
    EXPECT_LE(px.A, 52) << x;
    hatched += px.A > 0;
  }
  EXPECT_GT(hatched, 5);
  const gfx::Color ring = pixelAt(cv.Img, 89, 15);  // the ring at 0.7 over any hatching beneath
  EXPECT_GE(ring.A, 177);
  EXPECT_LE(ring.A, 195);
  // Outside the bar, at x 95, nothing is drawn.
  EXPECT_EQ(pixelAt(cv.Img, 95, 15).A, 0);
}

TEST(VREmptyPanel, TabMessageAndHint) {
  const gfx::Fonts& f = testFonts();
  struct Case {
    const char* name;
    const char* note;
  };
  const Case cases[] = {{"with a note", "NONE ACTIVE"}, {"without a note", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::DrawLog log;
    // A 760 by 150 canvas at scale 1.4 matches the empty missions panel. The log is cleared so
    // only vrEmptyPanel's runs remain.
    gfx::Canvas cv = vrCanvas(f, 760, 150, 1.4, 1, &log);
    log = {};
    vrEmptyPanel(cv, {24, 18, 712, 114}, "MISSIONS", c.note, "No active missions",
                 "MISSIONS YOU ACCEPT SHOW UP HERE WITH THEIR PROGRESS");
    ASSERT_EQ(log.Shapes.size(), 1u);
    EXPECT_EQ(log.Shapes[0].Kind, gfx::ShapeKind::Poly);
    EXPECT_EQ(log.Shapes[0].Ink, gfx::ColorAccent);
    // An empty note string draws no note text, which shifts the message and the hint one place
    // earlier in the log.
    const bool noted = *c.note != 0;
    ASSERT_EQ(log.Texts.size(), noted ? 4u : 3u);
    EXPECT_EQ(log.Texts[0].Text, "MISSIONS");
    if (noted) {
      EXPECT_EQ(log.Texts[1].Text, c.note);
      // The note is right-aligned at the rect's right edge, 24 + 712.
      EXPECT_EQ(log.Texts[1].X, 736);
    }
    // The message is drawn 74 below the rect's top and the hint 104 below, both at the rect's left
    // x of 24.
    EXPECT_TRUE(drawnAs(log.Texts[noted ? 2 : 1], "No active missions", f.HudM, 22,
                        gfx::ColorAccentSoft, 0, 24, 18 + 74));
    EXPECT_TRUE(drawnAs(log.Texts.back(), "MISSIONS YOU ACCEPT SHOW UP HERE WITH THEIR PROGRESS",
                        f.HudM, 17, gfx::ColorAccentDim, 1.2, 24, 18 + 104));
    if (noted) writePng(cv.Img, "vr-empty-panel");
  }
}

}  // namespace
}  // namespace ostrevane::ui
