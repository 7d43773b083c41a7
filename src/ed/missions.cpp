/*
 * Keeps State's missions map in step with the journal's mission events and builds the views the
 * panel shows. applyMission sends each event name to one handler. countMassacreKill credits a kill
 * to one mission per giving faction, the earliest accepted. The readers hide missions that expired
 * unfinished. Stacks groups massacre missions by exact target spelling through stackFor. StackRows
 * orders a stack's missions by the Givers order that stackFor built, so it needs a Stack made with
 * the same now.
 */
#include "ed/missions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <set>
#include <tuple>

#include "base/saturate.h"
#include "base/trim.h"
#include "base/unicase.h"
#include "ed/event.h"
#include "ed/state.h"
#include "ed/trade.h"

namespace ostrevane::ed {

namespace {

// An empty word never matches, because contains rejects it; one-word rules fill the second slot
// with "".
struct kindRule {
  std::array<std::string_view, 2> words;  // the lower-cased name contains either
  std::string_view label;
};

// Tried in order; the first that holds names the kind. Passengers are also known by
// their count (see missionKind).
constexpr kindRule kKinds[] = {
    {{"massacre", ""}, "KILL"},
    {{"onfoot", ""}, "ON FOOT"},
    {{"assassinat", ""}, "ASSASSINATE"},
    {{"disable", ""}, "DISABLE"},
    {{"passenger", "sightseeing"}, "PASSENGERS"},
    {{"mining", ""}, "MINE"},
    {{"collect", ""}, "SOURCE"},
    {{"delivery", ""}, "DELIVER"},
    {{"courier", ""}, "COURIER"},
    {{"altruism", "donation"}, "DONATE"},
    {{"salvage", "rescue"}, "SALVAGE"},
    {{"scan", ""}, "SCAN"},
    {{"permit", ""}, "PERMIT"},
};
constexpr std::string_view kPassengers = "PASSENGERS";

bool contains(std::string_view text, std::string_view word) {
  // Without the empty check, the empty second word of most kKinds rules would match every name.
  return !word.empty() && text.find(word) != std::string_view::npos;
}

// A mission not done whose expiry has passed: left out everywhere.
bool expired(const Mission& m, base::Time now) {
  // A zero expiry never expires, and a done mission is kept past its expiry.
  return !m.Done && !m.Expiry.IsZero() && m.Expiry < now;
}

// A mission with Need 0 counts as finished from the start.
bool finished(const Mission& m) { return m.Done || m.Kills >= m.Need; }

// Accepted first, then the lower id: the order in which a giver's missions take kills.
bool servedBefore(const Mission& a, const Mission& b) {
  return std::tie(a.Accepted, a.ID) < std::tie(b.Accepted, b.ID);
}

// The whole base-10 number of a text such as "\"575000\""; 0 when it holds none.
int64_t wholeNumber(std::string_view text) {
  // Spaces are trimmed, quotes are stripped from both ends, and one leading plus is removed. "
  // \"575000\" " gives 575000; "12k", an empty text or a value out of int64 range gives 0.
  text = base::TrimAsciiSpace(text);
  while (text.starts_with('"')) text.remove_prefix(1);
  while (text.ends_with('"')) text.remove_suffix(1);
  if (text.starts_with('+')) text.remove_prefix(1);
  int64_t n = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n, 10);
  if (err != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return n;
}

Mission* find(State& s, uint64_t id) {
  auto it = s.missions.find(id);
  return it == s.missions.end() ? nullptr : it->second.get();
}

void accepted(State& s, const ev& e) {
  auto m = std::make_unique<Mission>();
  m->ID = e.MissionID;
  // A passenger count above 0 can label a mission PASSENGERS even when its name lacks the word.
  m->Kind = std::string(missionKind(e.Name, e.PassengerCount));
  m->Title = stripTags(e.LocalisedName);
  m->Giver = e.Faction;
  m->Target = e.TargetFaction.empty() ? e.Target : e.TargetFaction;
  m->TargetType = e.TargetTypeLoc;
  m->System = e.DestinationSystem;
  m->Station = e.DestinationStation.empty() ? e.DestinationSettlement : e.DestinationStation;
  m->Commodity = CommodityKey(e.Commodity);
  m->Count = e.PassengerCount >= 1 ? e.PassengerCount : e.Count;
  m->Need = e.KillCount;
  m->Reward = e.Reward;
  m->Donation = wholeNumber(e.Donation);
  m->Accepted = e.Timestamp;
  m->Expiry = e.Expiry;
  m->Wing = e.Wing;
  // A massacre name with no kill count is not treated as a massacre, so it never joins a stack.
  m->Massacre = isMassacre(e.Name) && e.KillCount > 0;
  // The "_TW_" check is case-sensitive on the name as written.
  m->Thargoid = m->Massacre && contains(e.Name, "_TW_");
  // Thargoid massacres take the localised target type as Target, so their stacks group by type.
  if (m->Thargoid && !e.TargetTypeLoc.empty()) m->Target = e.TargetTypeLoc;
  // Accepting an id already held replaces the whole record, and its credited kills restart at 0.
  s.missions.insert_or_assign(m->ID, std::move(m));
}

void redirected(State& s, const ev& e) {
  Mission* m = find(s, e.MissionID);
  // An unknown or already done mission is ignored, so a repeated redirect changes nothing.
  if (m == nullptr || m->Done) return;
  m->Done = true;
  m->ReturnTo = e.NewDestinationStation;
  m->ReturnSys = e.NewDestinationSystem;
  if (!m->Massacre) return;
  // Assisted holds the kills the game counted that were not credited here. With Need 20 and Kills
  // 17, Assisted is 3 and Kills becomes 20. Thargoid missions skip Assisted but still have their
  // kills filled.
  if (!m->Thargoid && m->Kills < m->Need) m->Assisted = base::SatSub(m->Need, m->Kills);
  m->Kills = m->Need;
}

// The list the game writes at start: what it does not name is gone.
void listed(State& s, const ev& e) {
  std::set<uint64_t> live;
  for (const missionRef& r : e.Active) live.insert(r.MissionID);
  for (const missionRef& r : e.Complete) {
    live.insert(r.MissionID);
    if (Mission* m = find(s, r.MissionID)) {
      m->Done = true;
      // A done mission owes no kills, or its giver would still seem to want some.
      if (m->Massacre) m->Kills = m->Need;
    }
  }
  // Ids named in neither Active nor Complete are dropped, including missions accepted here and not
  // listed.
  std::erase_if(s.missions, [&](const auto& entry) { return !live.contains(entry.first); });
}

void depot(State& s, const ev& e) {
  Mission* m = find(s, e.MissionID);
  if (m == nullptr) return;
  m->Delivered = e.ItemsDelivered;
  m->Total = e.TotalItemsToDeliver;
  // Done is set only once a known total is reached; a total of 0 leaves Done as it was.
  if (m->Total >= 1 && m->Delivered >= m->Total) m->Done = true;
}

// The stack's massacre missions that still show.
template <typename Fn>
void eachInStack(const State& s, std::string_view target, base::Time now, Fn&& fn) {
  for (const auto& [id, m] : s.missions) {
    // Targets must match exactly here, unlike the case-insensitive match in countMassacreKill.
    if (m->Massacre && m->Target == target && !expired(*m, now)) fn(*m);
  }
}

}  // namespace

std::string_view missionKind(std::string_view name, int64_t passengers) {
  std::string lower = base::ToLower(name);
  for (const kindRule& rule : kKinds) {
    // Each rule's words are tried in turn, and the passenger count is checked at the PASSENGERS
    // rule's place. A name matching an earlier rule, such as "massacre", keeps that label despite
    // passengers. A delivery name with two passengers becomes PASSENGERS.
    if (contains(lower, rule.words[0]) || contains(lower, rule.words[1])) return rule.label;
    if (rule.label == kPassengers && passengers > 0) return kPassengers;
  }
  return "MISSION";
}

bool isMassacre(std::string_view name) { return contains(base::ToLower(name), "massacre"); }

std::string stripTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inTag = false;
  // Everything from '<' to the next '>' is dropped. An unclosed '<' drops the rest of the text,
  // and a stray '>' is dropped too.
  for (char c : text) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
    } else if (!inTag) {
      out.push_back(c);
    }
  }
  return std::string(base::TrimAsciiSpace(out));
}

void applyMission(State& s, const ev& e) {
  if (e.Event == "MissionAccepted") {
    accepted(s, e);
  } else if (e.Event == "MissionRedirected") {
    redirected(s, e);
  } else if (e.Event == "Missions") {
    listed(s, e);
  } else if (e.Event == "CargoDepot") {
    depot(s, e);
  } else {  // "MissionCompleted", "MissionAbandoned", "MissionFailed"
    // Any other event name erases the id, and erasing an absent id does nothing.
    s.missions.erase(e.MissionID);
  }
}

void countMassacreKill(State& s, std::string_view faction, base::Time at) {
  if (faction.empty() || s.missions.empty()) return;
  // The keys view the Giver strings of missions held in State, which stay alive for the whole
  // call.
  std::map<std::string_view, Mission*> next;  // per giver, the mission the kill serves
  for (const auto& [id, m] : s.missions) {
    if (!m->Massacre || m->Thargoid || finished(*m) || expired(*m, at) ||
        !base::EqualFold(m->Target, faction)) {
      continue;
    }
    auto [it, fresh] = next.try_emplace(m->Giver, m.get());
    // Among a giver's eligible missions, the earliest accepted and then the lowest id takes the
    // kill. If giver A has missions from 10:00 and 10:05 and giver B has one, A's 10:00 mission
    // and B's each gain one kill.
    if (!fresh && servedBefore(*m, *it->second)) it->second = m.get();
  }
  for (auto& [giver, m] : next) ++m->Kills;
}

std::vector<const Mission*> Missions(const State& s, base::Time now) {
  std::vector<const Mission*> shown;
  for (const auto& [id, m] : s.missions) {
    if (!expired(*m, now)) shown.push_back(m.get());
  }
  std::ranges::sort(shown, [](const Mission* a, const Mission* b) {
    // Since false sorts first, done missions come before others and missions with an expiry come
    // before those without.
    return std::make_tuple(!a->Done, a->Expiry.IsZero(), a->Expiry, a->ID) <
           std::make_tuple(!b->Done, b->Expiry.IsZero(), b->Expiry, b->ID);
  });
  return shown;
}

MissionTally MissionProgress(const State& s, const Mission& m) {
  // Thargoid massacres are not measured by kills, so they fall through to the other measures.
  if (m.Massacre && !m.Thargoid) return {m.Kills, m.Need, "KILLS", true};
  if (m.Total > 0) return {m.Delivered, m.Total, "T DELIVERED", true};
  if ((m.Kind == "SOURCE" || m.Kind == "MINE") && !m.Commodity.empty() && m.Count > 0) {
    int64_t held = 0;
    for (const CargoItem& c : s.Cargo) {
      // Only cargo of the commodity that is neither stolen nor tagged to a mission counts. The
      // total is capped at Count in the returned tally.
      if (c.Name == m.Commodity && !c.Stolen && c.MissionID == 0) held = base::SatAdd(held, c.Count);
    }
    return {std::min(m.Count, held), m.Count, "T IN HOLD", true};
  }
  return {};
}

int64_t MissionCargo(const State& s, const Mission& m) {
  int64_t tons = 0;
  for (const CargoItem& c : s.Cargo) {
    if (c.MissionID == m.ID) tons = base::SatAdd(tons, c.Count);
  }
  return tons;
}

std::optional<Stack> stackFor(const State& s, std::string_view target, base::Time now) {
  Stack st;
  st.Target = std::string(target);
  // Keying by giver builds the rows in faction byte order, which the later stable sort keeps among
  // equal debts.
  std::map<std::string_view, GiverRow> rows;
  eachInStack(s, target, now, [&](const Mission& m) {
    ++st.Missions;
    st.Reward = base::SatAdd(st.Reward, m.Reward);
    // These fields are overwritten for each mission, so the last mission in id order sets them.
    // System comes from the first mission instead.
    st.TargetType = m.TargetType;
    st.Thargoid = m.Thargoid;
    if (st.System.empty()) st.System = m.System;
    GiverRow& row = rows[m.Giver];
    row.Faction = m.Giver;
    ++row.Missions;
    row.Need = base::SatAdd(row.Need, m.Need);
    row.Kills = base::SatAdd(row.Kills, m.Kills);
    row.Reward = base::SatAdd(row.Reward, m.Reward);
    if (m.Done) {
      ++row.Done;
      ++st.Done;
    } else if (!m.Expiry.IsZero() && (st.Soonest.IsZero() || m.Expiry < st.Soonest)) {
      st.Soonest = m.Expiry;  // a mission without an expiry sets no deadline
    }
  });
  if (st.Missions == 0) return std::nullopt;
  for (auto& [giver, row] : rows) {
    // Need and Remaining are maxima over givers, because one kill serves one mission of each giver
    // at once. If A needs 40 with 10 credited and B needs 30 with none, Need is 40 and Remaining
    // is 30.
    st.Need = std::max(st.Need, row.Need);
    st.Remaining = std::max(st.Remaining, base::SatSub(row.Need, row.Kills));
    st.Givers.push_back(std::move(row));
  }
  // Rows are made in faction order; a stable sort keeps that order among equal debts.
  std::ranges::stable_sort(st.Givers, std::greater{},
                           [](const GiverRow& r) { return base::SatSub(r.Need, r.Kills); });
  return st;
}

std::vector<Stack> Stacks(const State& s, base::Time now) {
  std::set<std::string_view> targets;
  for (const auto& [id, m] : s.missions) {
    // Targets of expired missions are gathered too; stackFor returns nothing for a target with no
    // mission left showing.
    if (m->Massacre) targets.insert(m->Target);
  }
  std::vector<Stack> stacks;
  for (std::string_view target : targets) {  // in target order, kept among equal rewards
    if (std::optional<Stack> st = stackFor(s, target, now)) stacks.push_back(std::move(*st));
  }
  std::ranges::stable_sort(stacks, std::greater{}, &Stack::Reward);
  return stacks;
}

std::vector<MassacreRow> StackRows(const State& s, base::Time now, const Stack& stack) {
  auto place = [&](std::string_view giver) {
    for (std::size_t i = 0; i < stack.Givers.size(); ++i) {
      if (stack.Givers[i].Faction == giver) return i;
    }
    // A giver missing from Givers sorts as if it held place 0.
    return std::size_t{0};
  };
  std::vector<MassacreRow> rows;
  eachInStack(s, stack.Target, now, [&](const Mission& m) { rows.push_back({&m, 0}); });
  std::ranges::sort(rows, [&](const MassacreRow& a, const MassacreRow& b) {
    std::size_t pa = place(a.M->Giver), pb = place(b.M->Giver);
    if (pa != pb) return pa < pb;
    return servedBefore(*a.M, *b.M);
  });
  std::map<std::string_view, int64_t> waiting;  // unfinished missions met, per giver
  for (MassacreRow& row : rows) {
    if (finished(*row.M)) continue;
    // Queued counts the unfinished missions of the same giver met earlier in row order, and
    // finished rows keep 0. Giver A's rows done, open, open get 0, 0 and 1.
    row.Queued = waiting[row.M->Giver]++;
  }
  return rows;
}

}  // namespace ostrevane::ed
