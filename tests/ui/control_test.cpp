/*
 * Checks the layout of the control window by painting fixed views and reading the draw log. Shape
 * runs are matched by exact kind and area, and text runs by exact text. Their positions are
 * compared with figures worked out from the layout's margins, row heights and the left-column
 * width. Other tests draw the screen picker straight onto a logged canvas, push degenerate values
 * through a whole paint, and check the zoom for short windows and wrapText's line breaking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/draw_support.h"
#include "gfx/draw_log.h"
#include "gfx/palette.h"
#include "ui/control.h"
#include "ui/control_fixture.h"
#include "ui/panel_specs.h"
#include "panel_support.h"

namespace ostrevane::ui {
namespace {

using namespace gfx;

// Areas are compared exactly, so an expected Rect must come from the same arithmetic the layout
// uses.
std::vector<ShapeRun> shapesAt(const DrawLog& log, ShapeKind kind, Rect area) {
  std::vector<ShapeRun> out;
  for (const ShapeRun& s : log.Shapes)
    if (s.Kind == kind && s.Area == area) out.push_back(s);
  return out;
}

// The width of a text in the HUD face at scale 1.
double measure(std::string_view text, double size, double tracking) {
  // A 1 × 1 canvas at scale 1 is enough, since only the measurement is used.
  const Canvas c = NewCanvas(&testFonts(), 1, 1, 1);
  return c.Measure(testFonts().HudM, text, size, tracking);
}

// The left column's width and the placement column of a window W units wide.
double leftWidth(double W) { return std::round(0.47 * (W - 54)); }

TEST(ControlPanel, PictureSizeAndBackground) {
  ControlView v = panelView();
  v.W = 1000.4;
  v.H = 700.2;
  v.Scale = 1.75;
  const Painted d = paint(v);
  // The size is the window times the scale, rounded up: 1000.4 × 1.75 = 1750.7 gives 1751, and
  // 700.2 × 1.75 = 1225.35 gives 1226.
  EXPECT_EQ(d.pic.Img.Width, 1751);
  EXPECT_EQ(d.pic.Img.Height, 1226);
  ASSERT_FALSE(d.log.Shapes.empty());
  EXPECT_EQ(d.log.Shapes[0].Kind, ShapeKind::Fill);
  // Too short for the panel list: drawn smaller, the same pixels covering the window.
  EXPECT_LT(d.pic.Zoom, 1);
  const Rect& back = d.log.Shapes[0].Area;
  EXPECT_EQ(back.X, 0);
  EXPECT_EQ(back.Y, 0);
  // The background is drawn in layout units, so its size times the zoom gives back the window
  // size.
  EXPECT_NEAR(back.W * d.pic.Zoom, 1000.4, 1e-9);
  EXPECT_NEAR(back.H * d.pic.Zoom, 700.2, 1e-9);
  EXPECT_EQ(d.log.Shapes[0].Ink, ColorBackground);
  // The fill's edges are rounded: the last row, a third of a pixel, stays clear.
  EXPECT_EQ(pixelAt(d.pic.Img, 1750, 1224), ColorBackground);
}

TEST(ControlPanel, HeaderBandsRuleAndTitle) {
  const Painted d = paint(panelView());
  // Eight bands 150 units wide cover the 1200-unit header, and their alpha falls from left to
  // right.
  const std::uint8_t alphas[8] = {14, 12, 11, 9, 8, 7, 5, 4};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const auto bands = shapesAt(d.log, ShapeKind::Fill, {150.0 * i, 0, 150, 70});
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].Ink, (Color{255, 113, 0, alphas[i]}));
  }
  // The rule is a zero-height line across the full width at y 70, under the header.
  const auto rule = shapesAt(d.log, ShapeKind::HLine, {0, 70, 1200, 0});
  ASSERT_EQ(rule.size(), 1u);
  EXPECT_EQ(rule[0].Ink.A, 127);
  const auto title = runOf(d.log, "OSTREVANE VR");
  ASSERT_TRUE(title);
  EXPECT_TRUE(drawnAs(*title, "OSTREVANE VR", testFonts().CondB, 30, ColorText, 0, 18, 44));
}

TEST(ControlPanel, UpdateBadgeAndPlannerButtonInBothModes) {
  struct Case {
    const char* name;
    bool planner;
    const char* label;
    Color ink;
    ShapeKind button;
  };
  const Case cases[] = {
      {"panels", false, "SEARCH & PIN BLUEPRINTS", ColorInk, ShapeKind::Fill},
      {"planner", true, "BACK TO PANELS", ColorAccent, ShapeKind::Outline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = gameState();
    const Painted d = paint(c.planner ? plannerView(s.get()) : panelView());
    // The update hit sits 41 units in from the right edge, whichever mode is drawn.
    EXPECT_EQ(d.pic.Hits.Update, (Rect{1200 - 41, 21, 28, 28}));

    const auto label = runOf(d.log, c.label);
    ASSERT_TRUE(label);
    // The button is the label's width plus 24 units, and its right edge sits 66 units from the
    // window's right edge.
    const double bw = 24 + label->Width;
    const Rect button{1200 - 66 - bw, 22, bw, 28};
    EXPECT_EQ(d.pic.Hits.Planner, button);
    // The label is centred in the button on baseline 40.5.
    EXPECT_TRUE(drawnAs(*label, c.label, testFonts().HudM, 12, c.ink, 1.2, button.X + bw / 2,
                        40.5, Align::Center));
    // The panel mode fills the button, and the planner only outlines it.
    const auto shape = shapesAt(d.log, c.button, button);
    ASSERT_EQ(shape.size(), 1u);
    EXPECT_EQ(shape[0].Ink, ColorAccent);
  }
}

TEST(ControlPanel, HeaderChips) {
  struct Case {
    const char* name;
    bool good, live, planner;
    std::string autoLabel;
    std::vector<std::string> chips;
  };
  const Case cases[] = {
      {"all well", true, true, false, "SURVEY",
       {"VR RUNNING", "ELITE LIVE", "AUTO PANEL: SURVEY"}},
      {"nothing running, no automatic label", false, false, false, "",
       {"VR RUNNING", "ELITE NOT RUNNING"}},
      {"the planner hides the automatic label", true, true, true, "SURVEY",
       {"VR RUNNING", "ELITE LIVE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = gameState();
    ControlView v = c.planner ? plannerView(s.get()) : panelView();
    v.VRStatus = "VR RUNNING";
    v.VRGood = c.good;
    v.Live = c.live;
    v.AutoLabel = c.autoLabel;
    const Painted d = paint(v);
    // The first chip starts 36 units after the title's width.
    const double tw = runOf(d.log, "OSTREVANE VR")->Width;
    double x = tw + 36;
    for (const std::string& text : c.chips) {
      SCOPED_TRACE(text);
      const auto run = runOf(d.log, text);
      ASSERT_TRUE(run);
      // Each chip's text is inset 5 units. A chip is its text width plus 10, followed by a 6-unit
      // gap before the next chip.
      EXPECT_EQ(run->X, x + 5);
      EXPECT_EQ(run->Y, 38);
      x += run->Width + 10 + 6;
    }
    // The automatic-panel chip appears only in the three-chip case: an empty label or the planner
    // drops it.
    EXPECT_TRUE(runsOf(d.log, "AUTO PANEL: SURVEY").size() == (c.chips.size() == 3 ? 1u : 0u));
    const auto first = runOf(d.log, "VR RUNNING");
    // Only VRGood changes the colour of the VR chip.
    EXPECT_EQ(first->Ink, c.good ? ColorInk : ColorAccentDim);
  }
}

TEST(ControlPanel, ThirteenRowsWithCheckBoxesAndNames) {
  ControlView v = panelView();
  v.Selected = 4;
  const Painted d = paint(v);
  const double LW = leftWidth(1200);
  // There is one check hit and one name hit for each of the 13 rows.
  ASSERT_EQ(d.pic.Hits.Checks.size(), 13u);
  ASSERT_EQ(d.pic.Hits.Names.size(), 13u);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    const PanelRow& row = v.Panels[std::size_t(i)];
    // Rows are 40 units apart from 117, so row 4 starts at 277.
    const double ry = 117 + 40.0 * i;
    // Check hits run from x 12 to 46, where the name hits begin. Both start 3 units above the row
    // and are 38 tall.
    EXPECT_EQ(d.pic.Hits.Checks[std::size_t(i)], (Rect{12, ry - 3, 34, 38}));
    EXPECT_EQ(d.pic.Hits.Names[std::size_t(i)], (Rect{46, ry - 3, LW - 22, 38}));
    const auto names = runsOf(d.log, row.Name);  // the selected one is the placement's note too
    // The selected row's name is drawn a second time as the placement tab's note.
    ASSERT_EQ(names.size(), i == 4 ? 2u : 1u);
    EXPECT_TRUE(drawnAs(names[0], row.Name, testFonts().HudM, 13.5,
                        row.On ? ColorText : ColorAccentSoft, 1.2, 48, ry + 18));
    // A row that is on gets a filled box; a row that is off gets an outline at 0.7 of the accent's
    // alpha.
    const auto box = shapesAt(d.log, row.On ? ShapeKind::Fill : ShapeKind::Outline,
                              {18, ry + 4, 18, 18});
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].Ink, row.On ? ColorAccent : lerpA(ColorAccent, 0.7));
    const auto highlight = shapesAt(d.log, ShapeKind::Fill, {12, ry - 3, LW + 12, 38});
    EXPECT_EQ(highlight.size(), i == 4 ? 1u : 0u);
  }
  // Row 0 is on: its tick; row 1 is shown in VR: its state in blue, right-aligned.
  bool tick = false;
  for (const ShapeRun& s : d.log.Shapes)
    if (s.Kind == ShapeKind::Stroke && s.Points.size() == 3 && s.Points[0] == P{22, 130.5}) {
      tick = true;
      EXPECT_EQ(s.Ink, ColorInk);
      EXPECT_EQ(s.Width, 2.2);
    }
  EXPECT_TRUE(tick);
  const auto state = runsOf(d.log, "SHOWN");
  ASSERT_FALSE(state.empty());
  // Row 1 starts at 157, and its state is right-aligned at LW + 18 on baseline 174.
  EXPECT_TRUE(drawnAs(state[0], "SHOWN", testFonts().HudM, 10.5, ColorBlue, 1, LW + 18, 157 + 17,
                      Align::Right));
  // The placement tab's note is the selected row's name.
  const auto note = runsOf(d.log, v.Panels[4].Name);
  ASSERT_EQ(note.size(), 2u);
  EXPECT_EQ(note[1].Alignment, Align::Right);
  // With W 1200, LW = round(0.47 × 1146) = 539, so the note ends at 539 + 36 + 607 = 1182, the
  // right edge of the placement column.
  EXPECT_EQ(note[1].X, LW + 36 + (1200 - LW - 54));
}

TEST(ControlPanel, SelectionOutsideTheList) {
  // With 13 rows, -1, 13 and the largest int all fall outside the list, so no row may be
  // highlighted and no note drawn.
  for (int selected : {-1, 13, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(selected);
    ControlView v = panelView();
    v.Selected = selected;
    const Painted d = paint(v);
    for (const ShapeRun& s : d.log.Shapes)
      EXPECT_FALSE(s.Kind == ShapeKind::Fill && s.Ink == (Color{255, 113, 0, 26}));
    // The placement tab's note would end at the column's right edge, 1182.
    for (const TextRun& t : d.log.Texts)
      EXPECT_FALSE(t.X == 1182 && t.Y == 102 && !t.Text.empty()) << t.Text;
  }
}

TEST(ControlPanel, PerformanceRows) {
  const Painted d = paint(panelView());
  const double LW = leftWidth(1200);
  // The performance tab starts 14 units below the last row: 117 + 520 + 14 = 651, with the tab
  // text at 665.
  const double top = 117 + 13 * 40 + 14;
  const auto tabRun = runOf(d.log, "PERFORMANCE");
  ASSERT_TRUE(tabRun);
  EXPECT_EQ(tabRun->Y, top + 14);
  struct Want {
    const char* label;
    const char* value;
    Color ink;
  };
  const Want want[] = {{"UPLOAD PATH", "GPU TEXTURE", ColorBlue},
                       {"DROPPED FRAMES", "12", ColorRed},
                       {"DRAW TIME", "3.1 MS", ColorText}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].label);
    // Rows begin 29 units below the tab and are 21 apart, so the first is at 680 with its baseline
    // at 692.
    const double y = top + 29 + 21.0 * double(i);
    const auto label = runOf(d.log, want[i].label);
    ASSERT_TRUE(label);
    EXPECT_TRUE(drawnAs(*label, want[i].label, testFonts().HudM, 12, ColorAccentSoft, 0.4, 18,
                        y + 12));
    const auto value = runOf(d.log, want[i].value);
    ASSERT_TRUE(value);
    // Values are right-aligned at the left column's edge, LW + 18.
    EXPECT_TRUE(drawnAs(*value, want[i].value, testFonts().HudM, 12, want[i].ink, 0.4, LW + 18,
                        y + 12, Align::Right));
  }
}

// A row's text gives way to its value: the screen panel's performance row and a long
// joystick name in a window of the default width.
TEST(ControlPanel, RowTextsEndBeforeTheirValues) {
  ControlView v = panelView();
  v.W = 1232;
  const std::string screen = "Screen (updates only when its picture changes)";
  const std::string fps = "30 FPS (MAX 30)  \u00b7  1920 x 1080  \u00b7  GPU ONLY";
  const std::string hotas = "HOTAS button for the auto panel";
  const std::string button = "BUTTON 12 \u00b7 R-VPC STICK MT-50CM3 (VIRPIL CONTROLS 20230328)";
  v.Perf.push_back({screen, fps, ""});
  v.Rows.push_back({"B / DEL", hotas, button});
  const Painted d = paint(v);
  // At zoom 1, the cut is decided by the 1232-unit width alone and not by a smaller drawing.
  ASSERT_EQ(d.pic.Zoom, 1);
  struct Case {
    const char* name;
    std::string text, value;
  };
  const Case cases[] = {{"performance", screen, fps}, {"settings", hotas, button}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto value = runOf(d.log, c.value);
    ASSERT_TRUE(value);
    const TextRun* text = nullptr;
    for (const TextRun& t : d.log.Texts)
      if (t.Y == value->Y && t.Text.ends_with("...") && c.text.starts_with(t.Text.substr(0, t.Text.size() - 3)))
        text = &t;
    ASSERT_NE(text, nullptr) << "the text is shortened";
    // A right-aligned value's left edge is X − Width, and the text must end at least 12 units
    // before it.
    EXPECT_LE(text->X + text->Width, value->X - value->Width - 12 + 1e-9);
  }
  // A row that fits keeps its whole text.
  EXPECT_TRUE(runOf(d.log, "UPLOAD PATH"));
}

TEST(ControlPanel, PreviewSizes) {
  struct Case {
    const char* name;
    double W;
    int iw, ih;
    double dw, dh;
  };
  // W 710 leaves a placement column of 710 − 308 − 54 = 348 units; W 636 one of 300.
  const Case cases[] = {
      {"twice as tall as wide in 300 units", 636, 100, 200, 125, 250},
      {"a wide one fills the column", 710, 760, 470, 348, 470.0 * 348 / 760},
      {"a square one too tall for the column", 710, 50, 50, 250, 250},
  };
  // Taken together, the cases show the preview fitting within the column's width and 250 units of
  // height, scaled up as well as down: 760 × 470 in 348 units becomes 348 × 215.2, and 50 × 50
  // becomes 250 × 250.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlView v = panelView();
    v.W = c.W;
    v.Preview = std::make_shared<const Image>(Image::Transparent(c.iw, c.ih));
    const Painted d = paint(v);
    const double LW = leftWidth(c.W), px = LW + 36;
    // The preview starts 29 units below the tab at 88.
    const double y2 = 88 + 29;
    const auto back = shapesAt(d.log, ShapeKind::Fill, {px, y2, c.dw, c.dh});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Ink, (Color{30, 38, 52, 255}));
    // The settings start 14 units below the preview.
    const auto key = runOf(d.log, "SCALE");
    ASSERT_TRUE(key);
    // For the wide case: 117 + 215.2 + 14 + 12 = 358.2.
    EXPECT_EQ(key->Y, y2 + c.dh + 14 + 12);
    EXPECT_TRUE(runsOf(d.log, "Nothing to show right now").empty());
  }
}

TEST(ControlPanel, NothingToShow) {
  ControlView v = panelView();
  const Painted d = paint(v);
  const double LW = leftWidth(1200), px = LW + 36;
  const auto nothing = runOf(d.log, "Nothing to show right now");
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(drawnAs(*nothing, "Nothing to show right now", testFonts().HudM, 12,
                      ColorAccentDim, 0, px, 117 + 12));
  // The settings start 28 units below the tab: a chip, its text and value, a separator.
  const auto key = runOf(d.log, "SCALE");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->X, px + 5);
  // Without a preview the settings begin at 145 = 117 + 28, and the first key's baseline is at
  // 157.
  EXPECT_EQ(key->Y, 145 + 12);
  const double cw = key->Width + 10;
  const auto text = runOf(d.log, "Panel size");
  ASSERT_TRUE(text);
  EXPECT_TRUE(drawnAs(*text, "Panel size", testFonts().HudM, 12, ColorAccentSoft, 0,
                      px + std::max(cw, 70.0) + 10, 145 + 12.5));
  const auto value = runOf(d.log, "1.00 M");
  ASSERT_TRUE(value);
  EXPECT_TRUE(drawnAs(*value, "1.00 M", testFonts().HudM, 12, ColorText, 0, 1200 - 18,
                      145 + 12.5, Align::Right));
  // A row is 23 units tall. The separator rule lies 6 units below the first row, from px to 18
  // units inside the right edge.
  const auto rule = shapesAt(d.log, ShapeKind::HLine, {px, 145 + 23 + 6, 1200 - 18 - px, 0});
  ASSERT_EQ(rule.size(), 1u);
  EXPECT_EQ(rule[0].Ink.A, 63);
  // The hint follows the last row: 8 units, then its lines 16 apart in cream.
  const auto after = runOf(d.log, "OFF");
  ASSERT_TRUE(after);
  // g is the last row's bottom (its baseline minus 12.5, plus 23) plus the 8-unit gap.
  const double g = after->Y - 12.5 + 23 + 8;
  const auto hint = runsOf(d.log, "Hold Shift for fine steps.");
  ASSERT_EQ(hint.size(), 1u);
  EXPECT_TRUE(drawnAs(hint[0], "Hold Shift for fine steps.", testFonts().HudM, 11.5,
                      ColorCream, 0, px, g + 12));
}

TEST(ControlPanel, MessageLinesFollowOneAnother) {
  ControlView v = panelView();
  v.Message = "one\n\ntwo";
  const Painted d = paint(v);
  const auto one = runOf(d.log, "one");
  const auto two = runOf(d.log, "two");
  ASSERT_TRUE(one && two);
  // The empty middle line keeps its 16-unit step, so "two" sits 2 × 16 below "one".
  EXPECT_EQ(two->Y - one->Y, 32);
}

TEST(ScreenPickerRows, LaunchersWindowsAndStop) {
  ControlView v = panelView();
  v.Selected = kPanelScreen;
  // Fifteen windows are given, but only twelve rows are listed.
  v.Screen = screenPicker(15);
  const Painted d = paint(v);
  const double LW = leftWidth(1200), px = LW + 36, pw = 1200 - LW - 54;
  const double y = 117;
  ASSERT_EQ(d.pic.Hits.Sources.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i)
    EXPECT_EQ(d.pic.Hits.Sources[i], (Rect{px - 4, y + 26 + 48 + 21.0 * double(i), pw + 8, 20})) << i;
  const double m = measure("STOP", 10.5, 1.2);
  // The stop button sits at the column's right edge and is 16 units wider than its measured text.
  EXPECT_EQ(d.pic.Hits.Stop, (Rect{px + pw - 16 - m, y - 2, 16 + m, 22}));
  const auto stop = runOf(d.log, "STOP");
  ASSERT_TRUE(stop);
  EXPECT_TRUE(drawnAs(*stop, "STOP", testFonts().HudM, 10.5, ColorAccentDim, 1, px + pw - 16 - m + 5,
                      y + 12));
  ASSERT_EQ(d.pic.Hits.Launch.size(), 2u);
  const auto open = runOf(d.log, "OPEN");
  const auto vlc = runsOf(d.log, "VLC");  // the launcher, then the windows' applications
  ASSERT_TRUE(open && !vlc.empty());
  // The first launcher follows the "OPEN" label. Its hit starts 2 units before the name, is 14
  // wider than it, and is 24 tall.
  EXPECT_EQ(d.pic.Hits.Launch[0], (Rect{px + 12 + open->Width - 2, y + 26 - 3, vlc[0].Width + 14, 24}));
  EXPECT_EQ(d.pic.Hits.Launch[1].X, px + 12 + open->Width + vlc[0].Width + 10 + 8 - 2);
  // Rows: the current one tinted blue with a bar; even others striped.
  const Rect current{px - 4, y + 26 + 48 + 21, pw + 8, 20};
  // screenPicker marks window 1 as current, so the tinted row is the second one, at +21.
  ASSERT_EQ(shapesAt(d.log, ShapeKind::Fill, current).size(), 1u);
  EXPECT_EQ(shapesAt(d.log, ShapeKind::Fill, current)[0].Ink, (Color{60, 160, 255, 30}));
  EXPECT_EQ(shapesAt(d.log, ShapeKind::Fill, {px - 4, current.Y, 3, 20}).size(), 1u);
  // Row 2 is striped and row 3 is not.
  EXPECT_EQ(shapesAt(d.log, ShapeKind::Fill, {px - 4, y + 26 + 48 + 42, pw + 8, 20})[0].Ink,
            (Color{255, 113, 0, 8}));
  EXPECT_TRUE(shapesAt(d.log, ShapeKind::Fill, {px - 4, y + 26 + 48 + 63, pw + 8, 20}).empty());
  // The note under the twelfth row, and the settings 28 below the row after it.
  const double after = y + 26 + 48 + 21 * 12;
  const auto note = runOf(d.log, "NETFLIX AND OTHER PROTECTED VIDEO USUALLY SHOWS BLACK: THEY BLOCK CAPTURE");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->Y, after + 14);
  EXPECT_EQ(runOf(d.log, "SCALE")->Y, after + 28 + 12);
  // Window 12 would be the thirteenth row, so it is left out.
  EXPECT_TRUE(runsOf(d.log, "Window 12").empty());
}

TEST(ScreenPickerRows, ApplicationNames) {
  struct Case {
    const char* app;
    const char* shown;  // empty: nothing drawn
  };
  // Only a lowercase ".exe" ending is dropped, and at most once, and the rest is upper-cased. A
  // name with nothing left draws nothing.
  const Case cases[] = {
      {"vlc.exe", "VLC"}, {".exe", ""}, {"VLC.EXE", "VLC.EXE"}, {"firefox", "FIREFOX"},
      {"my.exe.exe", "MY.EXE"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app);
    ScreenPicker p;
    p.Sources = {{"A window", c.app, false}};
    LoggedCanvas lc(400, 300, 1);
    ControlHits hits;
    // The picker is drawn at x 20, y 10 with a 300-unit width, so application names are
    // right-aligned at 320.
    screenPicker(lc.c, p, hits, 20, 10, 300);
    std::vector<TextRun> right;
    for (const TextRun& t : lc.log.Texts)
      if (t.Alignment == Align::Right && t.Y == 10 + 26 + 48 + 14) right.push_back(t);
    if (std::string_view(c.shown).empty()) {
      for (const TextRun& t : right) EXPECT_TRUE(t.Text.empty());
    } else {
      ASSERT_EQ(right.size(), 1u);
      EXPECT_TRUE(drawnAs(right[0], c.shown, testFonts().HudM, 10, ColorAccentDim, 1, 320,
                          10 + 26 + 48 + 14, Align::Right));
    }
  }
}

// Window titles hold the letters of many languages. The HUD face has Latin-1 only; the rest
// come from its fallback, and a title too long for its row is cut between letters.
TEST(ScreenPickerRows, TitlesInAnyLanguage) {
  const char* titles[] = {
      "Łukasz Dvořák – Şahin Őry",
      "Šárka Žižková, Čeněk Ůlehla, Ręka Ąńśźż",
      "Ğülşen İnce – Űr Őz – ł ř ş ő š ž č ě ů ę ą ń ś ź ż ű ğ",
      "Δελτίο Ωμέγα · Дмитрий Шостакович – очень длинное название окна браузера",
  };
  ScreenPicker p;
  p.Status = "CAPTURING";
  for (const char* title : titles) p.Sources.push_back({title, "obs64.exe", false});
  p.Sources[0].Current = true;
  // At scale 1.75 the glyphs, including those from the fallback face, are checked at the
  // resolution a high-DPI window uses.
  LoggedCanvas lc(420, 220, 1.75);
  lc.c.Fill({0, 0, 420, 220}, ColorBackground);
  ControlHits hits;
  screenPicker(lc.c, p, hits, 20, 10, 300);
  EXPECT_TRUE(everyLetterHasAGlyph(lc.log, lc.c.S));
  for (std::size_t i = 0; i < std::size(titles); ++i) {
    SCOPED_TRACE(titles[i]);
    const TextRun* label = nullptr;
    for (const TextRun& t : lc.log.Texts)
      if (t.X == 24 && t.Y == 10 + 26 + 48 + 21.0 * double(i) + 15) label = &t;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->Room);
    EXPECT_LE(label->Width, *label->Room);
    // A cut title keeps a prefix of the original and ends in "...".
    if (label->Text != titles[i]) {
      EXPECT_TRUE(label->Text.ends_with("...")) << label->Text;
      EXPECT_TRUE(std::string_view(titles[i]).starts_with(label->Text.substr(0, label->Text.size() - 3)));
    }
  }
  EXPECT_EQ(runsOf(lc.log, titles[0]).size(), 1u) << "the first title fits whole";
  EXPECT_TRUE(runsOf(lc.log, titles[3]).empty()) << "the last title is cut";
  checkPicture(lc.c.Img, "screen-picker-titles", "3fdcddee8348c75d");
}

TEST(ControlPanel, SafeForAnyView) {
  struct Case {
    const char* name;
    void (*change)(ControlView&);
    bool preview;  // the preview's backdrop is drawn
  };
  const Case cases[] = {
      {"sane", [](ControlView&) {}, true},
      {"a picture 0 wide", [](ControlView& v) { v.Preview = std::make_shared<const Image>(Image{0, 50, {}}); }, false},
      {"a picture 0 high", [](ControlView& v) { v.Preview = std::make_shared<const Image>(Image{50, 0, {}}); }, false},
      {"pixels missing", [](ControlView& v) { v.Preview = std::make_shared<const Image>(Image{50, 50, {}}); }, false},
      {"no room for the column", [](ControlView& v) { v.W = 54; }, false},
      {"a negative column", [](ControlView& v) { v.W = 10; }, false},
      {"scale 0", [](ControlView& v) { v.Scale = 0; }, false},
      {"negative scale", [](ControlView& v) { v.Scale = -1; }, false},
      {"scale NaN", [](ControlView& v) { v.Scale = std::nan(""); }, false},
      {"width infinite", [](ControlView& v) { v.W = std::numeric_limits<double>::infinity(); }, false},
      {"height NaN", [](ControlView& v) { v.H = std::nan(""); }, false},
      {"height 0", [](ControlView& v) { v.H = 0; }, false},
      {"huge", [](ControlView& v) { v.W = 1e300; v.H = 1e300; }, true},
      {"a short window", [](ControlView& v) { v.H = 200; }, true},
      {"a window one pixel high", [](ControlView& v) { v.H = 1; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlView v = panelView();
    // The solid preview is set before each change, so a case can replace it or leave it as drawn.
    v.Preview = std::make_shared<const Image>(solidPicture(760, 470, ColorBlue));
    c.change(v);
    const Painted d = paint(v);
    bool backdrop = false;
    for (const ShapeRun& s : d.log.Shapes)
      backdrop = backdrop || (s.Kind == ShapeKind::Fill && s.Ink == Color{30, 38, 52, 255});
    EXPECT_EQ(backdrop, c.preview);
    // Whatever the input, the pixel buffer matches the picture's width and height at four bytes
    // per pixel.
    EXPECT_EQ(std::size_t(d.pic.Img.Width) * std::size_t(d.pic.Img.Height) * 4, d.pic.Img.Pix.size());
  }
}

TEST(ControlPanel, PreviewIsScaledAndComposited) {
  // A picture whose left half is opaque blue and right half half-transparent red, scaled
  // into a column: inside each half the colour comes through unchanged, over the backdrop.
  Image pic = Image::Transparent(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      std::uint8_t* p = pic.At(x, y);
      if (x < 20) {
        // Values are premultiplied, as in the render's pictures, so an opaque pixel keeps its
        // colour as given.
        p[0] = 92, p[1] = 182, p[2] = 255, p[3] = 255;
      } else {
        p[0] = 128, p[1] = 0, p[2] = 0, p[3] = 128;  // (255, 0, 0) at half opacity
      }
    }
  ControlView v = panelView();
  v.W = 636;  // a 300-unit column
  v.Scale = 1;
  v.Preview = std::make_shared<const Image>(pic);
  const Painted d = paint(v);
  // LW for W 636 is round(0.47 × 582) = 274, so px is 310. The 40 × 20 picture is scaled by 7.5.
  const int px = int(leftWidth(636) + 36), y2 = 117;  // the preview is 300 × 150
  EXPECT_EQ(pixelAt(d.pic.Img, px + 10, y2 + 75), (Color{92, 182, 255, 255}));
  EXPECT_EQ(pixelAt(d.pic.Img, px + 290, y2 + 75), (Color{143, 19, 26, 255}));
  // px + 149 is the last column of the blue half, and it stays fully opaque.
  EXPECT_EQ(pixelAt(d.pic.Img, px + 150 - 1, y2 + 75).A, 255);
  // Past the preview the settings' background is untouched.
  EXPECT_EQ(pixelAt(d.pic.Img, px + 310, y2 + 75), ColorBackground);
}


// A window too short for the panel list and the settings is drawn smaller, at the largest
// step of 1/64 that holds them, in both modes; its hits stay in the window's units.
TEST(ControlPanel, ShortWindowsAreDrawnSmaller) {
  // The panel list ends the left column at 117 + 13 · 40 + 14 + 29 + 3 · 21 = 743, which is
  // below the right column (117 + 28 + 83 + 40 = 268); with the margin it needs 761.
  struct Case {
    double H;
    double zoom;
    bool holds;  // the window holds the layout at that zoom
  };
  // The zoom is the number of 64ths that fits 761 units into H, rounded down: 64 × 700 / 761 =
  // 58.9 gives 58/64. It never goes below 16/64, so at H 100 the list overflows the window.
  const Case cases[] = {
      {900, 1, true},
      {761, 1, true},
      {760, 63.0 / 64, true},   // 64 · 760 / 761 = 63.9
      {700, 58.0 / 64, true},   // 58.9
      {200, 16.0 / 64, true},   // 16.8
      {100, 16.0 / 64, false},  // no smaller than a quarter
  };
  const auto s = gameState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.H);
    ControlView v = panelView();
    v.H = c.H;
    const Painted d = paint(v);
    EXPECT_EQ(d.pic.Zoom, c.zoom);
    EXPECT_EQ(d.pic.Img.Width, 1200);
    // The picture keeps the window's size, and only the layout inside it is drawn smaller.
    EXPECT_EQ(d.pic.Img.Height, int(c.H));
    // The first row as drawn, in the window's units.
    const double z = c.zoom, LW = leftWidth(1200 / z);
    ASSERT_EQ(d.pic.Hits.Names.size(), 13u);
    EXPECT_DOUBLE_EQ(d.pic.Hits.Names[0].X, 46 * z);
    // The row top 117 less 3, times the zoom.
    EXPECT_DOUBLE_EQ(d.pic.Hits.Names[0].Y, 114 * z);
    EXPECT_NEAR(d.pic.Hits.Names[0].W, (LW - 22) * z, 1e-9);
    EXPECT_DOUBLE_EQ(d.pic.Hits.Names[0].H, 38 * z);
    const auto last = runOf(d.log, v.Panels.back().Name);
    ASSERT_TRUE(last);
    // The last row's bottom, 14 below its baseline, is scaled back into window units.
    EXPECT_EQ((last->Y + 14) * z <= c.H, c.holds) << "the last panel row inside the window";
    // The planner is drawn at the same zoom: the header stays in place.
    ControlView planner = plannerView(s.get());
    planner.H = c.H;
    const Painted p = paint(planner);
    EXPECT_EQ(p.pic.Zoom, c.zoom);
    // Because the zoom is shared, the update hit lands in the same place in both modes.
    EXPECT_EQ(p.pic.Hits.Update, d.pic.Hits.Update);
    for (const EngHit& h : p.pic.Hits.Eng.Eng)
      EXPECT_LE(h.R.Y + h.R.H, c.H + 1e-9) << "a planner area below the window";
  }
}

TEST(WrapText, Lines) {
  LoggedCanvas lc(100, 100, 1);
  // The measured width of "alpha beta" serves as a maximum that this text meets exactly.
  const double tenChars = lc.c.Measure(testFonts().HudM, "alpha beta", 11.5);
  struct Case {
    const char* name;
    std::string text;
    double max;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"several blanks count as one", "alpha    beta", 1000, {"alpha beta"}},
      {"two line feeds give an empty line", "alpha\n\nbeta", 1000, {"alpha", "", "beta"}},
      {"a word wider than the maximum stands alone", "extraordinarily", 5, {"extraordinarily"}},
      {"wrapped where the next word passes the maximum", "alpha beta gamma", tenChars,
       {"alpha beta", "gamma"}},
      {"exactly the maximum fits", "alpha beta", tenChars, {"alpha beta"}},
      {"leading and trailing blanks", "  alpha  ", 1000, {"alpha"}},
      {"a closing line feed", "alpha\n", 1000, {"alpha"}},
      {"a long word after a short one", "a extraordinarily b", 20, {"a", "extraordinarily", "b"}},
      {"empty", "", 100, {}},
      {"blanks only", "   ", 100, {}},
      {"a line feed only", "\n", 100, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same 11.5 size as the measurement, so tenChars matches how wrapText measures.
    EXPECT_EQ(wrapText(lc.c, c.text, c.max, 11.5), c.want);
  }
}

}  // namespace
}  // namespace ostrevane::ui
