// The planner's pinned side: each pin with its rolls, remove cross and engineer line, then
// the shopping list of everything the pins need against what the commander holds.

#include <algorithm>
#include <string>

#include "base/format.h"
#include "ed/locker.h"
#include "ed/materials.h"
#include "ed/shopping.h"
#include "gfx/canvas.h"
#include "gfx/palette.h"
#include "ui/panel_format.h"
#include "ui/pin_text.h"
#include "ui/planner.h"
#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {

using namespace gfx;

namespace {

// Vertical space given to each pin row.
constexpr double kPinPitch = 40;
// Vertical space given to each shopping-list row.
constexpr double kNeedPitch = 30;
// Width of the + and − buttons.
constexpr double kButtonW = 22;

constexpr TextStyle kClearAll{Typeface::Hud, 11, ColorAccent, 1.4};
constexpr TextStyle kEmpty{Typeface::Hud, 13, ColorAccentDim, 0};
constexpr TextStyle kEmptyHint{Typeface::Hud, 11, ColorAccentDim, 1.2};
constexpr TextStyle kMore{Typeface::Hud, 10.5, ColorAccentDim, 1};
constexpr TextStyle kSign{Typeface::CondSemiBold, 15, ColorAccent, 0};
constexpr TextStyle kRolls{Typeface::CondSemiBold, 15, ColorText, 0};
constexpr TextStyle kCross{Typeface::Hud, 11, ColorAccentDim, 0};
constexpr TextStyle kPinLabel{Typeface::Hud, 12.5, ColorText, 0.2};
constexpr TextStyle kEngineers{Typeface::Hud, 9.5, ColorAccentDim, 0.6};
constexpr TextStyle kWarning{Typeface::Hud, 9.5, ColorRed, 0.6};
constexpr TextStyle kCount{Typeface::CondSemiBold, 15, ColorCream, 0};
constexpr TextStyle kTag{Typeface::Hud, 9, ColorAccentDim, 1};
constexpr TextStyle kNeedName{Typeface::Hud, 12, ColorText, 0};
constexpr TextStyle kNeedMore{Typeface::Hud, 9, ColorAccentDim, 0.5};

// A pin's "+" or "-": an outlined 22 × 20 button with its sign.
void rollButton(Canvas& c, Hits& hits, std::string_view sign, int act, std::int64_t index,
                double bx, double yp) {
  // The button sits 2 units below the row top, matching the remove cross.
  const Rect r{bx, yp + 2, kButtonW, 20};
  c.Outline(r, lerpA(ColorAccent, 0.7));
  drawText(c, kSign, sign, bx + 11, yp + 17, Align::Center);
  hits.Eng.push_back({.R = r, .Act = act, .Index = index});
}

void drawPin(Canvas& c, const ed::State& s, const ed::Pin& pin, std::int64_t i, Hits& hits,
             double x, double yp, double w) {
  // Laid out right to left: + at the right edge, then the roll count centred in its measured width
  // plus 10, then − to its left. The label fits up to the − button.
  const double plus = x + w - kButtonW;
  rollButton(c, hits, "+", kActMoreRolls, i, plus, yp);
  // For example, 3 rolls show as x3.
  const std::string rolls = base::Sprintf("x%d", pin.Rolls);
  const double rw = measureText(c, kRolls, rolls) + 10;
  drawText(c, kRolls, rolls, plus - rw / 2, yp + 16, Align::Center);
  const double minus = plus - rw - kButtonW;
  rollButton(c, hits, "-", kActFewerRolls, i, minus, yp);

  // The remove cross sits at the row's left edge.
  const Rect cross{x, yp + 2, 20, 20};
  hits.Eng.push_back({.R = cross, .Act = kActRemovePin, .Index = i});
  c.Outline(cross, lerpA(ColorAccentDim, 0.8));
  drawText(c, kCross, "X", x + 10, yp + 17, Align::Center);

  drawFitted(c, kPinLabel, pin.Label(), x + 28, yp + 16, minus - x - 36);
  // The engineer line is drawn in its own colour under the label and may use the full width.
  const InkedText line = pinEngineerLine(s, pin);
  drawFitted(c, kEngineers.In(line.Ink), line.Text, x + 28, yp + 32, w - 32);
}

void drawNeed(Canvas& c, const ed::Need& need, double x, double yl, double w) {
  // A need is done when Have reaches Need; its count then turns blue and its name dims.
  const bool done = need.Have >= need.Need;
  const std::string count = base::Sprintf("%d / %d", need.Have, need.Need);
  const double v = drawText(c, kCount.In(done ? ColorBlue : ColorCream), count, x + w, yl + 14,
                            Align::Right);
  // Each right-aligned piece returns its width, and the name fits into what remains: w minus the
  // count, the tag and 30 units.
  const double d = drawText(c, kTag, gradeTag(need), x + w - v - 10, yl + 13, Align::Right);
  drawFitted(c, kNeedName.In(done ? ColorAccentDim : ColorText), need.Name, x, yl + 14,
             w - v - d - 30);
  // Only unfinished needs get the shortfall line: Have 2 and Need 5 give "NEED 3 MORE" with the
  // first two origins.
  if (!done) {
    drawFitted(c, kNeedMore,
               base::Sprintf("NEED %d MORE  ·  %s", need.Need - need.Have,
                             shortOrigin(need.Origins)),
               x, yl + 26, w);
  }
}

void shoppingList(Canvas& c, const ed::State& s, const EngView& view, double x, double yp,
                  double bottom, double w) {
  const std::vector<ed::Need> needs = ed::Needs(s, view.Pins);
  // The tab note counts the needs whose Short() is positive.
  const auto missing = std::ranges::count_if(needs, [](const ed::Need& n) { return n.Short() > 0; });
  const std::string note =
      missing == 0 ? std::string("ALL IN HAND") : base::Sprintf("%d STILL TO FIND", missing);
  double yl = tab(c, "SHOPPING LIST", note, ColorAccent, x, yp + 8, w);
  // While material or locker counts are unknown, a red warning is drawn and the list moves down
  // 16.
  if (!ed::MaterialsKnown(s) || !ed::LockerKnown(s)) {
    drawText(c, kWarning,
             "COUNTS FILL IN WHEN THE GAME LISTS YOUR MATERIALS AND SHIP LOCKER (AT LOGIN)", x,
             yl + 6);
    yl += 16;
  }
  for (std::size_t i = 0; i < needs.size(); ++i) {
    // A need that would cross bottom ends the list with a count of the rest: 7 needs with room for
    // 4 pass 3 to plusMore.
    if (yl + kNeedPitch > bottom) {
      drawText(c, kMore, plusMore(std::int64_t(needs.size() - i)), x, yl + 10);
      return;
    }
    drawNeed(c, needs[i], x, yl, w);
    yl += kNeedPitch;
  }
}

}  // namespace

void engPinned(Canvas& c, const ed::State& s, const EngView& view, Hits& hits, double x,
               double y, double w, double h) {
  const bool any = !view.Pins.empty();
  // The CLEAR ALL note appears only when there are pins.
  double yp = tab(c, "PINNED", any ? "CLEAR ALL" : "", ColorAccent, x, y, w);
  if (!any) {
    drawText(c, kEmpty, "Nothing pinned. Pick a blueprint on the left and click a grade.", x,
             yp + 16);
    drawText(c, kEmptyHint, "PINS SHOW ON THE VR ENGINEERING PANEL TOO", x, yp + 38);
    return;
  }
  const double m = measureText(c, kClearAll, "CLEAR ALL");
  // The CLEAR ALL hit is sized from the note's measured width, with 6 units on each side.
  hits.Eng.push_back({.R = {x + w - m - 6, y - 4, m + 12, 26}, .Act = kActClearAll});

  // Pins get about 42% of the height, with at least two rows: h 500 gives trunc(210 / 40) = 5
  // pins, and h 100 gives 2.
  const std::int64_t shown = std::max<std::int64_t>(2, base::TruncateToInt64(0.42 * h / kPinPitch));
  const auto count = std::int64_t(view.Pins.size());
  for (std::int64_t i = 0; i < count; ++i) {
    // Pins past the shown ones collapse into one "+ N MORE PINNED" line, and those pins get no
    // buttons.
    if (i >= shown) {
      drawText(c, kMore, base::Sprintf("+ %d MORE PINNED", count - i), x, yp + 10);
      yp += 20;
      break;
    }
    drawPin(c, s, view.Pins[std::size_t(i)], i, hits, x, yp, w);
    yp += kPinPitch;
  }
  // The shopping list starts under the last pin or the MORE line and stops at y + h.
  shoppingList(c, s, view, x, yp, y + h, w);
}

}  // namespace ostrevane::ui
