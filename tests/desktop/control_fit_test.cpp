// The control window at its default placement, at 100, 125, 150 and 175 %, in both modes:
// every panel row, performance row, settings row and the hint lie inside the client area,
// as the picture and its hit rectangles show. The pictures of the default size at each
// scale are written to test-output for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/app_fixture.h"
#include "desktop/control_view.h"
#include "desktop/window_rules.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "gfx/palette.h"
#include "test_support/draw_support.h"
#include "ui/control.h"
#include "ui/panels.h"
#include "vr/panel_perf.h"

namespace ostrevane::desktop {
namespace {

using namespace std::chrono_literals;

// The window's frame in pixels at 96 DPI, both sides together, and the caption; it grows
// with the DPI. Wine's is what its test runs measure (a 1240 × 820 window has a client area
// of 1232 × 793); Windows 10's is wider, with its invisible resize borders.
struct windowFrame {
  const char* name;
  double w, h;
};
constexpr windowFrame kFrames[] = {{"wine", 8, 27}, {"windows", 16, 39}};

// The client area in pixels at the default placement: the default size, or the smallest size
// the window takes at this DPI when that is larger, less the frame.
struct clientPx {
  int w = 0, h = 0;
};
clientPx defaultClient(double dpi, const windowFrame& f) {
  const minSize least = minTrackSize(dpi);
  const std::int64_t w = std::max(kDefaultWindow.right - kDefaultWindow.left, least.w);
  const std::int64_t h = std::max(kDefaultWindow.bottom - kDefaultWindow.top, least.h);
  return {int(w - std::lround(f.w * dpi / 96)), int(h - std::lround(f.h * dpi / 96))};
}

bool inside(const gfx::Rect& r, double w, double h) {
  constexpr double kSlack = 1e-9;
  return r.X >= -kSlack && r.Y >= -kSlack && r.X + r.W <= w + kSlack && r.Y + r.H <= h + kSlack;
}

double leftOf(const gfx::TextRun& t) {
  if (t.Alignment == gfx::Align::Right) return t.X - t.Width;
  if (t.Alignment == gfx::Align::Center) return t.X - t.Width / 2;
  return t.X;
}

// Every text lies inside w × h (its descent included), and no two texts on one baseline
// overlap.
::testing::AssertionResult textsShown(const gfx::DrawLog& log, double w, double h) {
  std::ostringstream out;
  for (std::size_t i = 0; i < log.Texts.size(); ++i) {
    const gfx::TextRun& t = log.Texts[i];
    if (t.Text.empty()) continue;
    const double left = leftOf(t);
    if (left < 0 || left + t.Width > w || t.Y - t.Size < 0 || t.Y + 0.3 * t.Size > h)
      out << "\"" << t.Text << "\" at x " << left << ".." << left + t.Width << ", baseline " << t.Y
          << " is not inside " << w << " x " << h << "; ";
    for (std::size_t j = i + 1; j < log.Texts.size(); ++j) {
      const gfx::TextRun& u = log.Texts[j];
      if (u.Text.empty() || u.Y != t.Y) continue;
      const double l = leftOf(u);
      if (l < left + t.Width && left < l + u.Width)
        out << "\"" << t.Text << "\" and \"" << u.Text << "\" overlap at baseline " << t.Y << "; ";
    }
  }
  if (out.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << out.str();
}

bool drawn(const gfx::DrawLog& log, std::string_view text) {
  return std::ranges::any_of(log.Texts, [&](const gfx::TextRun& t) { return t.Text == text; });
}

// The pixel rows from `from` down to the picture's bottom are plain background.
bool backgroundFrom(const gfx::Image& img, int from) {
  for (int y = std::max(from, 0); y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x)
      if (gfx::pixelAt(img, x, y) != gfx::ColorBackground) return false;
  return true;
}

class ControlFitTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    application = std::make_unique<vr::app>(defaultSettings(), *state, gfx::testFonts(), operations());
    vr::Config& cfg = a().cfg;
    for (auto& [key, pos] : cfg.Panels) pos.On = true;
    cfg.JoyButton = 11;
    cfg.JoyName = "T.16000M FCS Throttle";
    a().vrStatus = "STEAMVR CONNECTED";
    a().vrGood = true;
    a().live = true;
    a().ctx = 1;
    a().manual = 1;  // the auto panel's chip at its longest: "EXPLORATION (BUTTON)"
    for (std::size_t i = 0; i < ui::kPanelCount; ++i) a().rt[i].state = i % 2 ? "ON IN VR" : "HIDDEN: NOTHING TO SHOW";
    // Every performance row there is: the screen panel on and the compositor's counters known.
    vr::perfFacts facts{"GPU TEXTURE", true, 112, 3.4, true, true, 29.97, 1920, 1080};
    vr::statHistory history;
    vr::recordStats(history, {4242, 1000, 3, 9, true}, vr::steadyTime(1h));
    vr::recordStats(history, {4242, 6400, 40, 130, true}, vr::steadyTime(1h + 60s));
    a().perf = vr::perfRows(facts, history);
    VROptions o;
    o.BgAlpha = 0.9;
    a().rt[ui::kPanelSurvey].img = std::make_shared<const gfx::Image>(
        *ui::RenderVRPanel(ui::kPanelSurvey, *state, ui::kContextExploration, gfx::testFonts(), o));
    a().rt[ui::kPanelEngineering].img = std::make_shared<const gfx::Image>(
        *ui::RenderVRPanel(ui::kPanelEngineering, *state, ui::kContextExploration, gfx::testFonts(), o));
    for (int i = 0; i < 14; ++i)
      a().scrList.push_back({std::uintptr_t(0x100 + i), 0, "Window " + std::to_string(i) + " - Mozilla Firefox",
                             i % 2 ? "vlc.exe" : "firefox.exe"});
    a().scr.target = a().scrList[1];
    a().scr.status = "CAPTURING WINDOW 1 - MOZILLA FIREFOX";
    a().scr.good = true;
    a().eng.Pins = {{"Frame Shift Drive", "Increased FSD Range", 5, 3},
                    {"Thrusters", "Dirty Drive Tuning", 5, 12},
                    {"Unlock", "Kit Fowler", 0, 1},
                    {"Guardian", "Guardian FSD Booster", 0, 1}};
  }

  using VROptions = ui::VROptions;
};

TEST_F(ControlFitTest, EveryRowAndTheHintInsideTheDefaultWindow) {
  struct Scene {
    const char* name;
    int selected;
    bool planner;
  };
  const Scene scenes[] = {
      {"panel", ui::kPanelSurvey, false},
      {"screen", ui::kPanelScreen, false},
      {"engineering", ui::kPanelEngineering, false},
      {"planner", ui::kPanelSurvey, true},
  };
  const std::string launchers[] = {"VLC", "BROWSER"};
  for (const Scene& scene : scenes) {
    a().selected = scene.selected;
    a().planner = scene.planner;
    for (const double dpi : {96.0, 120.0, 144.0, 168.0}) {
      for (const windowFrame& frame : kFrames) {
        const clientPx px = defaultClient(dpi, frame);
        const std::string name = std::string("control-default-") + scene.name + "-" +
                                 std::to_string(int(dpi * 100 / 96)) + "-" + frame.name;
        SCOPED_TRACE(name);
        ui::ControlView view = buildView(a(), px.w, px.h, dpi, vr::steadyTime(1h), launchers);
        gfx::DrawLog log;
        ui::ControlPicture pic;
        {
          std::lock_guard lock(state->Mu);
          if (view.Eng) view.State = state.get();
          pic = ui::RenderVRControl(view, gfx::testFonts(), &log);
        }
        if (frame.name == std::string_view("wine")) gfx::writePng(pic.Img, name);
        ASSERT_EQ(pic.Img.Width, px.w);
        ASSERT_EQ(pic.Img.Height, px.h);

        // The hits, in the client's units, lie inside the client area.
        const ui::ControlHits& hits = pic.Hits;
        std::vector<gfx::Rect> all = {hits.Update, hits.Planner, hits.Stop};
        for (const auto* list : {&hits.Checks, &hits.Names, &hits.Launch, &hits.Sources})
          all.insert(all.end(), list->begin(), list->end());
        for (const ui::EngHit& h : hits.Eng.Eng) all.push_back(h.R);
        all.push_back(hits.Eng.EngGroups);
        all.push_back(hits.Eng.EngBPs);
        for (const gfx::Rect& r : all)
          EXPECT_TRUE(inside(r, view.W, view.H)) << r.X << ", " << r.Y << ", " << r.W << " x " << r.H;

        // Every text is inside the picture as drawn (in the units of its log).
        const double W = view.W / pic.Zoom, H = view.H / pic.Zoom;
        EXPECT_TRUE(textsShown(log, W, H));
        if (scene.planner) {
          EXPECT_FALSE(hits.Eng.Eng.empty());
          EXPECT_TRUE(drawn(log, "SHOPPING LIST"));
        } else {
          EXPECT_EQ(hits.Checks.size(), 13u);
          EXPECT_EQ(hits.Names.size(), 13u);
          for (const ui::PanelRow& row : view.Panels) EXPECT_TRUE(drawn(log, row.Name)) << row.Name;
          for (const ui::PerfRow& row : view.Perf) {
            EXPECT_TRUE(drawn(log, row.Label)) << row.Label;
            EXPECT_TRUE(drawn(log, row.Value)) << row.Value;
          }
          for (const ui::SettingsRow& row : view.Rows) {
            if (row.Key.empty()) continue;
            EXPECT_TRUE(drawn(log, row.Key)) << row.Key;
            EXPECT_TRUE(drawn(log, row.Text)) << row.Text;
            if (!row.Value.empty()) {
              EXPECT_TRUE(drawn(log, row.Value)) << row.Value;
            }
          }
          // The hint, its lines joined again.
          std::string hint;
          for (const gfx::TextRun& t : log.Texts)
            if (t.Ink == gfx::ColorCream) hint += (hint.empty() ? "" : " ") + t.Text;
          EXPECT_EQ(hint, view.Message);
          if (scene.selected == ui::kPanelScreen) {
            EXPECT_EQ(hits.Sources.size(), 12u);
          }
        }
        // Nothing reaches the bottom edge: the last rows of the picture are background.
        EXPECT_TRUE(backgroundFrom(pic.Img, px.h - int(8 * dpi / 96)));
      }
    }
  }
}

}  // namespace
}  // namespace ostrevane::desktop
