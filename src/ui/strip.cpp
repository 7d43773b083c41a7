/*
 * Draws the VR strip panel. It shows a red banner word when an overheating, interdiction or
 * low-fuel flag is set. Otherwise it shows the system and its star class, unsold or unclaimed
 * money, the fuel bar with its jump count, and the next route hop. vrStrip builds the canvas at
 * the panel spec's size and runs the four drawers, each reading the state by itself and drawing at
 * fixed positions; RenderVRStrip keeps only the picture.
 */
#include "ui/strip.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/exploration.h"
#include "ed/numbers.h"
#include "ed/route.h"
#include "ed/state.h"
#include "ui/panel_specs.h"
#include "ui/text_style.h"
#include "ui/theme.h"
#include "ui/frame.h"
#include "ui/fuel_gauge.h"
#include "ui/styles.h"

namespace ostrevane::ui {
namespace {

constexpr double kMargin = 22;
constexpr double kInner = 716;  // the width inside the margins
constexpr double kRightX = kMargin + 0.56 * kInner;
constexpr double kRightW = 0.44 * kInner;
// The system name fits within 393.8 units, so it ends at 415.8, before the right column.
constexpr double kNameWidth = 0.55 * kInner;

constexpr TextStyle kBanner{Typeface::CondBold, 56, {255, 235, 230, 255}, 2};
constexpr TextStyle kLine{Typeface::Hud, 16, gfx::ColorText, 1.2};  // the star and money lines
constexpr TextStyle kFuelLabel{Typeface::Hud, 15, gfx::ColorAccentSoft, 1.2};
constexpr TextStyle kNextJump{Typeface::Hud, 16, gfx::ColorAccentSoft, 1};

// The warning that replaces the whole strip, if any: the first of overheating (bit 20),
// interdiction (bit 23) and low fuel (bit 19).
std::optional<std::string_view> banner(std::uint32_t flags) {
  // The order of the tests sets the priority: with bits 19 and 20 both set, OVERHEATING is shown.
  if (flags & (1u << 20)) return "OVERHEATING";
  if (flags & (1u << 23)) return "INTERDICTION";
  if (flags & (1u << 19)) return "LOW FUEL";
  return std::nullopt;
}

void drawBanner(gfx::Canvas& c, std::string_view word, double w, double h) {
  c.Fill({0, 0, w, h}, gfx::lerpA(gfx::ColorRed, 0.35));
  drawText(c, kBanner, word, w / 2, 76, gfx::Align::Center);
}

void drawWhere(gfx::Canvas& c, const ed::State& s) {
  const std::string name = s.Sys ? base::ToUpper(s.Sys->Name) : "UNKNOWN SYSTEM";
  drawFitted(c, kVRTitle, name, kMargin, 46, kNameWidth);
  // Without a system or a star class, only the name line is drawn.
  if (!s.Sys || s.Sys->StarClass.empty()) return;
  const std::string& cls = s.Sys->StarClass;
  const bool scoop = ed::Scoopable(cls);
  drawText(c, kLine.In(scoop ? gfx::ColorAccent : gfx::ColorRed),
           cls + (scoop ? " · SCOOPABLE" : " · NO SCOOP"), kMargin, 72);
}

void drawMoney(gfx::Canvas& c, const ed::State& s) {
  const std::int64_t unsold = ed::Unsold(s);
  // Held at the 64-bit range: two corrupt counters cannot overflow.
  const std::int64_t unclaimed = base::SatAdd(s.Combat.UnclaimedBounty, s.Combat.UnclaimedBonds);
  // Shows whichever figure is larger; on a tie, UNSOLD.
  const std::string line = unsold < unclaimed
                               ? "UNCLAIMED " + ed::Short(static_cast<double>(unclaimed))
                               : "UNSOLD " + ed::Short(static_cast<double>(unsold));
  drawText(c, kLine.In(gfx::ColorCream), line, kMargin, 96);
}

void drawFuel(gfx::Canvas& c, const ed::State& s) {
  const FuelGauge fuel = fuelGauge(s);
  // Without a known jump count, the label is FUEL alone.
  const std::string label =
      fuel.Jumps ? "FUEL · " + base::FormatInt(*fuel.Jumps) + " JUMPS" : "FUEL";
  drawText(c, kFuelLabel, label, kRightX, 26);
  vrBar(c, fuel.Ink, kRightX, 34, kRightW, 16, fuel.Fraction);
}

void drawNextJump(gfx::Canvas& c, const ed::State& s) {
  const std::vector<ed::Hop> route = ed::RemainingRoute(s);
  if (route.empty()) return;
  const std::string& cls = route.front().StarClass;
  const std::string line = "NEXT " + base::ToUpper(cls) + "  ·  " +
                           base::FormatInt(static_cast<std::int64_t>(route.size())) + " LEFT";
  // An empty star class is not flagged as unscoopable, so it stays in the soft accent.
  const bool warn = !cls.empty() && !ed::Scoopable(cls);
  drawText(c, kNextJump.In(warn ? gfx::ColorRed : gfx::ColorAccentSoft), line, kRightX, 72);
}

}  // namespace

gfx::Canvas vrStrip(const ed::State& s, const gfx::Fonts& fonts, const VROptions& o, gfx::DrawLog* log) {
  const PanelSpec& spec = PanelSpecs[kPanelStrip];
  gfx::Canvas c = vrCanvas(fonts, spec.W, spec.H, o.Scale, o.BgAlpha, log);
  // A banner replaces every other line, so the four drawers are skipped.
  if (const auto word = banner(s.Status.Flags)) {
    drawBanner(c, *word, spec.W, spec.H);
    return c;
  }
  drawWhere(c, s);
  drawMoney(c, s);
  drawFuel(c, s);
  drawNextJump(c, s);
  return c;
}

gfx::Image RenderVRStrip(const ed::State& s, const gfx::Fonts& fonts, const VROptions& o) {
  // No draw log is kept for the returned picture.
  return std::move(vrStrip(s, fonts, o, nullptr).Img);
}

}  // namespace ostrevane::ui
