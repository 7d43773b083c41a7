#include "desktop/control_paint.h"

#include <mutex>

#include "desktop/control_view.h"
#include "ed/state.h"
#include "ui/control.h"

namespace ostrevane::desktop {

gfx::Image drawControl(vr::app& a, int w, int h, double dpi, vr::steadyTime now,
                       std::span<const std::string> launchers) {
  ui::ControlView view = buildView(a, w, h, dpi, now, launchers);
  ui::ControlPicture picture;
  {
    std::lock_guard draw(vr::drawMu);
    if (view.Eng) {
      std::lock_guard game(a.st.Mu);
      view.State = &a.st;
      picture = ui::RenderVRControl(view, a.fonts);
      view.State = nullptr;
    } else {
      picture = ui::RenderVRControl(view, a.fonts);
    }
  }
  if (view.Eng) {
    std::lock_guard lock(a.mu);
    a.eng.GroupScroll = view.Eng->GroupScroll;
    a.eng.BPScroll = view.Eng->BPScroll;
  }
  {
    std::lock_guard lock(a.mu);
    a.hits = std::move(picture.Hits);
  }
  return std::move(picture.Img);
}

}  // namespace ostrevane::desktop
