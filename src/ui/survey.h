#pragma once
// The survey panel (kind 2, and the AUTO panel's exploration view): how much of the current
// system has been found, what its scans are worth now and once the best bodies are mapped,
// and the bodies worth a detour.

#include <string_view>

#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ui {

inline constexpr PanelReads kSurveyReads{.Game = true};

// Draws the survey into the content rectangle r, with note on the tab. Caller holds Mu.
void vrSurvey(gfx::Canvas& c, const ed::State& s, std::string_view note, gfx::Rect r);

}  // namespace ostrevane::ui
