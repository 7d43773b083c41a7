#pragma once
// The blueprint planner, the body of the control window in planner mode: on the left the
// blueprints by category and group or by search, each grade a button that pins it; on the
// right the pins with their rolls and engineers, then the shopping list. Every clickable
// area is added to the Hits in the order a click tests them. The caller holds State's
// mutex. Units are control-window units.

#include <cstdint>
#include <string_view>

#include "ed/engsearch.h"
#include "ui/planner_view.h"

namespace ostrevane::ed {
struct State;
}
namespace ostrevane::gfx {
struct Canvas;
}

namespace ostrevane::ui {

struct ControlView;

// Draws the planner below top when the view has an EngView, writing the clamped
// GroupScroll and BPScroll back into it: side by side from 960 units wide, else stacked.
void engineeringScreen(gfx::Canvas& c, const ed::State& s, ControlView& view, Hits& hits,
                       double top);

// The left side: tab, category chips, search box, then groups and blueprints or results.
void engPicker(gfx::Canvas& c, EngView& view, Hits& hits, double x, double y, double w,
               double h);
// The search results filling the list area (x, y, w, h).
void engResults(gfx::Canvas& c, EngView& view, Hits& hits, double x, double y, double w,
                double h);
// One blueprint row, w × h at (x, y): grade buttons from the right, title, subtitle (the
// row's effects when subtitle is empty); k is its place in the whole list.
void engRow(gfx::Canvas& c, const EngView& view, std::string_view category,
            std::string_view subtitle, std::int64_t k, double x, double y, double w, double h,
            const ed::BlueprintRow& row, Hits& hits);
// The right side: the pins with their buttons, then the shopping list.
void engPinned(gfx::Canvas& c, const ed::State& s, const EngView& view, Hits& hits, double x,
               double y, double w, double h);

// The scroll thumb of a list showing vis of count rows from first, in (x, y, w, h); only
// when some rows are hidden.
void scrollMark(gfx::Canvas& c, std::int64_t first, std::int64_t count, std::int64_t vis,
                double x, double y, double w, double h);
// max(0, min(pos, count − vis)): the last row at the bottom at the most.
std::int64_t clampScroll(std::int64_t pos, std::int64_t count, std::int64_t vis);

}  // namespace ostrevane::ui
