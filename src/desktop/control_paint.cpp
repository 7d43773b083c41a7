#include "desktop/control_paint.h"

#include <mutex>

#include "desktop/control_view.h"
#include "ed/state.h"

namespace ostrevane::desktop {
namespace {

// Builds the view and draws it with paint under the drawing lock (and the game state's in
// planner mode); the planner keeps its clamped scrolls and the application the hits.
template <class Paint>
void paintView(vr::app& a, int w, int h, double dpi, vr::steadyTime now, std::span<const std::string> launchers,
               Paint paint) {
  ui::ControlView view = buildView(a, w, h, dpi, now, launchers);
  ui::ControlHits hits;
  {
    std::lock_guard draw(vr::drawMu);
    if (view.Eng) {
      std::lock_guard game(a.st.Mu);
      view.State = &a.st;
      hits = paint(view);
      view.State = nullptr;
    } else {
      hits = paint(view);
    }
  }
  std::lock_guard lock(a.mu);
  if (view.Eng) {
    a.eng.GroupScroll = view.Eng->GroupScroll;
    a.eng.BPScroll = view.Eng->BPScroll;
  }
  a.hits = std::move(hits);
}

}  // namespace

gfx::Image drawControl(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                       std::span<const std::string> launchers) {
  gfx::Image picture;
  paintView(a, w, h, dpi, now, launchers, [&](ui::ControlView& view) {
    ui::ControlPicture drawn = ui::RenderVRControl(view, a.fonts);
    picture = std::move(drawn.Img);
    return std::move(drawn.Hits);
  });
  return picture;
}

std::optional<ui::PreviewPlace> repaintControl(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                                               std::span<const std::string> launchers, ui::ControlReuse& reuse) {
  std::optional<ui::PreviewPlace> part;
  paintView(a, w, h, dpi, now, launchers, [&](ui::ControlView& view) {
    part = ui::RepaintVRControl(view, a.fonts, reuse);
    return reuse.Picture.Hits;
  });
  return part;
}

}  // namespace ostrevane::desktop
