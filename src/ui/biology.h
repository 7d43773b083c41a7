#pragma once
// The exobiology panel (kind 3): the sampling view while a sample is being taken, else the
// genera of the body chosen by BioBody with what each pays, else the bodies of the system
// that report biological signals. The AUTO panel's exploration view shows the sampling view.

#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ui {

// Both views read the status snapshot: the sample distance its position, the body its body name.
inline constexpr PanelReads kBioReads{.Game = true, .Status = true};

// The sampling view: the organism, its three samples and the distance from the last sample
// point. Drawn while VRSampling holds. Caller holds Mu (as for the two below).
void vrBio(gfx::Canvas& c, const ed::State& s, gfx::Rect r);

// The genera of the body to show and what each pays; the biology overview without one.
void vrGenera(gfx::Canvas& c, const ed::State& s, gfx::Rect r);

// The current system's bodies with biological signals, and the organic data aboard.
void vrBioEmpty(gfx::Canvas& c, const ed::State& s, gfx::Rect r);

}  // namespace ostrevane::ui
