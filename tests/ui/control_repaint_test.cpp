// The control window painted again in place: where only the preview's pixels changed, only
// the preview is drawn again, and the picture is always the one a whole paint draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "test_support/draw_support.h"
#include "ui/control.h"
#include "ui/control_fixture.h"

namespace ostrevane::ui {
namespace {

// A w × h picture of stripes and a gradient that seed shifts, opaque where opaque is set
// and otherwise of every opacity: a preview scaled over another shows through it.
std::shared_ptr<const gfx::Image> patterned(int w, int h, int seed, bool opaque) {
  // Every pixel is written below, so the transparent start only fixes the size.
  gfx::Image img = gfx::Image::Transparent(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.At(x, y);
      // When not opaque, alpha steps through every value 0–255 along the rows. For example x = 0,
      // y = 0, seed 2 gives 80.
      const auto a = std::uint8_t(opaque ? 255 : (x + 3 * y + seed * 40) % 256);
      // Each colour channel is scaled by a / 255 (premultiplied). With a = 128, the 200 stripe
      // becomes 100, so no channel exceeds the alpha.
      p[0] = std::uint8_t(((x / 7 + seed) % 2 ? 200 : 40) * a / 255);
      p[1] = std::uint8_t(((y + seed * 13) % 256) * a / 255);
      p[2] = std::uint8_t(((x * y + seed) % 256) * a / 255);
      p[3] = a;
    }
  }
  // It is returned as a shared const image because that is what ControlView::Preview holds.
  return std::make_shared<const gfx::Image>(std::move(img));
}

// The smallest pixel box of two same-sized pictures outside which they are alike.
struct Box {
  // x1 and y1 lie one past the last differing pixel, so a single pixel at (3, 5) gives {3, 5, 4,
  // 6}.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Both pictures are indexed with a's size, so b must be at least as large; callers check this
// first.
std::optional<Box> differing(const gfx::Image& a, const gfx::Image& b) {
  std::optional<Box> box;
  for (int y = 0; y < a.Height; ++y) {
    for (int x = 0; x < a.Width; ++x) {
      // A pixel counts as alike only when all four of its bytes match.
      if (std::equal(a.At(x, y), a.At(x, y) + 4, b.At(x, y))) continue;
      // The first differing pixel seeds the box and later ones only widen it.
      if (!box) box = Box{x, y, x + 1, y + 1};
      box->x0 = std::min(box->x0, x), box->y0 = std::min(box->y0, y);
      box->x1 = std::max(box->x1, x + 1), box->y1 = std::max(box->y1, y + 1);
    }
  }
  // It returns nullopt when every pixel matches.
  return box;
}

TEST(ControlRepaint, InPlaceWhereOnlyThePreviewChangedAndAlwaysAsAWholePaint) {
  const auto state = gameState();
  // Each change acts on the view left by the steps before it, so the steps are cumulative and
  // their order matters. inPlace says whether RepaintVRControl should report a region painted
  // again.
  struct Step {
    const char* name;
    std::function<void(ControlView&)> change;
    bool inPlace;
  };
  const Step steps[] = {
      {"the first paint", [](ControlView& v) { v.Preview = patterned(760, 470, 1, true); }, false},
      {"the same view again", [](ControlView&) {}, true},
      {"new pixels of the same size", [](ControlView& v) { v.Preview = patterned(760, 470, 2, false); }, true},
      {"others over them", [](ControlView& v) { v.Preview = patterned(760, 470, 3, false); }, true},
      {"a state text", [](ControlView& v) { v.Panels[4].State = "IN VR"; }, false},
      {"a figure", [](ControlView& v) { v.Perf[2].Value = "3.2 MS"; }, false},
      {"a preview of another size", [](ControlView& v) { v.Preview = patterned(700, 470, 4, false); }, false},
      {"its next pixels", [](ControlView& v) { v.Preview = patterned(700, 470, 5, false); }, true},
      {"a window drawn smaller", [](ControlView& v) { v.H = 600; }, false},
      {"its preview", [](ControlView& v) { v.Preview = patterned(700, 470, 6, false); }, true},
      {"a window too short to hold the preview", [](ControlView& v) { v.H = 60; }, false},
      {"its cut preview", [](ControlView& v) { v.Preview = patterned(700, 470, 7, false); }, true},
      {"no preview", [](ControlView& v) { v.H = 900, v.Preview.reset(); }, false},
      {"still none", [](ControlView&) {}, true},
      {"the planner", [&](ControlView& v) { v = plannerView(state.get()); }, false},
      {"the planner again", [](ControlView&) {}, false},
      {"back from the planner", [](ControlView& v) { v.Eng.reset(), v.State = nullptr; }, false},
  };
  // reuse carries the last picture from step to step, and RepaintVRControl redraws into it.
  ControlReuse reuse;
  ControlView view = panelView();
  gfx::Image before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(view);
    // The whole paint and the repaint each get their own copy, so nothing one render writes back
    // into its view can affect the other.
    ControlView wholeView = view;
    const ControlPicture whole = RenderVRControl(wholeView, testFonts());
    ControlView repainted = view;
    // A value here means that only the returned preview place was drawn again; nullopt means a
    // whole paint.
    const std::optional<PreviewPlace> part = RepaintVRControl(repainted, testFonts(), reuse);
    const gfx::Image& picture = reuse.Picture.Img;
    ASSERT_EQ(picture.Width, whole.Img.Width);
    ASSERT_EQ(picture.Height, whole.Img.Height);
    EXPECT_TRUE(picture.Pix == whole.Img.Pix) << "the pixels of a whole paint";
    EXPECT_EQ(reuse.Picture.Zoom, whole.Zoom);
    EXPECT_EQ(reuse.Picture.Hits.Names, whole.Hits.Names);
    EXPECT_EQ(reuse.Picture.Hits.Eng.Eng.size(), whole.Hits.Eng.Eng.size());
    // The first step expects a whole paint, so the in-place check below never compares against the
    // empty before.
    EXPECT_EQ(part.has_value(), step.inPlace);
    if (part) {
      // Everything that changed lies inside the box painted again.
      ASSERT_EQ(before.Pix.size(), picture.Pix.size());
      if (const std::optional<Box> changed = differing(before, picture)) {
        EXPECT_GE(changed->x0, part->X0);
        EXPECT_GE(changed->y0, part->Y0);
        EXPECT_LE(changed->x1, part->X1);
        EXPECT_LE(changed->y1, part->Y1);
      }
      // This holds even for the 60-unit window, where the preview is cut by the window's bottom.
      EXPECT_LE(part->Y1, picture.Height);
    }
    // The picture is copied because reuse keeps drawing into the same image on the next step.
    before = picture;
  }
}

}  // namespace
}  // namespace ostrevane::ui
