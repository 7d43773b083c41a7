#pragma once
// The carrier panel (kind 8): the commander's fleet carrier with its place, a booked jump
// and its tritium, then the engineering materials that are full.

#include "base/time.h"
#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ui {

// A booked jump counts down in whole minutes, then reads "JUMPING" until it is over: the
// clock turns the picture only while a jump is booked.
PanelReads vrCarrierReads(const ed::State& s, base::Time now);

// Draws the panel into the frame's content rectangle as of now. Caller holds State's mutex.
void vrCarrier(gfx::Canvas& c, const ed::State& s, base::Time now, gfx::Rect area);

// The whole minutes until departure, rounded up; 0 once it has passed.
std::int64_t minutesUntil(base::Time departure, base::Time now);

}  // namespace ostrevane::ui
