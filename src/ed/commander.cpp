/*
 * Journal steps for the commander's own record, called by the dispatcher under Mu. Rank, Progress
 * and Promotion lines carry an optional value per ladder: eachLadder pairs each present value with
 * its ladder name and writes it into the Rank or Progress map. The session, ship, loadout and
 * death steps each set or clear a few fields of State directly.
 */
#include "ed/commander.h"

#include <optional>
#include <string>

#include "base/unicase.h"
#include "ed/combat.h"
#include "ed/event.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace {

// The event's value for each ladder, in the order of kLadders.
std::array<const std::optional<int64_t>*, 8> ladderValues(const ev& e) {
  // The order must match kLadders: eachLadder pairs entry i here with kLadders[i], so swapping two
  // would file one ladder's value under another's name.
  return {&e.Combat, &e.Trade,        &e.Explore, &e.Soldier,
          &e.Exobiologist, &e.Empire, &e.Federation, &e.CQC};
}

template <typename Fn>
void eachLadder(const ev& e, Fn&& fn) {
  auto values = ladderValues(e);
  for (std::size_t i = 0; i < kLadders.size(); ++i) {
    // A ladder the event leaves out is skipped, so its stored value stays as it was.
    if (values[i]->has_value()) fn(kLadders[i], **values[i]);
  }
}

void setEntry(textMap<int64_t>& m, std::string_view key, int64_t value) {
  // The lookup comes first because emplace alone leaves an existing key's value unchanged.
  auto it = m.find(key);
  if (it == m.end()) {
    m.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
}

}  // namespace

void shipType(State& s, const ev& e) { s.ShipType = base::ToLower(e.Ship); }

void loadGame(State& s, const ev&) { s.Running = true; }

bool aboardShip(std::string_view vehicle) {
  // The name is lower-cased first, so "TestBuggy" matches; anything holding "suit" is on foot, the
  // two names are SRVs, and every other name counts as a ship.
  const std::string lowered = base::ToLower(vehicle);
  return lowered.find("suit") == std::string::npos && lowered != "testbuggy" &&
         lowered != "combat_multicrew_srv_01";
}

void loadout(State& s, const ev& e) {
  s.MaxJump = e.MaxJump;
  s.CargoCap = e.CargoCap;
}

void ranks(State& s, const ev& e) {
  eachLadder(e, [&](std::string_view ladder, int64_t v) { setEntry(s.Rank, ladder, v); });
}

void progress(State& s, const ev& e) {
  // The checkpoint takes the combat percent together with the rank currently held and the running
  // kill weight.
  if (e.Combat) combatCheckpoint(s, e.Timestamp, *e.Combat);
  eachLadder(e, [&](std::string_view ladder, int64_t v) { setEntry(s.Progress, ladder, v); });
}

void promotion(State& s, const ev& e) {
  eachLadder(e, [&](std::string_view ladder, int64_t v) {
    setEntry(s.Rank, ladder, v);
    // A promotion restarts the promoted ladder's progress at 0.
    setEntry(s.Progress, ladder, 0);
  });
}

void died(State& s, const ev&) {
  // A death clears the unclaimed credits and the unsold records; the kill count and log stay.
  s.Combat.UnclaimedBounty = 0;
  s.Combat.UnclaimedBonds = 0;
  s.unsold.clear();
  s.UnsoldBio = 0;
  s.UnsoldBioValue = 0;
  s.Bio.reset();
}

void shutdown(State& s, const ev&) { s.Running = false; }

}  // namespace ostrevane::ed
