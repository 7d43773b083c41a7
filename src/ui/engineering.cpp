/*
 * Draws the engineering panel. vrEngineering works out the pins' needs once and heads the panel
 * with a tab whose note counts the needs still short. It then lists the first pins through
 * drawPins, sorts the needs with shoppingBefore and lays them out through a RowCursor down to the
 * content's bottom, ending with a count of what was left out. Without pins it draws only the empty
 * panel, and vrEngineeringReads then reports that only the pins are read.
 */
#include "ui/engineering.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "ed/locker.h"
#include "ed/materials.h"
#include "ed/pins.h"
#include "ed/shopping.h"
#include "ed/state.h"
#include "ui/panel_kit.h"
#include "ui/pin_text.h"

namespace ostrevane::ui {
namespace {

using gfx::Align;

// Pins after the third are not drawn; one "+ N MORE PINNED" line stands for all of them.
constexpr std::size_t kShownPins = 3;
// A pin takes two lines (label, engineer). A missing need takes a second line for where it is
// found; a held one takes one line.
constexpr double kPinH = 62, kMissingH = 52, kHeldH = 34;

constexpr TextStyle kPinLabel{Typeface::CondBold, 25, gfx::ColorCream, 0};
constexpr TextStyle kPinEngineer{Typeface::Hud, 15, gfx::ColorAccentDim, 0.6};
constexpr TextStyle kCountsHint{Typeface::Hud, 15, gfx::ColorRed, 1};
constexpr TextStyle kCount{Typeface::CondSemiBold, 26, gfx::ColorCream, 0};
constexpr TextStyle kGrade{Typeface::Hud, 14, gfx::ColorAccentDim, 1};
constexpr TextStyle kNeedName{Typeface::CondBold, 24, gfx::ColorText, 0};
constexpr TextStyle kWhere{Typeface::Hud, 14, gfx::ColorAccentDim, 0.6};

std::string tabNote(const std::vector<ed::Need>& needs) {
  // Counts the needs with a shortfall: if two of five are short, the note reads "2 TO FIND".
  const auto missing = std::ranges::count_if(needs, [](const ed::Need& n) { return n.Short() > 0; });
  return missing == 0 ? "ALL IN HAND" : base::FormatInt(std::int64_t(missing)) + " TO FIND";
}

// The first pins with the engineer who can make each, then a count of the rest; returns
// the top of what follows.
double drawPins(gfx::Canvas& c, const ed::State& s, std::span<const ed::Pin> pins, double x,
                double y, double w) {
  for (std::size_t i = 0; i < pins.size(); ++i) {
    // Reached only with four or more pins. With five, at i == 3 the line reads "+ 2 MORE PINNED"
    // and the list ends, taking 28 instead of a pin's 62.
    if (i == kShownPins) {
      drawText(c, kVRMore,
               "+ " + base::FormatInt(std::int64_t(pins.size() - i)) + " MORE PINNED", x, y + 18);
      return y + 28;
    }
    const ed::Pin& pin = pins[i];
    std::string label = pin.Label();
    // A single roll shows no multiplier; from two rolls up the label gains e.g. "  x3".
    if (pin.Rolls >= 2) label += "  x" + base::FormatInt(pin.Rolls);
    drawFitted(c, kPinLabel, label, x, y + 26, w);
    const InkedText engineer = pinEngineerLine(s, pin);
    // The engineer line's own ink replaces the style's colour.
    drawFitted(c, kPinEngineer.In(engineer.Ink), engineer.Text, x, y + 50, w);
    y += kPinH;
  }
  return y;
}

// One line of the shopping list: held against needed, its grade tag and name, and for a
// missing one how many more and where they are found.
void drawNeed(gfx::Canvas& c, const ed::Need& n, double x, double y, double w) {
  const bool missing = n.Short() > 0;
  // The count and grade tag are placed from the right edge, and the name is fitted into the room
  // they leave (right.Room).
  RightCluster right(c, x + w, 14);
  // A need short of its count shows in cream, a fully held one in blue.
  right.Add(kCount.In(missing ? gfx::ColorCream : gfx::ColorBlue),
            base::FormatInt(n.Have) + " / " + base::FormatInt(n.Need), y + 26);
  right.Add(kGrade, gradeTag(n), y + 24);
  drawFitted(c, kNeedName.In(missing ? gfx::ColorText : gfx::ColorAccentDim), n.Name, x, y + 26,
             right.Room(x, 24));
  if (missing)
    drawFitted(c, kWhere,
               "NEED " + base::FormatInt(n.Short()) + " MORE  ·  " + shortOrigin(n.Origins), x,
               y + 46, w);
}

}  // namespace

PanelReads vrEngineeringReads(std::span<const ed::Pin> pins) {
  // With no pins the panel only draws its empty message, so it reads nothing but the pins.
  if (pins.empty()) return {.Pins = true};
  return {.Game = true, .Inventory = true, .Pins = true};
}

void vrEngineering(gfx::Canvas& c, const ed::State& s, std::span<const ed::Pin> pins,
                   gfx::Rect area) {
  if (pins.empty()) {
    vrEmptyPanel(c, area, "ENGINEERING", "", "Nothing pinned",
                 "PIN BLUEPRINTS ON THE DESKTOP APP'S ENGINEERING TAB");
    return;
  }
  const double x = area.X, w = area.W, bottom = area.Y + area.H;
  std::vector<ed::Need> needs = ed::Needs(s, pins);
  // needs stays unsorted here for the tab note and is sorted only for the list below.
  double y = vrTab(c, "ENGINEERING", tabNote(needs), gfx::ColorAccent, x, area.Y, w);
  y = drawPins(c, s, pins, x, y, w) + 6;
  // If either materials or locker counts are still unknown, a hint line pushes the list down 28.
  if (!ed::MaterialsKnown(s) || !ed::LockerKnown(s)) {
    drawText(c, kCountsHint, "COUNTS FILL IN AT YOUR NEXT LOGIN", x, y + 16);
    y += 28;
  }

  // A stable sort, so needs that shoppingBefore ranks equal keep the order ed::Needs gave them.
  std::ranges::stable_sort(needs, shoppingBefore);
  RowCursor rows(y, bottom);
  for (const ed::Need& n : needs) {
    // A need is drawn only when the cursor gives it a top; rows.LeftOut() then goes to drawMore.
    if (const auto top = rows.Row(n.Short() > 0 ? kMissingH : kHeldH)) drawNeed(c, n, x, *top, w);
  }
  drawMore(c, kVRMore, rows.LeftOut(), x, rows.Y() + 18);
}

bool shoppingBefore(const ed::Need& a, const ed::Need& b) {
  const std::int64_t sa = a.Short(), sb = b.Short();
  // A short need always precedes a held one. Between two short ones, short by 5 precedes short by
  // 2. Equal shortfalls compare equal, so the stable sort keeps them in place.
  if ((sa > 0) != (sb > 0)) return sa > 0;
  return sa > sb;
}

}  // namespace ostrevane::ui
