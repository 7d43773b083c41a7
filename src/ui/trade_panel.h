#pragma once
// The trade panel (kind 5, and the AUTO panel's trade view): the best buyer near the
// current system for each commodity in the hold, and what the last opened market sells that
// a buyer in range pays more for. Buyers come from the options' trade lookup, which answers
// at once from its cache; a question it has no answer to yet shows as being looked up.

#include <string>
#include <string_view>

#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"
#include "ui/panels.h"

namespace ostrevane::ui {

// "12 LY", and " · 3 J" after it with the jumps the ship needs once its jump range is known.
// Caller holds Mu (as for vrTrade).
std::string jumpsText(const ed::State& s, double ly);

inline constexpr PanelReads kTradeReads{.Game = true, .Settings = true, .Lookups = true};

// Draws the trade panel into the content rectangle r, with note on the tab. Asks the
// options' trade lookup at most 3 times for the hold and 8 times for the market.
void vrTrade(gfx::Canvas& c, const ed::State& s, std::string_view note, gfx::Rect r,
             const VROptions& o);

}  // namespace ostrevane::ui
