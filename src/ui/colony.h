#pragma once
// The colonisation panel (kind 9): the construction site dealt with last, its progress,
// the tons and trips still to haul and what it still needs, largest first.

#include <string>
#include <vector>

#include "base/time.h"
#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ed {
struct ColonyNeed;
struct Site;
}  // namespace ostrevane::ed

namespace ostrevane::ui {

// The age of the site's figures grows in whole minutes, then hours, until it becomes a date:
// the clock turns the picture only while the age of a known site shows.
PanelReads vrColonyReads(const ed::State& s, base::Time now);

// Draws the panel into the frame's content rectangle as of now. Caller holds State's mutex.
void vrColony(gfx::Canvas& c, const ed::State& s, base::Time now, gfx::Rect area);

// The site's needs: those with a ton or more left, most left first (equal amounts in the
// site's order), then the others in the site's order.
struct SortedNeeds {
  std::vector<ed::ColonyNeed> Open;
  std::vector<ed::ColonyNeed> Met;
};
SortedNeeds sortedNeeds(const ed::Site& site);

// How long ago then was: "JUST NOW" under two minutes (or in the future), "12 MIN AGO",
// "5H AGO" under two days, else the date "07 MAR 2025" (UTC).
std::string ageText2(base::Time then, base::Time now);

// The trips a hold of cap tons makes of tons, rounded up; 0 when either is not above 0.
std::int64_t tripsFor(std::int64_t tons, std::int64_t cap);

}  // namespace ostrevane::ui
