#pragma once
// The AUTO panel (kind 1): exploration, combat or trade, by the context the panel loop chose
// (the automatic rule or the player's manual choice).

#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/image.h"
#include "ui/panel_reads.h"
#include "ui/panels.h"

namespace ostrevane::gfx {
struct DrawLog;
}

namespace ostrevane::ui {

// What the AUTO panel reads drawn with the context: the view of that context, and the
// context itself with whether the player chose it (the tab's note).
PanelReads vrMainReads(int context, const ed::State& s, base::Time now);

// The 760 × 470 AUTO panel drawn with the context (1 exploration, 2 combat, 3 trade).
// Caller holds Mu.
gfx::Image RenderVRMain(const ed::State& s, int context, const gfx::Fonts& fonts,
                        const VROptions& o);

// The AUTO panel on a canvas that records into log when one is given.
gfx::Canvas vrMain(const ed::State& s, int context, const gfx::Fonts& fonts, const VROptions& o,
                   gfx::DrawLog* log);

// The exploration context: the sampling view while sampling, else the survey with note.
void vrExplore(gfx::Canvas& c, const ed::State& s, std::string_view note, gfx::Rect r);

}  // namespace ostrevane::ui
