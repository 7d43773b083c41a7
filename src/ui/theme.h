#pragma once
// The control window's two small widgets, in the theme colours (gfx/palette.h).

#include <cstdint>
#include <string_view>

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "gfx/palette.h"

namespace ostrevane::ui {

// How far below a tab's top its section's content starts.
inline constexpr double kTabHeight = 29;

// A section header of the control window and the planner: a slanted tab holding the label,
// an optional right-aligned note, hatching in the free width and a rule; returns the y where
// the section's content starts, y + kTabHeight.
double tab(gfx::Canvas& c, std::string_view label, std::string_view note, gfx::Color color, double x,
           double y, double w);

enum class ChipStyle { Filled, Outlined };

// A small labelled chip with its top-left corner at (x, y), 16 units high; returns its width.
double chip(gfx::Canvas& c, std::string_view label, gfx::Color color, ChipStyle style, double x, double y);

}  // namespace ostrevane::ui
