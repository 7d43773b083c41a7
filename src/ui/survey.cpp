/*
 * Draws the survey panel: the tab first, whose bottom edge t places everything below it, then,
 * once there is a current system, a header gauge of bodies found, the scan values block 66 units
 * below the tab, and a ranked list of detour bodies under that. The detour list is rebuilt on each
 * draw from the system's bodies. The list is filtered and ordered by the same body tests that pick
 * each row's colour and marks. When there is no system yet, only a waiting message is drawn.
 */
#include "ui/survey.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/exploration.h"
#include "ed/numbers.h"
#include "ed/state.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::ColorAccent, gfx::ColorAccentDim, gfx::ColorAccentSoft, gfx::ColorBlue,
    gfx::ColorCream, gfx::ColorText;

constexpr TextStyle kHeaderLabel{Typeface::Hud, 17, ColorAccentSoft, 1.6};
constexpr TextStyle kBodyName{Typeface::CondBold, 28, ColorText, 0};
constexpr TextStyle kBodyClass{Typeface::Hud, 19, ColorAccentSoft, 0.4};
constexpr gfx::Color kRowBand{255, 113, 0, 12};
constexpr double kRowH = 42;

// How far the honk and the scans have got: the label over the gauge, the count beside it.
void drawHeader(gfx::Canvas& c, const ed::System& sys, gfx::Rect r, double t) {
  // Before the honk the header keeps its defaults: a cream prompt, a bare "N KNOWN" count and an
  // empty gauge.
  const std::int64_t known = sys.Known();
  std::string label = "HONK TO FIND BODIES";
  gfx::Color labelInk = ColorCream;
  std::string count = base::FormatInt(known) + " KNOWN";
  double fraction = 0;
  if (sys.Honked) {
    labelInk = ColorAccentSoft;
    // A zero BodyCount keeps the "KNOWN" count and avoids dividing by zero; 7 known of 12 gives "7
    // / 12" and a gauge 0.583 full.
    if (sys.BodyCount > 0) {
      count = base::FormatInt(known) + " / " + base::FormatInt(sys.BodyCount);
      fraction = static_cast<double>(known) / static_cast<double>(sys.BodyCount);
    }
    // Either the flag or a count that has caught up marks completion, and the gauge is then forced
    // full even when BodyCount is 0.
    const bool all = sys.AllFound || (sys.BodyCount > 0 && known >= sys.BodyCount);
    label = all ? "ALL BODIES FOUND" : "BODIES FOUND";
    if (all) fraction = 1;
  }
  drawText(c, kHeaderLabel.In(labelInk), label, r.X, t + 16);
  drawText(c, kVRFigure, count, r.X + r.W, t + 22, gfx::Align::Right);
  vrBar(c, ColorAccent, r.X, t + 32, r.W, 18, fraction);
}

// The scans' worth now and, when mapping adds to it, once the advised bodies are mapped.
void drawValues(gfx::Canvas& c, const ed::System& sys, gfx::Rect r, double v) {
  const ed::SystemValue value = sys.Value();
  drawText(c, kVRSection, "SCAN VALUE", r.X, v + 14);
  drawText(c, kVRTitle, ed::Credits(value.Now), r.X, v + 50);
  // The right-hand figure only appears when mapping would raise the worth above the current value.
  if (value.Now >= value.Mapped) return;
  const double right = r.X + r.W;
  drawText(c, kVRSection, "IF YOU MAP THE BEST", right, v + 14, gfx::Align::Right);
  drawText(c, kVRTitle.In(ColorCream), ed::Credits(value.Mapped), right, v + 50,
           gfx::Align::Right);
}

// 0 worth mapping, 1 biological signals, 2 not yet mapped, 3 mapped.
int rankOf(const ed::Body& b) {
  // The tests run in this order, so a body worth mapping ranks 0 even if it also has biology.
  if (b.WorthMapping()) return 0;
  if (b.Bio > 0) return 1;
  return b.Mapped ? 3 : 2;
}

// The bodies worth a detour, best first: worth mapping, with biology, or an undiscovered
// planet that maps for over 100,000.
std::vector<const ed::Body*> detours(const ed::System& sys) {
  std::vector<const ed::Body*> list;
  for (const auto& [id, body] : sys.Bodies) {
    const ed::Body& b = *body;
    // Bodies with an empty Class and nav beacon entries never become detours.
    if (b.Class.empty() || b.NavBeacon) continue;
    const bool unknownPlanet = !b.WasDiscovered && !b.Star && b.MapValue() > 100'000;
    if (b.WorthMapping() || b.Bio > 0 || unknownPlanet) list.push_back(&b);
  }
  // Rank decides first, then the higher map value; for example, two rank-0 bodies at 1.2M and 500k
  // list 1.2M first, and exact ties keep the Bodies map order.
  std::ranges::stable_sort(list, [](const ed::Body* a, const ed::Body* b) {
    const int ra = rankOf(*a), rb = rankOf(*b);
    if (ra != rb) return ra < rb;
    return a->MapValue() > b->MapValue();
  });
  return list;
}

// The class as the row shows it, with its first discovery, biology and footfall marks.
std::string classLine(const ed::State& s, const ed::Body& b) {
  std::string line = ed::ShortPlanetClass(b.Class);
  // Terraformable bodies show "TF " and the lowercased short class, except the Earthlike class.
  if (b.Terraformable && b.Class != "Earthlike body") line = "TF " + base::ToLower(line);
  if (b.FirstDiscovery()) line += "  1ST";
  if (b.Bio > 0) line += "  BIO " + base::FormatInt(b.Bio);
  if (ed::FootfallAvailable(s, b)) line += "  FOOT";
  return line;
}

void drawBody(gfx::Canvas& c, const ed::State& s, const ed::Body& b, gfx::Rect r, double y,
              bool band) {
  // The band reaches 8 units past the content on both sides.
  if (band) c.Fill({r.X - 8, y, r.W + 16, kRowH}, kRowBand);
  const bool worth = b.WorthMapping();
  const gfx::Color ink = worth ? ColorCream : ColorText;
  // A 5-unit cream stripe in the left margin marks a body worth mapping.
  if (worth) c.Fill({r.X - 8, y + 4, 5, 34}, ColorCream);
  const double base = y + 30;
  drawText(c, kBodyName.In(ink), b.Short, r.X + 6, base);
  drawText(c, kBodyClass, classLine(s, b), r.X + 120, base - 2);
  // The distance ends 170 units short of the right edge, leaving that column for MAPPED or the map
  // value.
  drawText(c, kVRDistance, groupRounded(b.DistLS) + " LS", r.X + r.W - 170, base,
           gfx::Align::Right);
  if (b.Mapped) {
    drawText(c, kBodyName.In(ColorBlue), "MAPPED", r.X + r.W, base, gfx::Align::Right);
  } else {
    drawText(c, kBodyName.In(ink), ed::Short(static_cast<double>(b.MapValue())), r.X + r.W,
             base, gfx::Align::Right);
  }
}

void drawDetours(gfx::Canvas& c, const ed::State& s, const ed::System& sys, gfx::Rect r,
                 double v) {
  const std::vector<const ed::Body*> list = detours(sys);
  if (list.empty()) {
    drawText(c, kVRMessage.In(ColorAccentDim),
             sys.Honked ? "Nothing here worth a detour" : "Honk, then check back", r.X, v + 100);
    return;
  }
  // A row may reach 4 units into the frame's bottom margin.
  RowCursor rows(v + 70, r.Y + r.H + 4);
  for (std::size_t j = 0; j < list.size(); ++j) {
    // The cursor gives no position once the next row would pass the bottom limit, and the list
    // stops there.
    const auto y = rows.Row(kRowH);
    if (!y) break;
    // The first, third and fifth rows are banded, and so on.
    drawBody(c, s, *list[j], r, *y, j % 2 == 0);
  }
}

}  // namespace

void vrSurvey(gfx::Canvas& c, const ed::State& s, std::string_view note, gfx::Rect r) {
  const double t = vrTab(c, "SURVEY", note, ColorAccent, r.X, r.Y, r.W);
  // Without a current system, the header, values and detours are all skipped.
  if (!s.Sys) {
    drawText(c, kVRNothing, "Waiting for your first jump", r.X, t + 30);
    return;
  }
  drawHeader(c, *s.Sys, r, t);
  const double v = t + 66;
  drawValues(c, *s.Sys, r, v);
  drawDetours(c, s, *s.Sys, r, v);
}

}  // namespace ostrevane::ui
