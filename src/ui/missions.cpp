/*
 * Draws the missions panel and the texts its cards share. vrMissions sums the missions into the
 * tab note, then lays out massacre stacks, each a header and its rows, and after them one card for
 * each other mission. A single RowCursor places every block, passes over those that do not fit and
 * counts them at the bottom. missionLine, missionWhere and untilText build a card's status text,
 * and vrMissionsReads finds the next moment one of those countdowns can turn, so that the panel is
 * drawn again then.
 */
#include "ui/missions.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/missions.h"
#include "ed/numbers.h"
#include "ed/state.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::Align;
using gfx::Color;

// Heights in panel units of a stack header, a stack row and a card; each block asks the cursor for
// exactly one of these.
constexpr double kHeaderH = 40, kRowH = 42, kCardH = 58;
constexpr double kStackGap = 8;
constexpr double kBottomClear = 20;  // rows keep this far off the bottom, above the count
constexpr double kIndent = 16;       // a stack's rows under its header
constexpr auto kSoon = std::chrono::hours(2);  // expiries closer than this are red

constexpr TextStyle kHeader{Typeface::Hud, 17, gfx::ColorText, 1.2};
constexpr TextStyle kRowNote{Typeface::Hud, 14, gfx::ColorAccentDim, 1};
constexpr TextStyle kWing{Typeface::Hud, 13, gfx::ColorBlue, 1};
constexpr TextStyle kCardTitle{Typeface::CondBold, 24, gfx::ColorText, 0};
constexpr TextStyle kCardLine{Typeface::Hud, 16, gfx::ColorAccentSoft, 1};

// A deadline already passed also counts as soon, since its difference from now is negative.
bool expiresSoon(base::Time expiry, base::Time now) { return expiry.Sub(now) < kSoon; }

// The "3/10" of a stack row: kills made of kills needed.
std::string ofText(std::int64_t done, std::int64_t of) {
  return base::FormatInt(done) + "/" + base::FormatInt(of);
}

// The tab's note: "2 READY · 5 · 12.35M".
std::string tabNote(const std::vector<const ed::Mission*>& missions) {
  double total = 0;  // summed as a double: rewards from a corrupt journal cannot overflow it
  std::int64_t ready = 0;
  for (const ed::Mission* m : missions) {
    total += double(m->Reward);
    if (m->Done) ++ready;
  }
  std::string note =
      base::FormatInt(std::int64_t(missions.size())) + " · " + ed::Short(total);
  // The READY part is put in front only when at least one mission is done; with none the note
  // starts with the count.
  if (ready >= 1) note = base::FormatInt(ready) + " READY · " + note;
  return note;
}

// A stack's header: the kills still to make against its target, with a track of the kills
// made against the largest share.
void drawStackHeader(gfx::Canvas& c, const ed::Stack& st, double x, double y, double w) {
  std::string state;
  Color ink;
  // Tried in order: nothing remaining, then Thargoid stacks, which count missions done rather than
  // kills, else the kills left.
  if (st.Remaining == 0) {
    state = "ALL READY", ink = gfx::ColorBlue;
  } else if (st.Thargoid) {
    state = base::FormatInt(st.Done) + " OF " + base::FormatInt(st.Missions) + " DONE";
    ink = gfx::ColorAccentSoft;
  } else {
    state = base::FormatInt(st.Remaining) + " KILLS LEFT", ink = gfx::ColorCream;
  }
  RightCluster right(c, x + w, 0);
  right.Add(kHeader.In(ink), state, y + 20);
  drawFitted(c, kHeader, "KILL " + base::ToUpper(st.Target), x, y + 20, right.Room(x, 16));
  // Need 20 with 5 remaining fills three quarters of the track; Thargoid stacks and a Need of 0
  // get no track, which also keeps the division away from zero.
  if (st.Need > 0 && !st.Thargoid)
    vrTrack(c, {x, y + 28, w, 3}, ink, 0.2,
            (double(st.Need) - double(st.Remaining)) / double(st.Need));
}

// One mission of a stack: its kills (or DONE), a note on its state in the queue, the
// giver, and a bar of its kills.
void drawStackRow(gfx::Canvas& c, const ed::MassacreRow& row, base::Time now, double x,
                  double y, double w) {
  const ed::Mission& m = *row.M;
  // A row whose Queued is below 1 is treated as next: only such rows show the countdown and draw
  // the giver brighter.
  const bool next = row.Queued < 1;
  std::string figure = ofText(m.Kills, m.Need), note;
  Color figureInk = gfx::ColorCream, noteInk = gfx::ColorAccentDim;
  // Done is checked first, so a finished Thargoid mission still shows DONE; the final branch
  // covers kills complete while the mission is not yet marked done.
  if (m.Done) {
    figure = "DONE", figureInk = noteInk = gfx::ColorBlue;
    note = m.Assisted > 0 ? std::string("+").append(base::FormatInt(m.Assisted)) + " FROM WING"
                          : "HAND IN";
  } else if (m.Thargoid) {
    figure = std::string("?/").append(base::FormatInt(m.Need)), figureInk = gfx::ColorAccentSoft;
  } else if (m.Kills < m.Need && next) {
    figureInk = gfx::ColorText;
    note = untilText(m.Expiry, now);
    if (expiresSoon(m.Expiry, now)) noteInk = gfx::ColorRed;
  } else if (m.Kills < m.Need) {
    figureInk = gfx::ColorAccentDim, note = "QUEUED";
  } else {
    note = "WAITING FOR GAME";
  }

  RightCluster right(c, x + w, 16);
  right.Add(kVRRowName.In(figureInk), figure, y + 24);
  right.Add(kRowNote.In(noteInk), note, y + 22);

  const double x0 = x + kIndent;
  double giverX = x0;
  // A WING tag moves the giver right by the tag's width plus 10.
  if (m.Wing) giverX += drawText(c, kWing, "WING", x0, y + 22) + 10;
  // The giver is shortened to the room that the figure and note on the right leave from giverX.
  drawFitted(c, kVRRowLabel.In(next ? gfx::ColorAccentSoft : gfx::ColorAccentDim), m.Giver,
             giverX, y + 23, right.Room(giverX, 16));

  // Thargoid rows get no bar, matching their "?/" figure.
  if (m.Thargoid) return;
  // A done mission's bar is always full; a Need below 1 gives an empty bar instead of a division
  // by zero.
  const double fraction = m.Done ? 1 : (m.Need < 1 ? 0 : double(m.Kills) / double(m.Need));
  vrTrack(c, {x0, y + 31, w - kIndent, 2}, m.Done ? gfx::ColorBlue : gfx::ColorAccent, 0.18,
          fraction);
}

// A mission that is not a massacre: its kind in a chip, its title, its status line with
// the time left, and a bar where its progress is known.
void drawCard(gfx::Canvas& c, const ed::State& s, const ed::Mission& m, base::Time now,
              double x, double y, double w) {
  MissionLine line = missionLine(s, m);
  const std::string left = untilText(m.Expiry, now);
  // The time left is added only to missions not done that have an expiry; with no status text the
  // destination takes its place, so a card can read "TO STATION  ·  SYSTEM  ·  3H 05M", or just
  // the time when both are empty.
  if (!left.empty() && !m.Done) {
    if (line.Text.empty()) line.Text = missionWhere(m);
    if (!line.Text.empty()) line.Text += "  ·  ";
    line.Text += left;
    // Red replaces whatever colour missionLine chose.
    if (expiresSoon(m.Expiry, now)) line.Ink = gfx::ColorRed;
  }
  // The chip uses the default ChipLook; the width it returns places the title and status 12 units
  // to its right.
  const double chip =
      vrChip(c, m.Kind, m.Done ? gfx::ColorBlue : gfx::ColorAccent, {}, x, y + 4, y + 20);
  const double tx = x + chip + 12, tw = w - chip - 12;
  drawFitted(c, kCardTitle, m.Title, tx, y + 23, tw);
  drawFitted(c, kCardLine.In(line.Ink), line.Text, tx, y + 47, tw);
  // Only a known fraction, not the -1 of none, on an unfinished mission draws a bar.
  if (line.Fraction >= 0 && !m.Done)
    vrTrack(c, {tx, y + 52, tw, 3}, gfx::ColorAccent, 0.25, line.Fraction);
}

// Kinds match exactly, case included.
bool isKind(const ed::Mission& m, std::string_view kind) { return m.Kind == kind; }

}  // namespace

void vrMissions(gfx::Canvas& c, const ed::State& s, base::Time now, gfx::Rect area) {
  const std::vector<const ed::Mission*> missions = ed::Missions(s, now);
  if (missions.empty()) {
    vrEmptyPanel(c, area, "MISSIONS", "NONE ACTIVE", "No active missions",
                 "MISSIONS YOU ACCEPT SHOW UP HERE WITH THEIR PROGRESS");
    return;
  }
  const double x = area.X, w = area.W, bottom = area.Y + area.H;
  const double top = vrTab(c, "MISSIONS", tabNote(missions), gfx::ColorAccent, x, area.Y, w);

  // Everything is left out one block at a time: a later, smaller block may still fit.
  RowCursor list(top, bottom - kBottomClear, Overflow::Skip);
  for (const ed::Stack& st : ed::Stacks(s, now)) {
    // When a stack's header does not fit, its rows and its gap are passed over with it; the
    // header's row is asked for together with the stack's mission count.
    const auto header = list.Row(kHeaderH, int(st.Missions));
    if (!header) continue;
    drawStackHeader(c, st, x, *header, w);
    for (const ed::MassacreRow& row : ed::StackRows(s, now, st)) {
      // Each row asks for its own space, so one that does not fit is left out alone.
      if (const auto y = list.Row(kRowH)) drawStackRow(c, row, now, x, *y, w);
    }
    list.Skip(kStackGap);
  }
  for (const ed::Mission* m : missions) {
    // Massacre missions are left to the stacks above and get no card.
    if (m->Massacre) continue;
    if (const auto y = list.Row(kCardH)) drawCard(c, s, *m, now, x, *y, w);
  }
  // The count of what was left out sits bottom right, inside the room kBottomClear keeps free.
  drawMore(c, kVRMoreSmall, list.LeftOut(), x + w, bottom - 2, Align::Right);
}

MissionLine missionLine(const ed::State& s, const ed::Mission& m) {
  // A done mission names its return station, else its return system; with neither it reads READY
  // TO HAND IN.
  if (m.Done && (!m.ReturnTo.empty() || !m.ReturnSys.empty()))
    return {"HAND IN AT " + base::ToUpper(m.ReturnTo.empty() ? m.ReturnSys : m.ReturnTo),
            gfx::ColorBlue, 1};
  if (m.Done) return {"READY TO HAND IN", gfx::ColorBlue, 1};
  // A tally the state can work out takes precedence over every kind-specific line below; an Of
  // below 1 gives a fraction of 0.
  if (const ed::MissionTally t = ed::MissionProgress(s, m); t.Ok) {
    return {base::FormatInt(t.Done) + " / " + base::FormatInt(t.Of) + " " + std::string(t.Unit),
            gfx::ColorAccentSoft, t.Of < 1 ? 0 : double(t.Done) / double(t.Of)};
  }
  if (isKind(m, "KILL") && m.Thargoid)
    return {"AX: DONE WHEN THE GAME SAYS SO", gfx::ColorAccentDim, -1};
  if (isKind(m, "DONATE") && m.Donation > 0)
    return {"DONATE " + ed::Credits(m.Donation), gfx::ColorAccentSoft, -1};
  // Courier and delivery missions report cargo aboard first; a delivery with none aboard falls
  // through to the tons still to deliver.
  if (isKind(m, "COURIER") || isKind(m, "DELIVER")) {
    if (const std::int64_t aboard = ed::MissionCargo(s, m); aboard > 0)
      return {base::FormatInt(aboard) + " T ON BOARD", gfx::ColorAccentSoft, -1};
  }
  if (isKind(m, "DELIVER") && m.Count > 0)
    return {base::FormatInt(m.Count) + " T TO DELIVER", gfx::ColorAccentSoft, -1};
  if (isKind(m, "PASSENGERS"))
    return {plural(m.Count, "PASSENGER") + " ABOARD", gfx::ColorAccentSoft, -1};
  // Nothing known gives empty text and no bar; drawCard may then show the destination there.
  return {"", gfx::ColorAccentSoft, -1};
}

std::string missionWhere(const ed::Mission& m) {
  std::string where = m.Station;
  if (!m.System.empty()) {
    if (!where.empty()) where += "  ·  ";
    where += m.System;
  }
  return where.empty() ? where : "TO " + base::ToUpper(where);
}

std::string untilText(base::Time expiry, base::Time now) {
  if (expiry.IsZero()) return {};
  const base::Duration d = expiry.Sub(now);  // held at the ends of its range
  if (d <= base::Duration::zero()) return "EXPIRED";
  // Hours and minutes are truncated: 3 h 5 min 59 s reads "3H 05M", and from 24 h on the day form
  // takes over, so 26 h 30 min reads "1D 2H".
  const std::int64_t hours = std::chrono::duration_cast<std::chrono::hours>(d).count();
  if (hours < 24) {
    const std::int64_t minutes = std::chrono::duration_cast<std::chrono::minutes>(d).count() % 60;
    return base::FormatInt(hours) + "H " + (minutes < 10 ? "0" : "") + base::FormatInt(minutes) +
           "M";
  }
  // Here the hours are not padded, unlike the minutes of the form under a day.
  return base::FormatInt(hours / 24) + "D " + base::FormatInt(hours % 24) + "H";
}

PanelReads vrMissionsReads(const ed::State& s, base::Time now) {
  std::optional<base::Time> next;
  for (const auto& [id, m] : s.missions) {
    // Missions done, without expiry or already past it add no moment; one expiring exactly now
    // still counts.
    if (m->Done || m->Expiry.IsZero() || m->Expiry.Before(now)) continue;  // nothing timed shows
    // The unit follows untilText: an expiry 90 s ahead gives NextTurn at expiry − 1 min, 30 s from
    // now, and the switch to the minute form at 24 h lands on an hour step, so hourly turns still
    // reach it.
    const base::Duration unit = m->Expiry.Sub(now) < std::chrono::hours(24) ? base::Duration(std::chrono::minutes(1))
                                                                            : base::Duration(std::chrono::hours(1));
    // The panel's moment is the earliest over all missions.
    next = Earlier(next, NextTurn(now, m->Expiry, unit));
  }
  return {.Game = true, .ClockChange = next};
}

}  // namespace ostrevane::ui
