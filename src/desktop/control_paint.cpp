/*
 * Paints the control window in three locked steps: buildView snapshots the application under a.mu,
 * the drawing runs under vr::drawMu with the game state's mutex nested inside only when the
 * planner shows, and a.mu is taken again to store the hits and the planner's clamped scrolls. a.mu
 * is never held during the drawing.
 */
#include "desktop/control_paint.h"

#include <mutex>

#include "desktop/control_view.h"
#include "ed/state.h"

namespace ostrevane::desktop {

gfx::Image drawControl(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                       std::span<const std::string> launchers) {
  ui::ControlReuse whole;  // nothing kept: the paint draws everything
  repaintControl(a, w, h, dpi, now, launchers, whole);
  return std::move(whole.Picture.Img);
}

std::optional<ui::PreviewPlace> repaintControl(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                                               std::span<const std::string> launchers, ui::ControlReuse& reuse) {
  ui::ControlView view = buildView(a, w, h, dpi, now, launchers);
  std::optional<ui::PreviewPlace> part;
  {
    std::lock_guard draw(vr::drawMu);
    if (view.Eng) {
      std::lock_guard game(a.st.Mu);
      view.State = &a.st;
      part = ui::RepaintVRControl(view, a.fonts, reuse);
      view.State = nullptr;
    } else {
      part = ui::RepaintVRControl(view, a.fonts, reuse);
    }
  }
  std::lock_guard lock(a.mu);
  if (view.Eng) {
    a.eng.GroupScroll = view.Eng->GroupScroll;
    a.eng.BPScroll = view.Eng->BPScroll;
  }
  a.hits = reuse.Picture.Hits;
  return part;
}

}  // namespace ostrevane::desktop
