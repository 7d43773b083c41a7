#pragma once
// The status strip (panel kind 0): where the commander is, whether the star can be
// scooped, the money aboard, the fuel and the next jump; or one red warning word.

#include "gfx/canvas.h"
#include "ui/panel_reads.h"
#include "ui/panels.h"

namespace ostrevane::gfx {
struct DrawLog;
}

namespace ostrevane::ui {

// Of the status snapshot the strip reads the flags (its warnings) and, through the fuel
// gauge, the fuel.
inline constexpr PanelReads kStripReads{.Game = true, .Fuel = true, .Flags = true, .Settings = true};

// The 760 × 112 strip; of the options only Scale and BgAlpha are read.
gfx::Image RenderVRStrip(const ed::State& s, const gfx::Fonts& fonts, const VROptions& o);

// The strip on a canvas that records into log when one is given.
gfx::Canvas vrStrip(const ed::State& s, const gfx::Fonts& fonts, const VROptions& o, gfx::DrawLog* log);

}  // namespace ostrevane::ui
