// The planner's layout and its picker: category chips, the search box, groups and
// blueprints or search results, and the blueprint rows with their grade buttons.

#include "ui/planner.h"

#include <algorithm>
#include <ranges>
#include <string>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/materials_data.h"
#include "gfx/canvas.h"
#include "gfx/palette.h"
#include "ui/control.h"
#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {

using namespace gfx;

namespace {

// Group rows are drawn 20 tall, so this pitch leaves a 2-unit gap between them.
constexpr double kGroupPitch = 22;
// Height of a blueprint or search-result row; engRow stripes h − 2 of it.
constexpr double kRowH = 40;
// The most results asked of EngSearch for one draw.
constexpr std::int64_t kSearchLimit = 300;
// Very faint fill behind even-numbered rows.
constexpr Color kStripe{255, 113, 0, 8};

constexpr TextStyle kQuery{Typeface::Hud, 12.5, ColorCream, 0.4};
constexpr TextStyle kCross{Typeface::Hud, 12, ColorAccent, 0};
constexpr TextStyle kPlaceholder{Typeface::Hud, 11, ColorAccentDim, 0.8};
constexpr TextStyle kGroupName{Typeface::Hud, 11.5, ColorAccentSoft, 0.6};
constexpr TextStyle kHint{Typeface::Hud, 12, ColorAccentDim, 0};
constexpr TextStyle kGrade{Typeface::Hud, 11, ColorAccent, 1};
constexpr TextStyle kRowTitle{Typeface::Hud, 12, ColorText, 0.2};
constexpr TextStyle kRowSub{Typeface::Hud, 9.5, ColorAccentDim, 0.4};

// How many rows of pitch units fit in h: at least 0, held at the 64-bit range.
std::int64_t rowsThatFit(double h, double pitch) {
  // Truncation drops a partial row: a height of 95 at pitch 22 gives 4 rows, and a negative height
  // gives 0.
  return std::max<std::int64_t>(0, base::TruncateToInt64(h / pitch));
}

// A list of count rows `pitch` apart in area: the area becomes its hit rectangle, the
// scroll position is pulled back into range, the rows that fit are drawn with
// drawRow(k, top) and the scroll mark runs down the area's right edge.
template <typename DrawRow>
void scrolledList(Canvas& c, Rect area, double pitch, std::int64_t count, std::int64_t& scroll,
                  Rect& hit, DrawRow&& drawRow) {
  // The whole area becomes the wheel target, even when fewer rows fill it, so EngView::Scroll
  // tests the area and not just the drawn rows.
  hit = area;
  const std::int64_t vis = rowsThatFit(area.H, pitch);
  // The clamped position is written back through the reference, so the view holds an in-range
  // scroll after each draw. For example, 10 rows with 4 visible turn scroll 9 into 6.
  scroll = clampScroll(scroll, count, vis);
  // Draws rows scroll through scroll + vis − 1 and stops early at count.
  for (std::int64_t k = scroll; k < count && k - scroll < vis; ++k)
    drawRow(k, area.Y + pitch * double(k - scroll));
  // The thumb runs in a 2-unit strip at the area's right edge.
  scrollMark(c, scroll, count, vis, area.X + area.W - 2, area.Y, 2, area.H);
}

// The search box and its text; adds the clear cross before the box itself.
void searchBox(Canvas& c, const EngView& view, Hits& hits, double x, double ys, double w) {
  const Rect box{x, ys, w, 24};
  // The clear cross is pushed before the box, so a click tested in push order finds the cross
  // first where the two overlap.
  if (!view.Query.empty()) hits.Eng.push_back({.R = {x + w - 26, ys, 26, 24}, .Act = kActClearSearch});
  hits.Eng.push_back({.R = box, .Act = kActSearchBox});
  if (view.Typing) {
    c.Fill(box, lerpA(ColorAccent, 0.1));
    c.Outline(box, ColorAccent);
  } else {
    c.Outline(box, lerpA(ColorAccent, 0.45));
  }
  if (!view.Query.empty()) {
    // While typing, a trailing underscore marks the caret. The text fits in w − 40 to leave room
    // for the cross.
    drawFitted(c, kQuery, view.Typing ? view.Query + "_" : view.Query, x + 8, ys + 17, w - 40);
    drawText(c, kCross, "X", x + w - 13, ys + 17, Align::Center);
  } else {
    drawFitted(c, kPlaceholder, "TYPE TO SEARCH: FSD RANGE, DIRTY, NIGHT VISION, ARSENIC...",
               x + 8, ys + 16, w - 16);
  }
}

void groupList(Canvas& c, EngView& view, Hits& hits, double x, double yl, double gw, double hl) {
  const std::vector<std::string> groups = ed::EngGroups(view.Cat);
  scrolledList(c, {x, yl, gw, hl}, kGroupPitch, std::int64_t(groups.size()), view.GroupScroll,
               hits.EngGroups, [&](std::int64_t k, double ry) {
                 const std::string& group = groups[std::size_t(k)];
                 // The picked group gets a tinted fill and a 3-unit accent bar at its left.
                 const bool picked = group == view.Group;
                 if (picked) {
                   c.Fill({x, ry, gw, 20}, lerpA(ColorAccent, 0.22));
                   c.Fill({x, ry, 3, 20}, ColorAccent);
                 }
                 drawFitted(c, kGroupName.In(picked ? ColorText : ColorAccentSoft),
                            base::ToUpper(group), x + 8, ry + 15, gw - 12);
                 // Each drawn group adds its own hit carrying the group's name; rows scrolled out
                 // of view add none.
                 hits.Eng.push_back({.R = {x, ry, gw, 20}, .Act = kActGroup, .Group = group});
               });
}

void blueprintList(Canvas& c, EngView& view, Hits& hits, double bx, double yl, double bw,
                   double hl) {
  // Until a group is picked, only the hint is drawn.
  if (view.Group.empty()) {
    drawText(c, kHint, "Pick a module or item on the left", bx, yl + 16);
    return;
  }
  const std::vector<ed::BlueprintRow> rows = ed::EngBlueprints(view.Cat, view.Group);
  scrolledList(c, {bx, yl, bw, hl}, kRowH, std::int64_t(rows.size()), view.BPScroll, hits.EngBPs,
               [&](std::int64_t k, double top) {
                 // The empty subtitle makes engRow show the row's effects instead.
                 engRow(c, view, view.Cat, "", k, bx, top, bw, kRowH, rows[std::size_t(k)], hits);
               });
}

// A search hit's subtitle: "SHIP  ·  FRAME SHIFT DRIVE  ·  USES ARSENIC".
std::string resultSubtitle(const ed::SearchRow& r) {
  // Cat is used as it stands and Group is upper-cased.
  std::string out = r.Cat + "  ·  " + base::ToUpper(r.Group);
  if (!r.Uses.empty()) out += "  ·  USES " + base::ToUpper(r.Uses);
  return out;
}

}  // namespace

std::int64_t clampScroll(std::int64_t pos, std::int64_t count, std::int64_t vis) {
  // For example, pos 8 with count 10 and vis 4 gives 6. When count < vis the min is negative and
  // the max lifts it to 0.
  return std::max<std::int64_t>(0, std::min(pos, count - vis));
}

void scrollMark(Canvas& c, std::int64_t first, std::int64_t count, std::int64_t vis, double x,
                double y, double w, double h) {
  // No thumb when every row fits.
  if (vis >= count) return;
  // The thumb's top and height are proportional: first 6, count 10, vis 4 and h 200 put it 120
  // down and make it 80 tall.
  c.Fill({x, y + h * double(first) / double(count), w, h * double(vis) / double(count)},
         lerpA(ColorAccent, 0.6));
}

void engineeringScreen(Canvas& c, const ed::State& s, ControlView& view, Hits& hits,
                       double top) {
  if (!view.Eng) return;
  EngView& eng = *view.Eng;
  const double W = view.W;
  // Leaves an 18-unit margin below the planner.
  const double h = view.H - top - 18;
  if (W >= 960) {
    // The left side gets 46% of the width after three 18-unit margins. With W 1000, lw =
    // round(0.46 × 946) = 435, and the pinned side starts at 471 and is 511 wide.
    const double lw = base::RoundHalfAwayFromZero(0.46 * (W - 54));
    engPicker(c, eng, hits, 18, top, lw, h);
    engPinned(c, s, eng, hits, 36 + lw, top, W - 54 - lw, h);
  } else {
    // When narrower, the picker takes the top half and the pinned side takes the rest after an
    // 18-unit gap.
    const double ph = base::RoundHalfAwayFromZero(0.5 * h);
    engPicker(c, eng, hits, 18, top, W - 36, ph);
    engPinned(c, s, eng, hits, 18, top + ph + 18, W - 36, h - ph - 18);
  }
}

void engPicker(Canvas& c, EngView& view, Hits& hits, double x, double y, double w, double h) {
  const double yt = tab(c, "BLUEPRINTS", "CLICK A GRADE TO PIN IT", ColorAccent, x, y, w);
  double cx = x;
  for (const std::string_view cat : ed::EngCategories) {
    // The current category's chip is filled only while no search is active; during a search every
    // chip is outlined.
    const bool filled = cat == view.Cat && view.Query.empty();
    const double cw =
        chip(c, cat, ColorAccent, filled ? ChipStyle::Filled : ChipStyle::Outlined, cx, yt);
    // The hit is slightly larger than the chip: 2 units on each side, 3 above, and 24 tall.
    hits.Eng.push_back({.R = {cx - 2, yt - 3, cw + 4, 24}, .Act = kActCategory, .Cat = std::string(cat)});
    cx += cw + 8;
  }
  const double ys = yt + 26;
  searchBox(c, view, hits, x, ys, w);
  const double yl = ys + 32, hl = y + h - yl;
  // A non-empty query replaces the groups and blueprints with the search results.
  if (!view.Query.empty()) {
    engResults(c, view, hits, x, yl, w, hl);
    return;
  }
  // Groups take 36% of the width, with a 14-unit gap before the blueprint list.
  const double gw = base::RoundHalfAwayFromZero(0.36 * w);
  groupList(c, view, hits, x, yl, gw, hl);
  blueprintList(c, view, hits, x + gw + 14, yl, w - gw - 14, hl);
}

void engResults(Canvas& c, EngView& view, Hits& hits, double x, double y, double w, double h) {
  const std::vector<ed::SearchRow> rows = ed::EngSearch(view.Query, kSearchLimit);
  if (rows.empty()) {
    // The query is shown in quotes, so an empty result says what was searched.
    drawText(c, kHint, base::Sprintf("Nothing matches \"%s\"", view.Query), x, y + 16);
    return;
  }
  // Results share BPScroll and the EngBPs wheel area with the blueprint list. This is why typing
  // or clearing a query resets BPScroll.
  scrolledList(c, {x, y, w, h}, kRowH, std::int64_t(rows.size()), view.BPScroll, hits.EngBPs,
               [&](std::int64_t k, double top) {
                 const ed::SearchRow& r = rows[std::size_t(k)];
                 // Repackages the search hit as a BlueprintRow, so engRow draws results and
                 // blueprints alike.
                 const ed::BlueprintRow row{r.Type, r.Name, r.Grades, r.Effects};
                 engRow(c, view, r.Cat, resultSubtitle(r), k, x, top, w, kRowH, row, hits);
               });
}

void engRow(Canvas& c, const EngView& view, std::string_view category, std::string_view subtitle,
            std::int64_t k, double x, double y, double w, double h, const ed::BlueprintRow& row,
            Hits& hits) {
  if (k % 2 == 0) c.Fill({x, y, w, h - 2}, kStripe);
  const std::vector<std::int64_t> pin{0};  // a row without grades: one PIN button for grade 0
  const std::vector<std::int64_t>& grades = row.Grades.empty() ? pin : row.Grades;
  double gx = x + w - 4;
  // Buttons are laid out leftwards from the right edge. Reversing the order puts the lowest grade
  // leftmost, so grades 1..5 end with 5 at the right.
  for (const std::int64_t grade : std::views::reverse(grades)) {
    const std::string label = row.Grades.empty() ? "PIN" : base::FormatInt(grade);
    // A digit button is a fixed 22 wide; the PIN button is its measured text plus 14.
    const double bw = row.Grades.empty() ? measureText(c, kGrade, "PIN") + 14 : 22;
    gx -= bw;
    const Rect button{gx, y + 5, bw, 20};
    // A gradeless row tests and toggles grade 0.
    const bool pinned = ed::Pinned(view.Pins, row.Type, row.Name, grade);
    if (pinned) {
      c.Fill(button, ColorBlue);
    } else {
      c.Outline(button, lerpA(ColorAccent, 0.7));
    }
    drawText(c, kGrade.In(pinned ? ColorInk : ColorAccent), label, gx + bw / 2, y + 19,
             Align::Center);
    hits.Eng.push_back(
        {.R = button, .Act = kActGrade, .Type = row.Type, .Name = row.Name, .Grade = grade});
    // Leaves a 4-unit gap between buttons. gx ends left of the leftmost button, which bounds the
    // title's width.
    gx -= 4;
  }
  // A SHIP row without grades is titled as experimental.
  const std::string title = row.Grades.empty() && category == "SHIP"
                                ? base::Sprintf("EXPERIMENTAL: %s", base::ToUpper(row.Name))
                                : row.Name;
  drawFitted(c, kRowTitle, title, x + 6, y + 17, gx - x - 12);
  // The subtitle uses the full width because it sits below the buttons: they span y + 5 to y + 25,
  // and its baseline is at y + 32.
  drawFitted(c, kRowSub, subtitle.empty() ? base::ToUpper(row.Effects) : std::string(subtitle),
             x + 6, y + 32, w - 12);
}

}  // namespace ostrevane::ui
