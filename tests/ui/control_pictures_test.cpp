// The control window as a person sees it, in both modes at 100 % and 175 %: each picture is
// written to test-output and the hash of its bytes is checked against the recorded one, so
// the native and the Windows builds must draw exactly the same pixels. A deliberate change of
// the drawing shows the new hash in the failure; look at the pictures before recording it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ed/state.h"
#include "test_support/draw_support.h"
#include "ui/control.h"
#include "ui/control_fixture.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"

namespace ostrevane::ui {
namespace {

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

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
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"control-panel-100", false, 1.0, 0x329487a840a8e9b0ull},
      {"control-panel-175", false, 1.75, 0x39aea7c8e6f0cdd1ull},
      {"control-planner-100", true, 1.0, 0x64b8809cdae51037ull},
      {"control-planner-175", true, 1.75, 0x656cf8fcc91f6b56ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlView v = c.planner ? plannerScene(c.scale, *s) : panelScene(c.scale, *s);
    const ControlPicture pic = RenderVRControl(v, testFonts());
    EXPECT_EQ(pic.Img.Width, int(std::ceil(1200 * c.scale)));
    EXPECT_EQ(pic.Img.Height, int(std::ceil(900 * c.scale)));
    writePng(pic.Img, c.name);
    EXPECT_EQ(fnv1a(pic.Img.Pix), c.hash) << std::hex << fnv1a(pic.Img.Pix);
  }
}

}  // namespace
}  // namespace ostrevane::ui
