#include "ui/route.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "ed/exploration.h"
#include "ed/position.h"
#include "ed/route.h"
#include "ed/state.h"
#include "spansh/result.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::ColorAccent, gfx::ColorAccentDim, gfx::ColorAccentSoft, gfx::ColorBlue,
    gfx::ColorCream, gfx::ColorRed, gfx::ColorText;

constexpr TextStyle kWarning{Typeface::Hud, 18, {255, 225, 220, 255}, 1.2};
constexpr TextStyle kStar{Typeface::Hud, 18, ColorAccent, 1};
constexpr double kRowH = 40;
constexpr std::size_t kAsked = 8;  // hops per render that Spansh is asked about
constexpr double kFixedRoom = 260;  // the star class and the leg's room on a row

// Light years from the previous position to the hop; 0 from a position not on record.
double leg(const ed::Vec3& from, const ed::Vec3& to) {
  return ed::IsOrigin(from) ? 0 : ed::Dist(from, to);
}

ed::Vec3 here(const ed::State& s) { return s.Sys ? s.Sys->Pos : ed::Vec3{}; }

std::string tabNote(const ed::State& s, const std::vector<ed::Hop>& hops) {
  if (hops.empty()) return {};
  double length = 0;
  ed::Vec3 from = here(s);
  for (const ed::Hop& hop : hops) {
    length += leg(from, hop.Pos);
    from = hop.Pos;
  }
  return base::FormatInt(static_cast<std::int64_t>(hops.size())) + " JUMPS · " +
         groupRounded(length) + " LY";
}

// "FUEL 28.0 / 32 T  ·  3 JUMPS" over the tank's gauge; returns the jumps, when known.
std::optional<std::int64_t> drawFuel(gfx::Canvas& c, const ed::State& s, gfx::Rect r, double t) {
  const FuelGauge fuel = fuelGauge(s);
  std::string text =
      "FUEL " + base::FormatFixed(fuel.Fuel, 1) + " / " + base::FormatFixed(s.FuelCap, 0) + " T";
  if (fuel.Jumps) text += "  ·  " + base::FormatInt(*fuel.Jumps) + " JUMPS";
  // Any real tank fits the width; corrupt figures are cut there.
  drawBounded(c, kVRLabel, text, r.X, t + 16, r.W);
  vrBar(c, fuel.Ink, r.X, t + 26, r.W, 16, fuel.Fraction);
  return fuel.Jumps;
}

// The warning when the fuel runs out before the next scoopable star, if it does.
std::optional<std::string> scoopWarning(const std::vector<ed::Hop>& hops, std::int64_t jumps) {
  for (std::size_t i = 0; i < hops.size(); ++i) {
    if (!ed::Scoopable(hops[i].StarClass)) continue;
    const auto out = static_cast<std::int64_t>(i) + 1;
    if (jumps < out) return "NEXT SCOOPABLE STAR IS " + base::FormatInt(out) + " JUMPS OUT";
    return std::nullopt;
  }
  if (jumps < static_cast<std::int64_t>(hops.size())) return "NO SCOOPABLE STARS ON ROUTE";
  return std::nullopt;
}

// The hop's star as its row names it, in its colour.
struct StarText {
  std::string Text;
  gfx::Color Ink;
};

StarText starOf(const std::string& cls) {
  if (cls.empty()) return {"?", ColorAccentDim};
  if (cls == "N") return {"NEUTRON", ColorBlue};
  if (cls.starts_with('D')) return {"DWARF", ColorBlue};
  if (ed::Scoopable(cls)) return {cls, ColorAccent};
  return {cls + " NO SCOOP", ColorRed};
}

void drawHop(gfx::Canvas& c, const ed::Hop& hop, bool first, double ly,
             const std::optional<SpanshTag>& tag, gfx::Rect r, double a) {
  const double b = a + 29;
  double room = 0;
  std::string shown;
  if (tag && !tag->Text.empty()) {
    // While the answer is awaited the row shows three dots, and keeps room for those only.
    shown = tag->Text == "CHECKING" ? "..." : tag->Text;
    room = std::min(measureText(c, kVRTag, shown) + 16, 0.55 * (r.W - kFixedRoom));
  }
  const double nw = drawFitted(c, kVRRowName.In(first ? ColorCream : ColorText), hop.Name, r.X, b,
                               r.W - kFixedRoom - room);
  if (room > 0) drawFitted(c, kVRTag.In(tag->Ink), shown, r.X + nw + 14, b - 3, room - 14);
  const StarText star = starOf(hop.StarClass);
  drawText(c, kStar.In(star.Ink), star.Text, r.X + r.W - 110, b - 2, gfx::Align::Right);
  // Legs fit easily; one between corrupt positions is kept off the content's left edge.
  drawBounded(c, kVRDistance, base::FormatFixed(ly, 1) + " LY", r.X + r.W, b, r.W,
             gfx::Align::Right);
}

}  // namespace

SpanshTag spanshTag(const spansh::Result* result, bool pending) {
  if (!result) return pending ? SpanshTag{"CHECKING", ColorAccentDim} : SpanshTag{};
  if (result->Err) return {};
  const spansh::System& sys = result->Sys;
  if (!sys.Known) return {"NOT ON RECORD", ColorCream};
  std::string text;
  if (sys.Complete()) {
    text = "CHARTED";
  } else if (sys.BodyCount > 0) {
    text = base::FormatInt(sys.Bodies) + "/" + base::FormatInt(sys.BodyCount) + " KNOWN";
  } else if (sys.Bodies > 0) {
    text = base::FormatInt(sys.Bodies) + " KNOWN";
  } else {
    text = "VISITED";
  }
  const auto add = [&](int n, std::string_view before, std::string_view after) {
    if (n > 0) text.append(" · ").append(before).append(base::FormatInt(n)).append(after);
  };
  add(sys.ELW, "", " ELW");
  add(sys.WW, "", " WW");
  add(sys.AW, "", " AW");
  add(sys.Terraform, "", " TF");
  add(sys.Bio, "BIO ", "");
  return {text, ColorAccentSoft};
}

void vrRoute(gfx::Canvas& c, const ed::State& s, gfx::Rect r, const VROptions& o) {
  const std::vector<ed::Hop> hops = ed::RemainingRoute(s);
  const double t = vrTab(c, "ROUTE", tabNote(s, hops), ColorAccent, r.X, r.Y, r.W);
  const std::optional<std::int64_t> jumps = drawFuel(c, s, r, t);
  double a = t + 56;
  if (hops.empty()) {
    drawText(c, kVRNothing, "No route plotted", r.X, a + 26);
    return;
  }
  if (jumps) {
    if (const auto warning = scoopWarning(hops, *jumps)) {
      c.Fill({r.X, a, r.W, 32}, gfx::lerpA(ColorRed, 0.3));
      drawText(c, kWarning, *warning, r.X + 12, a + 23);
      a += 42;
    }
  }
  RowCursor rows(a, r.Y + r.H);
  ed::Vec3 from = here(s);
  for (std::size_t i = 0; i < hops.size(); ++i) {
    const auto top = rows.Row(kRowH);
    if (!top) {
      drawMore(c, kVRMore, static_cast<std::int64_t>(hops.size() - i), r.X, rows.Y() + 18);
      break;
    }
    const ed::Hop& hop = hops[i];
    const double ly = leg(from, hop.Pos);
    from = hop.Pos;
    std::optional<SpanshTag> tag;
    if (o.Spansh && i < kAsked) {
      const LookupAnswer<spansh::Result> answer = o.Spansh(hop.Addr);
      tag = spanshTag(answer.result.get(), answer.pending);
    }
    drawHop(c, hop, i == 0, ly, tag, r, *top);
  }
}

}  // namespace ostrevane::ui
