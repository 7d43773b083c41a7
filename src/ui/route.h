#pragma once
// The route panel (kind 6): the fuel and how many jumps it lasts, a warning when it runs out
// before the next scoopable star, and the jumps still ahead with their star classes, legs
// and, for the first eight, what Spansh has on record.

#include <string>

#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"
#include "ui/panels.h"

namespace ostrevane::spansh {
struct Result;
}

namespace ostrevane::ui {

// The tag a hop's Spansh answer gives it: how well the system is charted and which valuable
// bodies it holds; "CHECKING" while the first answer is being fetched; empty for none.
struct SpanshTag {
  std::string Text;
  gfx::Color Ink;
};
SpanshTag spanshTag(const spansh::Result* result, bool pending);

// Of the status snapshot the route reads the fuel, through its fuel gauge.
inline constexpr PanelReads kRouteReads{.Game = true, .Fuel = true, .Settings = true, .Lookups = true};

// Draws the route panel into the content rectangle r; of the options only Spansh is read,
// and it is asked about at most eight systems. Caller holds Mu.
void vrRoute(gfx::Canvas& c, const ed::State& s, gfx::Rect r, const VROptions& o);

}  // namespace ostrevane::ui
