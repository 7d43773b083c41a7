/*
 * Draws the VR status strip. When the status flags carry a warning, a single red banner fills the
 * strip; otherwise it shows the system name and star class, the money waiting, and on the right a
 * fuel bar and the next jump. vrStrip builds the canvas from the strip's panel spec and options,
 * then calls the draw helpers in order. Each helper reads the state itself and skips what it
 * cannot show. RenderVRStrip runs vrStrip without a log and keeps only the image.
 */
#include "ui/vr_strip.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/exploration.h"
#include "ed/fuel.h"
#include "ed/numbers.h"
#include "ed/route.h"
#include "ed/state.h"
#include "ui/fonts.h"
#include "ui/panel_specs.h"
#include "ui/theme.h"
#include "ui/vr_frame.h"

namespace ostrevane::ui {
namespace {

constexpr double kMargin = 22;
constexpr double kInner = 716;  // the width inside the margins
// The right column starts at 22 + 0.56 × 716 ≈ 423 and is 0.44 × 716 ≈ 315 wide, so it ends at the
// right margin.
constexpr double kRightX = kMargin + 0.56 * kInner;
constexpr double kRightW = 0.44 * kInner;
constexpr double kNameWidth = 0.55 * kInner;

constexpr Color kBannerInk{255, 235, 230, 255};

// The warning that replaces the whole strip, if any: the first of overheating (bit 20),
// interdiction (bit 23) and low fuel (bit 19).
std::optional<std::string_view> banner(std::uint32_t flags) {
  // Checked in this order, so with several bits set the earlier word wins; for example,
  // overheating and low fuel together show "OVERHEATING".
  if (flags & (1u << 20)) return "OVERHEATING";
  if (flags & (1u << 23)) return "INTERDICTION";
  if (flags & (1u << 19)) return "LOW FUEL";
  return std::nullopt;
}

void drawBanner(Canvas& c, std::string_view word, double w, double h) {
  c.Fill({0, 0, w, h}, lerpA(ColorRed, 0.35));
  c.Text(c.F->CondB, word, kBannerInk, Align::Center, 56, w / 2, 76, 2);
}

void drawWhere(Canvas& c, const ed::State& s) {
  // The name is ellipsized to the left 55% of the inner width so it stays clear of the right
  // column.
  const std::string name = s.Sys ? base::ToUpper(s.Sys->Name) : "UNKNOWN SYSTEM";
  c.Text(c.F->CondB, c.Ellipsize(c.F->CondB, name, 34, kNameWidth), ColorText, Align::Left, 34,
         kMargin, 46);
  // Without a system or a known star class, only the name is drawn.
  if (!s.Sys || s.Sys->StarClass.empty()) return;
  const std::string& cls = s.Sys->StarClass;
  const bool scoop = ed::Scoopable(cls);
  c.Text(c.F->HudM, cls + (scoop ? " · SCOOPABLE" : " · NO SCOOP"),
         scoop ? ColorAccent : ColorRed, Align::Left, 16, kMargin, 72, 1.2);
}

void drawMoney(Canvas& c, const ed::State& s) {
  const std::int64_t unsold = ed::Unsold(s);
  const std::int64_t unclaimed = s.Combat.UnclaimedBounty + s.Combat.UnclaimedBonds;
  // Shows whichever sum is larger. Unclaimed bounty and bonds win only when strictly above the
  // unsold amount, so a tie, including both zero, reads "UNSOLD".
  const std::string line = unsold < unclaimed
                               ? "UNCLAIMED " + ed::Short(static_cast<double>(unclaimed))
                               : "UNSOLD " + ed::Short(static_cast<double>(unsold));
  c.Text(c.F->HudM, line, ColorCream, Align::Left, 16, kMargin, 96, 1.2);
}

void drawFuel(Canvas& c, const ed::State& s) {
  const double fuel = ed::Fuel(s);
  // A zero fuel capacity gives a fraction of 0, which draws an empty red bar.
  const double fraction = s.FuelCap > 0 ? fuel / s.FuelCap : 0;
  const double perJump = ed::AvgFuelPerJump(s);
  const std::string label =
      perJump > 0 ? "FUEL · " + base::FormatInt(static_cast<std::int64_t>(fuel / perJump)) +
                        " JUMPS"
                  : "FUEL";
  c.Text(c.F->HudM, label, ColorAccentSoft, Align::Left, 15, kRightX, 26, 1.2);
  vrBar(c, fraction < 0.25 ? ColorRed : ColorAccent, kRightX, 34, kRightW, 16, fraction);
}

void drawNextJump(Canvas& c, const ed::State& s) {
  const std::vector<ed::Hop> route = ed::RemainingRoute(s);
  if (route.empty()) return;
  const std::string& cls = route.front().StarClass;
  const std::string line = "NEXT " + base::ToUpper(cls) + "  ·  " +
                           base::FormatInt(static_cast<std::int64_t>(route.size())) + " LEFT";
  // An unknown class (empty) draws in the soft colour; only a known non-scoopable star turns the
  // line red.
  const bool warn = !cls.empty() && !ed::Scoopable(cls);
  c.Text(c.F->HudM, line, warn ? ColorRed : ColorAccentSoft, Align::Left, 16, kRightX, 72, 1);
}

}  // namespace

Canvas vrStrip(const ed::State& s, const Fonts& fonts, const VROptions& o, DrawLog* log) {
  const PanelSpec& spec = PanelSpecs[kPanelStrip];
  Canvas c = vrCanvas(fonts, spec.W, spec.H, o.Scale, o.BgAlpha, log);
  // A banner returns at once, so none of the other parts are drawn beneath it.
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

Image RenderVRStrip(const ed::State& s, const Fonts& fonts, const VROptions& o) {
  // The image is moved out of the temporary canvas rather than copied.
  return std::move(vrStrip(s, fonts, o, nullptr).Img);
}

}  // namespace ostrevane::ui
