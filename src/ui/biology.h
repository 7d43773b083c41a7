#pragma once
// The exobiology panel (kind 3): the sampling view while a sample is being taken, else the
// genera of the body chosen by BioBody with what each pays, else the bodies of the system
// that report biological signals. The AUTO panel's exploration view shows the sampling view.

#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ui {

// Of the status snapshot both views read the body, and whether it gives a position, while a
// sample is open (the sampling view is chosen by it); the sampling view the position itself.
PanelReads vrBioReads(const ed::State& s);
// What the sampling view and its choice read: the part of vrBioReads without the body.
PanelReads vrSamplingReads(const ed::State& s);

// The sampling view: the organism, its three samples and the distance from the last sample
// point. Drawn while VRSampling holds. Caller holds Mu (as for the two below).
void vrBio(gfx::Canvas& c, const ed::State& s, gfx::Rect r);

// The genera of the body to show and what each pays; the biology overview without one.
void vrGenera(gfx::Canvas& c, const ed::State& s, gfx::Rect r);

// The current system's bodies with biological signals, and the organic data aboard.
void vrBioEmpty(gfx::Canvas& c, const ed::State& s, gfx::Rect r);

}  // namespace ostrevane::ui
