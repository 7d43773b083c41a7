/*
 * Draws the colonisation panel for the site ed::ActiveSite picks: a tab showing how old the site's
 * figures are, the progress figure and gauge, and, once the site's needs are known, a
 * tons-and-trips summary over one row per open need. sortedNeeds orders those rows, and RowCursor
 * stops placing them at the area's bottom before drawMore reports the rest. vrColonyReads mirrors
 * the thresholds of ageText2 so the panel redraws only when the age text can change; the two must
 * be changed together.
 */
#include "ui/colony.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/colony.h"
#include "ed/numbers.h"
#include "ed/state.h"
#include "ed/trade.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::Align;

constexpr double kRowH = 34;

constexpr TextStyle kProgress{Typeface::CondBold, 48, gfx::ColorCream, 0};
constexpr TextStyle kSiteName{Typeface::CondBold, 32, gfx::ColorText, 0};
constexpr TextStyle kNotKnown{Typeface::Hud, 19, gfx::ColorAccentDim, 0};
constexpr TextStyle kSummary{Typeface::Hud, 18, gfx::ColorAccentSoft, 1.2};

// ageText2 indexes this with day.month - 1, so it relies on a civil month of 1 to 12.
constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// "1,234 T LEFT  ·  2 TRIPS"; the trips only when the hold's size is known.
std::string summary(std::int64_t left, std::int64_t cap) {
  std::string text = ed::Group(left) + " T LEFT";
  // No trips part when tripsFor gives 0: nothing left to haul, or no cargo capacity above 0.
  if (const std::int64_t trips = tripsFor(left, cap); trips > 0)
    text += "  ·  " + base::FormatInt(trips) + " TRIPS";
  return text;
}

// One commodity still needed: the tons left, what the hold carries of it or what the
// docked station sells, and its name (blue once some is aboard).
void drawNeed(gfx::Canvas& c, const ed::State& s, const ed::ColonyNeed& n, double x, double r,
              double w) {
  const std::int64_t held = ed::InHold(s, n.Key);
  RightCluster right(c, x + w, 16);
  right.Add(kVRRowName.In(gfx::ColorCream), ed::Group(ed::Left(n)), r + 24);
  // What is aboard takes precedence: the station's stock shows only when none of the commodity is
  // in the hold.
  if (held > 0) {
    right.Add(kVRTag.In(gfx::ColorBlue), "HOLD " + ed::Group(held), r + 22);
  } else if (const std::optional<ed::MarketItem> sold = ed::SoldHere(s, n.Key)) {
    right.Add(kVRTag.In(gfx::ColorCream), "SOLD HERE " + ed::Short(double(sold->Stock)), r + 22);
  }
  drawFitted(c, kVRRowLabel.In(held >= 1 ? gfx::ColorBlue : gfx::ColorText), n.Label, x, r + 23,
             right.Room(x, 20));
}

}  // namespace

void vrColony(gfx::Canvas& c, const ed::State& s, base::Time now, gfx::Rect area) {
  const ed::Site* site = ed::ActiveSite(s);
  if (!site) {
    vrEmptyPanel(c, area, "COLONY", "", "No construction site yet",
                 "DOCK AT ONE AND ITS SHOPPING LIST SHOWS UP HERE");
    return;
  }
  const double x = area.X, w = area.W, bottom = area.Y + area.H;
  // The age shows only for a site whose needs are known; vrColonyReads sets no clock change
  // otherwise.
  double y = vrTab(c, "COLONY", site->Known ? ageText2(site->Snapshot, now) : "",
                   gfx::ColorAccent, x, area.Y, w);

  // The depot's figure is a fraction; one that is not a number or lies outside 0..1
  // comes from a damaged line and reads as its nearest end.
  const double progress = gfx::clampf(site->Progress, 0, 1);
  RightCluster right(c, x + w, 0);
  // A completed site reads DONE, whatever its progress fraction says.
  if (site->Complete) {
    right.Add(kProgress.In(gfx::ColorBlue), "DONE", y + 40);
  } else {
    right.Add(kProgress, percentText(100 * progress, 1), y + 40);
  }
  drawFitted(c, kSiteName, base::ToUpper(site->Name), x, y + 30, right.Room(x, 20));

  y += 52;
  vrBar(c, gfx::ColorAccent, x, y, w, 16, progress);
  // Without loaded needs there are no rows or summary, only the gauge and the hint.
  if (!site->Known) {
    drawText(c, kNotKnown, "Open the construction screen to load its needs", x, y + 50);
    return;
  }
  drawText(c, kSummary, summary(ed::Remaining(*site), s.CargoCap), x, y + 46);

  RowCursor rows(y + 62, bottom);
  // Every open need goes through rows.Row, including those that no longer fit, which is what
  // rows.LeftOut() then reports.
  for (const ed::ColonyNeed& n : sortedNeeds(*site).Open) {
    if (const auto r = rows.Row(kRowH)) drawNeed(c, s, n, x, *r, w);
  }
  drawMore(c, kVRMoreSmall, rows.LeftOut(), x, rows.Y() + 16);
}

SortedNeeds sortedNeeds(const ed::Site& site) {
  SortedNeeds out;
  // A need with less than one ton left counts as met, e.g. a Left of 0 goes to Met.
  for (const ed::ColonyNeed& n : site.Needs) (ed::Left(n) >= 1 ? out.Open : out.Met).push_back(n);
  // Stable sort, so needs with equal amounts left keep the site's order.
  std::ranges::stable_sort(out.Open, std::ranges::greater{}, [](const ed::ColonyNeed& n) {
    return ed::Left(n);
  });
  return out;
}

std::string ageText2(base::Time then, base::Time now) {
  const base::Duration d = now.Sub(then);
  // A negative age, a snapshot in the future, also falls here.
  if (d < std::chrono::seconds(120)) return "JUST NOW";
  if (d < std::chrono::hours(1))
    return base::FormatInt(std::chrono::duration_cast<std::chrono::minutes>(d).count()) +
           " MIN AGO";
  if (d < std::chrono::hours(48))
    return base::FormatInt(std::chrono::duration_cast<std::chrono::hours>(d).count()) + "H AGO";
  // Past two days the age becomes the snapshot's calendar date.
  const base::CivilTime day = base::ToCivil(then);
  return base::Sprintf("%02d %s %04d", day.day, kMonths[day.month - 1], day.year);
}

std::int64_t tripsFor(std::int64_t tons, std::int64_t cap) {
  if (tons <= 0 || cap <= 0) return 0;
  // Rounds up: 1,234 t in a 720 t hold is 1 + 1 = 2 trips; 1,440 t is exactly 2.
  return tons / cap + (tons % cap != 0 ? 1 : 0);
}

PanelReads vrColonyReads(const ed::State& s, base::Time now) {
  PanelReads reads{.Game = true};
  const ed::Site* site = ed::ActiveSite(s);
  if (!site || !site->Known) return reads;
  // Where ageText2 turns: "JUST NOW" for two minutes, whole minutes up to an hour, whole
  // hours up to two days, then the date, which stays.
  const base::Time then = site->Snapshot;
  const base::Duration age = now.Sub(then);
  if (age < std::chrono::seconds(120)) {
    // Two minutes after the snapshot the text turns from JUST NOW to minutes.
    reads.ClockChange = then.Add(std::chrono::seconds(120));
  } else if (age < std::chrono::hours(1)) {
    reads.ClockChange = NextTurn(now, then, std::chrono::minutes(1));
  } else if (age < std::chrono::hours(48)) {
    // From one to 48 hours the text counts whole hours, so the next change comes an hour-step
    // later.
    reads.ClockChange = NextTurn(now, then, std::chrono::hours(1));
  }
  // Past 48 hours the date never changes, so no clock change is set.
  return reads;
}

}  // namespace ostrevane::ui
