/*
 * Builds the VR panels' pictures. vrRender takes a kind's spec and asks vrPanelEmpty whether the
 * panel shrinks to the empty height. It then makes a banded canvas with vrCanvas and passes
 * vrContent's rectangle to that kind's drawing function; the strip and automatic panels build
 * their own canvases instead. vrTab, vrBar and vrEmptyPanel are shared pieces the panels draw
 * with. VRPanelReads tells, per kind, what state the frame and its drawing read, and RenderVRPanel
 * keeps only the image of vrRender's canvas.
 */
#include "ui/frame.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "ed/colony.h"
#include "ed/exobiology.h"
#include "ed/mining.h"
#include "ed/missions.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "gfx/fonts.h"
#include "ui/auto_panel.h"
#include "ui/biology.h"
#include "ui/carrier.h"
#include "ui/colony.h"
#include "ui/combat.h"
#include "ui/engineering.h"
#include "ui/mining.h"
#include "ui/missions.h"
#include "ui/panel_specs.h"
#include "ui/route.h"
#include "ui/strip.h"
#include "ui/styles.h"
#include "ui/survey.h"
#include "ui/text_style.h"
#include "ui/theme.h"
#include "ui/trade_panel.h"

namespace ostrevane::ui {
namespace {

// The frame's margins around a panel's content.
constexpr double kContentX = 24, kContentY = 18;

constexpr TextStyle kTabTitle{Typeface::Hud, 19, gfx::ColorInk, 2};
constexpr TextStyle kTabNote{Typeface::Hud, 16, gfx::ColorAccent, 1.2};  // in the tab's colour

}  // namespace

// Insets the panel by the frame margins: a 600 × 400 panel gives {24, 18, 552, 364}.
gfx::Rect vrContent(double w, double h) {
  return {kContentX, kContentY, w - 2 * kContentX, h - 2 * kContentY};
}

// The empty rule must read only what the panel's own drawing reads, since VRPanelReads reports
// just those reads. Kinds not listed are never empty.
bool vrPanelEmpty(int kind, ed::State& s, const VROptions& o) {
  switch (kind) {
    case kPanelBio: {
      // Bio is not empty while sampling or with a body chosen. Without a system it is empty;
      // otherwise it is empty only when no body has a Bio count above zero.
      if (VRSampling(s) || ed::BioBody(s) != nullptr) return false;
      if (!s.Sys) return true;
      return std::ranges::none_of(s.Sys->Bodies,
                                  [](const auto& entry) { return entry.second->Bio > 0; });
    }
    case kPanelMissions: return ed::Missions(s, o.Now).empty();
    case kPanelColony: return ed::ActiveSite(s) == nullptr;
    case kPanelMining: return !ed::MiningActive(s, o.Now);
    case kPanelEngineering: return o.Pins.empty();
    default: return false;
  }
}

gfx::Canvas vrCanvas(const gfx::Fonts& fonts, double w, double h, double scale, double bgAlpha,
                gfx::DrawLog* log) {
  gfx::Color background = gfx::ColorBackground;
  // The opacity is clamped to [0.2, 1] before scaling: 0.1 gives alpha 51, and 1.5 gives 255.
  background.A = static_cast<std::uint8_t>(gfx::clampf(bgAlpha, 0.2, 1) * 255);
  constexpr gfx::Color scanLine{255, 113, 0, 6};
  // All full width: the picture is built row by row in one pass.
  std::vector<gfx::Band> bands{{.Y = 0, .H = h, .Ink = background}};
  // Thin scan lines every 4 units from y = 3: a height of 10 gets lines at 3 and 7.
  for (double y = 3; y < h; y += 4) bands.push_back({.Y = y, .Ink = scanLine, .Line = true});
  // Accent rules along the top (3 high) and bottom (2 high) edges.
  bands.push_back({.Y = 0, .H = 3, .Ink = gfx::lerpA(gfx::ColorAccent, 0.85)});
  bands.push_back({.Y = h - 2, .H = 2, .Ink = gfx::lerpA(gfx::ColorAccent, 0.5)});
  return gfx::NewBandedCanvas(&fonts, w, h, scale, bands, log);
}

double vrTab(gfx::Canvas& c, std::string_view title, std::string_view note, gfx::Color color, double x,
             double y, double w) {
  const double m = measureText(c, kTabTitle, title);
  // The tab is the title's width plus 28, with its right side slanting 10 further out across its
  // 30 height. For a title 100 wide, the top corner lies at x + 128 and the bottom one at x + 138.
  const gfx::P shape[4] = {{x, y}, {x + 28 + m, y}, {x + 28 + m + 10, y + 30}, {x, y + 30}};
  c.Poly(shape, color);
  drawText(c, kTabTitle, title, x + 13, y + 22);
  // The note is right-aligned at the content's right edge, in the tab's colour at 85%.
  if (!note.empty())
    drawText(c, kTabNote.In(gfx::lerpA(color, 0.85)), note, x + w, y + 22, gfx::Align::Right);
  // The content below starts 44 down: the 30-high tab plus a 14 gap.
  return y + 44;
}

void vrBar(gfx::Canvas& c, gfx::Color color, double x, double y, double w, double h, double fraction) {
  // The fraction is clamped first. With 0.25 over a width of 200, 50 is filled and the other 150
  // is hatched.
  const double fw = gfx::clampf(fraction, 0, 1) * w;
  gfx::hatch(c, {x + fw, y, w - fw, h}, 7, 2.6, gfx::lerpA(color, 0.2));
  c.Fill({x, y, fw, h}, color);
  // The outline is never thinner than 1.5 and grows with c.S when c.S exceeds 1.
  c.RoundRing({x, y, w, h}, 0, std::max(1.5, 1.5 * c.S), gfx::lerpA(color, 0.7));
}

void vrEmptyPanel(gfx::Canvas& c, gfx::Rect content, std::string_view title, std::string_view note,
                  std::string_view message, std::string_view hint) {
  vrTab(c, title, note, gfx::ColorAccent, content.X, content.Y, content.W);
  drawText(c, kVRMessage, message, content.X, content.Y + 74);
  drawText(c, kVRHint, hint, content.X, content.Y + 104);
}

std::optional<gfx::Canvas> vrRender(int kind, ed::State& s, int context, const gfx::Fonts& fonts,
                               const VROptions& o, gfx::DrawLog* log) {
  // Negative kinds and kinds from kPanelScreen up give no canvas here.
  if (kind < 0 || kind >= kPanelScreen) return std::nullopt;
  const PanelSpec& spec = PanelSpecs[kind];
  // Strip and automatic panels return before the empty rule and the shared frame canvas.
  if (kind == kPanelStrip) return vrStrip(s, fonts, o, log);
  if (kind == kPanelAuto) return vrMain(s, context, fonts, o, log);
  // An empty panel is drawn kVREmptyHeight tall instead of spec.H, and its content rectangle
  // follows that height.
  const double h = vrPanelEmpty(kind, s, o) ? kVREmptyHeight : spec.H;
  gfx::Canvas c = vrCanvas(fonts, spec.W, h, o.Scale, o.BgAlpha, log);
  const gfx::Rect content = vrContent(spec.W, h);
  switch (kind) {
    case kPanelSurvey: vrSurvey(c, s, "", content); break;
    case kPanelBio:
      // While sampling, the bio panel draws vrBio; otherwise it draws the genera list, vrGenera.
      if (VRSampling(s)) {
        vrBio(c, s, content);
      } else {
        vrGenera(c, s, content);
      }
      break;
    case kPanelCombat: vrCombat(c, s, "", o.Now, content); break;
    case kPanelTrade: vrTrade(c, s, "", content, o); break;
    case kPanelRoute: vrRoute(c, s, content, o); break;
    case kPanelMissions: vrMissions(c, s, o.Now, content); break;
    case kPanelCarrier: vrCarrier(c, s, o.Now, content); break;
    case kPanelColony: vrColony(c, s, o.Now, content); break;
    case kPanelMining: vrMining(c, s, o.Now, content); break;
    case kPanelEngineering: vrEngineering(c, s, o.Pins, content); break;
    default: break;
  }
  return c;
}

PanelReads VRPanelReads(int kind, int context, const ed::State& s, const VROptions& o) {
  const base::Time now = o.Now;
  // Every frame reads the settings' opacity; the empty rule (vrPanelEmpty) reads what the
  // panel's own drawing reads.
  constexpr PanelReads frame{.Settings = true};
  switch (kind) {
    case kPanelStrip: return frame | kStripReads;
    case kPanelAuto: return frame | vrMainReads(context, s, now);
    case kPanelSurvey: return frame | kSurveyReads;
    case kPanelBio: return frame | vrBioReads(s);
    case kPanelCombat: return frame | vrCombatReads(s, now);
    case kPanelTrade: return frame | kTradeReads;
    case kPanelRoute: return frame | kRouteReads;
    case kPanelMissions: return frame | vrMissionsReads(s, now);
    case kPanelCarrier: return frame | vrCarrierReads(s, now);
    case kPanelColony: return frame | vrColonyReads(s, now);
    case kPanelMining: return frame | vrMiningReads(s, now);
    case kPanelEngineering: return frame | vrEngineeringReads(o.Pins);
    default: return {};
  }
}

std::optional<gfx::Image> RenderVRPanel(int kind, ed::State& s, int context, const gfx::Fonts& fonts,
                                   const VROptions& o) {
  // Drawn with no log; only the canvas's pixels are kept.
  std::optional<gfx::Canvas> c = vrRender(kind, s, context, fonts, o, nullptr);
  if (!c) return std::nullopt;
  return std::move(c->Img);
}

}  // namespace ostrevane::ui
