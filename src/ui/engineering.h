#pragma once
// The engineering panel (kind 11): the first pinned blueprints with who can make them,
// then the shopping list of what they need, the missing ones first.

#include <span>

#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ed {
struct Need;
struct Pin;
}  // namespace ostrevane::ed

namespace ostrevane::ui {

// Without pins the panel only says so; the pins' shopping list counts what the ship locker
// and the backpack hold beside the materials.
PanelReads vrEngineeringReads(std::span<const ed::Pin> pins);

// Draws the panel into the frame's content rectangle. Caller holds State's mutex.
void vrEngineering(gfx::Canvas& c, const ed::State& s, std::span<const ed::Pin> pins,
                   gfx::Rect area);

// The shopping list's order, for a stable sort: needs with something missing first, the
// larger shortfall first; otherwise the list's own order.
bool shoppingBefore(const ed::Need& a, const ed::Need& b);

}  // namespace ostrevane::ui
