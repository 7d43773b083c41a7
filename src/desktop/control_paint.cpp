#include "desktop/control_paint.h"

#include "gfx/palette.h"

namespace ostrevane::desktop {

gfx::Image drawControl(vr::app&, int w, int h, double, vr::steadyTime) {
  gfx::Image picture = gfx::Image::Transparent(w, h);
  for (std::size_t i = 0; i + 3 < picture.Pix.size(); i += 4) {
    picture.Pix[i] = gfx::ColorBackground.R;
    picture.Pix[i + 1] = gfx::ColorBackground.G;
    picture.Pix[i + 2] = gfx::ColorBackground.B;
    picture.Pix[i + 3] = 255;
  }
  return picture;
}

}  // namespace ostrevane::desktop
