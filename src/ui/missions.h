#pragma once
// The missions panel (kind 7): massacre stacks first, a header per target with one row per
// mission in the order kills serve them, then a card for every other mission.

#include <string>

#include "base/time.h"
#include "ed/forward.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "ui/panel_reads.h"

namespace ostrevane::ed {
struct Mission;
}

namespace ostrevane::ui {

// The time left of each mission not done counts down in whole minutes under a day (where it
// also turns red and then expires), else in whole hours, from the mission's own expiry.
PanelReads vrMissionsReads(const ed::State& s, base::Time now);

// Draws the panel into the frame's content rectangle as of now. Caller holds State's mutex.
void vrMissions(gfx::Canvas& c, const ed::State& s, base::Time now, gfx::Rect area);

// A card's status line: the text, its colour and the progress 0..1 for a bar, or -1 for
// none. Caller holds State's mutex.
struct MissionLine {
  std::string Text;
  gfx::Color Ink;
  double Fraction = -1;
};
MissionLine missionLine(const ed::State& s, const ed::Mission& m);

// Where the mission points: "TO STATION  ·  SYSTEM", either alone, or empty.
std::string missionWhere(const ed::Mission& m);

// The time left until expiry: "3H 05M", "1D 2H", "EXPIRED" once passed; empty when the
// mission has no expiry.
std::string untilText(base::Time expiry, base::Time now);

}  // namespace ostrevane::ui
