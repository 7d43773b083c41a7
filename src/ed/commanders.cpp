/*
 * Keeps the part of State that belongs to the commander playing when several commanders write into
 * one folder. Two ids are compared by FID when both carry one, else by an equal non-empty name.
 * s.commander is the current id, and s.others holds pairs of id and part set aside. State is used
 * as its commanderPart base, so a whole part is swapped or reset in one assignment.
 */
#include "ed/commanders.h"

#include <algorithm>
#include <utility>

#include "ed/event.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace {

bool unnamed(const commanderID& c) { return c.FID.empty() && c.Name.empty(); }

bool sameCommander(const commanderID& known, const commanderID& named) {
  // Two unnamed ids never match, because the name must be non-empty.
  if (!known.FID.empty() && !named.FID.empty()) return known.FID == named.FID;
  return !known.Name.empty() && known.Name == named.Name;
}

// What a line tells of a known commander: the id once it is written, and a new name.
void learn(commanderID& known, const commanderID& named) {
  // Fields the line leaves empty keep what was known, so an id once learnt is not lost to a later
  // line without one.
  if (!named.FID.empty()) known.FID = named.FID;
  if (!named.Name.empty()) known.Name = named.Name;
}

bool takesOver(const State& s, const commanderID& named) {
  // While the current commander is unnamed nobody takes over: the first name seen simply takes the
  // current part.
  return !unnamed(named) && !unnamed(s.commander) && !sameCommander(s.commander, named);
}

// Whether the current part is the named commander's.
bool playsNow(const State& s, const commanderID& named) {
  // This also holds while nobody is named yet, so lines before any name count as the named
  // commander's.
  return !unnamed(named) && (unnamed(s.commander) || sameCommander(s.commander, named));
}

}  // namespace

commanderID namedCommander(const ev& e) {
  if (e.Event == "Commander" || e.Event == "ClearSavedGame") return {e.FID, e.Name};
  // LoadGame carries the name in Commander, the other two events in Name.
  if (e.Event == "LoadGame") return {e.FID, e.Commander};
  return {};
}

bool namesCommander(std::string_view event) { return event == "Commander" || event == "LoadGame"; }

bool endsCurrentPart(const State& s, const ev& e) {
  if (e.Event == "ClearSavedGame") return playsNow(s, namedCommander(e));
  return namesCommander(e.Event) && takesOver(s, namedCommander(e));
}

void switchCommander(State& s, const commanderID& named) {
  if (unnamed(named)) return;
  if (!takesOver(s, named)) {
    learn(s.commander, named);
    return;
  }
  // current is the State's own part, so assigning or swapping it exchanges the whole part.
  commanderPart& current = s;
  auto other = std::find_if(s.others.begin(), s.others.end(),
                            [&](const auto& o) { return sameCommander(o.first, named); });
  if (other != s.others.end()) {
    // A commander seen before gets their stored part back, and the one leaving takes their slot in
    // others.
    std::swap(s.commander, other->first);
    std::swap(current, other->second);
  } else {
    s.others.emplace_back(std::move(s.commander), std::move(current));
    // After the moves, the id and part are reset explicitly rather than left as the move leaves
    // them.
    s.commander = {};
    current = commanderPart{};
  }
  // This fills the new or restored id with the line's FID and newest name.
  learn(s.commander, named);
}

void takeUpCommander(State& s, const ev& e) { switchCommander(s, namedCommander(e)); }

void clearSavedGame(State& s, const ev& e) {
  const commanderID named = namedCommander(e);
  if (playsNow(s, named)) {
    // Only the part is emptied; s.commander and the fields outside the part stay.
    static_cast<commanderPart&>(s) = commanderPart{};
    return;
  }
  for (auto& [known, part] : s.others) {
    if (sameCommander(known, named)) part = commanderPart{};
  }
}

}  // namespace ostrevane::ed
