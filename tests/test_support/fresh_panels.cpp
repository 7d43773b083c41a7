/*
 * Draws each panel the loop draws afresh, with the pass's context and options. It compares the
 * result with the loop's held picture and, for a shown panel with no pending upload, with the last
 * upload. The app mutex is let go before the State's Mu is taken.
 */
#include "test_support/fresh_panels.h"

#include <mutex>

#include "ed/state.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"
#include "vr/panel_rules.h"

namespace ostrevane::test_support {

passSetting passSettingAt(vr::app& a, base::Time now) {
  passSetting pass;
  int manual = ui::kContextAuto;
  vr::Config cfg;
  {
    // Copies manual and the config under the app mutex and lets it go before the State's mutex is
    // taken.
    std::lock_guard lock(a.mu);
    manual = a.manual;
    cfg = a.cfg;
  }
  pass.options = a.opts(now);
  std::lock_guard state(a.st.Mu);
  pass.context = vr::choosePassContext(manual, ui::VRAutoContext(a.st, now), ui::VRSampling(a.st), cfg).drawn;
  return pass;
}

bool drawnByTheLoop(vr::app& a, int kind) {
  std::lock_guard lock(a.mu);
  return vr::panelOn(a.cfg, ui::PanelSpecs[kind].Key) || a.selected == kind;
}

std::optional<gfx::Image> drawAfresh(vr::app& a, int kind, const passSetting& pass) {
  return ui::RenderVRPanel(kind, a.st, pass.context, a.fonts, pass.options.options);
}

std::string differenceFromFresh(vr::app& a, base::Time now) {
  const passSetting pass = passSettingAt(a, now);
  for (int kind = 0; kind < ui::kPanelScreen; ++kind) {
    if (!drawnByTheLoop(a, kind)) continue;
    std::optional<gfx::Image> fresh;
    {
      std::lock_guard drawing(vr::drawMu);
      std::lock_guard state(a.st.Mu);
      fresh = drawAfresh(a, kind, pass);
    }
    const vr::panelRT& rec = a.rt[kind];
    std::shared_ptr<const gfx::Image> held;
    bool uploadShown = false;
    {
      std::lock_guard lock(a.mu);
      held = rec.img;
      uploadShown = rec.shown && !rec.dirty;
    }
    const std::string key(ui::PanelSpecs[kind].Key);
    // Returns at the first panel that differs, so a later difference shows only once this one
    // matches.
    if (!fresh || !held || !vr::samePicture(*held, *fresh)) return key + ": the loop holds another picture";
    // The upload record is the loop's own; the loop runs on the caller's thread.
    if (uploadShown && (!rec.uploaded || !vr::samePicture(*rec.uploaded, *fresh)))
      return key + ": the overlay shows another picture";
  }
  return {};
}

}  // namespace ostrevane::test_support
