#pragma once
// The mining panel (kind 10): room in the hold, limpets, a timer per working collector,
// the last prospected rock and what the session has refined.

#include <string>

#include "base/time.h"
#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ui {

// While a collector is at work its timer and bar run on, so the clock may turn the picture
// at any pass; otherwise only where the session ends, 45 minutes after its last event.
PanelReads vrMiningReads(const ed::State& s, base::Time now);

// Draws the panel into the frame's content rectangle as of now. Asking for the collectors
// makes the session forget expired launches, so the state is changed: caller holds its mutex.
void vrMining(gfx::Canvas& c, ed::State& s, base::Time now, gfx::Rect area);

// A duration's magnitude to the nearest second (halves away from zero) as "M:SS".
std::string mmss(base::Duration d);

}  // namespace ostrevane::ui
