// The control window as a person sees it, in both modes at 100 % and 175 %: each picture is
// written to test-output and its hash checked, so that the native and the Windows builds
// draw exactly the same pixels. A deliberate change of the drawing shows the new hash in the
// failure; look at the pictures before recording it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "ed/state.h"
#include "test_support/draw_support.h"
#include "ui/control.h"
#include "ui/control_fixture.h"
#include "ui/panel_specs.h"
#include "ui/panel_support.h"
#include "ui/panels.h"

namespace ostrevane::ui {
namespace {

// The panel list with the status strip selected and its last picture as the preview.
ControlView panelScene(double scale, ed::State& s) {
  ControlView v = panelView();
  v.Scale = scale;
  v.Selected = kPanelStrip;
  VROptions o;
  o.BgAlpha = 0.9;
  v.Preview = std::make_shared<const gfx::Image>(*RenderVRPanel(kPanelStrip, s, kContextExploration,
                                                                testFonts(), o));
  return v;
}

// The planner with four pins and a search being typed.
ControlView plannerScene(double scale, const ed::State& s) {
  ControlView v = plannerView(&s);
  v.Scale = scale;
  v.Eng->Query = "fsd";
  v.Eng->Typing = true;
  return v;
}

TEST(ControlPictures, BothModesAtTwoScales) {
  auto s = gameState();
  struct Case {
    const char* name;
    bool planner;
    double scale;
    const char* hash;
  };
  const Case cases[] = {
      {"control-panel-100", false, 1.0, "2605067f7b5d8b69"},
      {"control-panel-175", false, 1.75, "a3491231044a0edc"},
      {"control-planner-100", true, 1.0, "99b578b163457ab6"},
      {"control-planner-175", true, 1.75, "e60bcd7edc871ee7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlView v = c.planner ? plannerScene(c.scale, *s) : panelScene(c.scale, *s);
    const ControlPicture pic = RenderVRControl(v, testFonts());
    EXPECT_EQ(pic.Img.Width, int(std::ceil(1200 * c.scale)));
    EXPECT_EQ(pic.Img.Height, int(std::ceil(900 * c.scale)));
    checkPicture(pic.Img, c.name, c.hash);
  }
}

}  // namespace
}  // namespace ostrevane::ui
