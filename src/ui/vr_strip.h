#pragma once
// The status strip (panel kind 0): where the commander is, whether the star can be
// scooped, the money aboard, the fuel and the next jump; or one red warning word.

#include "ui/canvas.h"
#include "ui/vr.h"

namespace ostrevane::ui {

struct DrawLog;

// The 760 × 112 strip; of the options only Scale and BgAlpha are read.
Image RenderVRStrip(const ed::State& s, const Fonts& fonts, const VROptions& o);

// The strip on a canvas that records into log when one is given.
Canvas vrStrip(const ed::State& s, const Fonts& fonts, const VROptions& o, DrawLog* log);

}  // namespace ostrevane::ui
