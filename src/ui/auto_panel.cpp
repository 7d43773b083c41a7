/*
 * Draws the AUTO panel for a context: combat, trade, or exploration for any other value.
 * vrMainReads and vrMain switch on the same values, so the reads reported match what gets drawn.
 * Exploration chooses again between the sampling and survey views with VRSampling.
 */
#include "ui/auto_panel.h"

#include "ui/biology.h"
#include "ui/combat.h"
#include "ui/panel_kit.h"
#include "ui/panel_specs.h"
#include "ui/survey.h"
#include "ui/trade_panel.h"

namespace ostrevane::ui {

PanelReads vrMainReads(int context, const ed::State& s, base::Time now) {
  PanelReads reads{.Context = true};
  switch (context) {
    // Combat's reads may depend on the state and the time, like its drawing.
    case kContextCombat: return reads | vrCombatReads(s, now);
    case kContextTrade: return reads | kTradeReads;
    default: return reads | kSurveyReads | vrSamplingReads(s);  // vrExplore chooses by VRSampling
  }
}

void vrExplore(gfx::Canvas& c, const ed::State& s, std::string_view note, gfx::Rect r) {
  if (VRSampling(s)) {
    vrBio(c, s, r);
  } else {
    vrSurvey(c, s, note, r);
  }
}

gfx::Canvas vrMain(const ed::State& s, int context, const gfx::Fonts& fonts, const VROptions& o,
                   gfx::DrawLog* log) {
  const PanelSpec& spec = PanelSpecs[kPanelAuto];
  gfx::Canvas c = vrCanvas(fonts, spec.W, spec.H, o.Scale, o.BgAlpha, log);
  const gfx::Rect r = vrContent(spec.W, spec.H);
  // The tab's note shows whether the player chose the context.
  const std::string_view note = o.Manual ? "MANUAL" : "AUTO";
  switch (context) {
    case kContextCombat: vrCombat(c, s, note, o.Now, r); break;
    case kContextTrade: vrTrade(c, s, note, r, o); break;
    default: vrExplore(c, s, note, r); break;
  }
  return c;
}

gfx::Image RenderVRMain(const ed::State& s, int context, const gfx::Fonts& fonts,
                        const VROptions& o) {
  // Drawn without a log; only the canvas's image is kept.
  return std::move(vrMain(s, context, fonts, o, nullptr).Img);
}

}  // namespace ostrevane::ui
