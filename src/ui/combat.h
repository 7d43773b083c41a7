#pragma once
// The combat panel (kind 4, and the AUTO panel's combat view): the locked target and what
// killing it pays at the commander's rank, the progress towards the next combat rank, the
// best massacre stack and the last kills.

#include <cstdint>
#include <string_view>

#include "base/time.h"
#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ui {

// What a kill of a target pays in combat rank progress, as its chip says it.
struct XPVerdict {
  std::string_view Text;
  gfx::Color Ink;
};

// The verdict for the commander's combat rank index against the target's (-1 when not
// scanned): full, half, little or no progress.
XPVerdict xpVerdict(std::int64_t mine, std::int64_t theirs);

// The massacre stacks leave out missions that expired by now: the clock turns the picture
// where the next massacre mission expires.
PanelReads vrCombatReads(const ed::State& s, base::Time now);

// Draws the combat panel into the content rectangle r, with note on the tab; stacks are
// taken as of now. Caller holds Mu.
void vrCombat(gfx::Canvas& c, const ed::State& s, std::string_view note, base::Time now,
              gfx::Rect r);

}  // namespace ostrevane::ui
