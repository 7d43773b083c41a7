#include "ed/combat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "base/format.h"
#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/event.h"
#include "ed/numbers.h"
#include "ed/state.h"
#include "ed/table_lookup.h"

namespace ostrevane::ed {

namespace {

constexpr std::size_t kMaxKills = 200;
constexpr std::size_t kMaxCheckpoints = 400;
constexpr int64_t kEliteIndex = 8;
// A rank seen for a ship type is trusted for a bounty this long after the sighting.
constexpr base::Duration kRankMemory = std::chrono::seconds(1800);
// A bond this soon after the last targeting event is taken to be the target's.
constexpr base::Duration kBondWindow = std::chrono::seconds(180);
// A hand-in of at least this share of the counter clears it (rounding, broker cuts).
constexpr double kClearShare = 0.85;
// The most progress an estimate shows, in percent: the next rank is the game's to give.
constexpr double kMostEstimated = 99.9;

struct shipName {
  std::string_view internal;
  std::string_view shown;
};

constexpr shipName kShipRows[] = {
    {"adder", "Adder"},
    {"anaconda", "Anaconda"},
    {"asp", "Asp Explorer"},
    {"asp_scout", "Asp Scout"},
    {"belugaliner", "Beluga Liner"},
    {"cobramkiii", "Cobra Mk III"},
    {"cobramkiv", "Cobra Mk IV"},
    {"cobramkv", "Cobra Mk V"},
    {"diamondback", "Diamondback Scout"},
    {"diamondbackxl", "Diamondback Explorer"},
    {"dolphin", "Dolphin"},
    {"eagle", "Eagle"},
    {"empire_courier", "Imperial Courier"},
    {"empire_eagle", "Imperial Eagle"},
    {"empire_trader", "Imperial Clipper"},
    {"cutter", "Imperial Cutter"},
    {"federation_corvette", "Federal Corvette"},
    {"federation_dropship", "Federal Dropship"},
    {"federation_dropship_mkii", "Federal Assault Ship"},
    {"federation_gunship", "Federal Gunship"},
    {"ferdelance", "Fer-de-Lance"},
    {"hauler", "Hauler"},
    {"independant_trader", "Keelback"},
    {"krait_mkii", "Krait Mk II"},
    {"krait_light", "Krait Phantom"},
    {"mamba", "Mamba"},
    {"orca", "Orca"},
    {"python", "Python"},
    {"python_nx", "Python Mk II"},
    {"sidewinder", "Sidewinder"},
    {"type6", "Type-6 Transporter"},
    {"type7", "Type-7 Transporter"},
    {"type8", "Type-8 Transporter"},
    {"type9", "Type-9 Heavy"},
    {"type9_military", "Type-10 Defender"},
    {"typex", "Alliance Chieftain"},
    {"typex_2", "Alliance Crusader"},
    {"typex_3", "Alliance Challenger"},
    {"viper", "Viper Mk III"},
    {"viper_mkiv", "Viper Mk IV"},
    {"vulture", "Vulture"},
    {"mandalay", "Mandalay"},
    {"corsair", "Corsair"},
    {"panthermkii", "Panther Clipper Mk II"},
    {"lakonminer", "Type-11 Prospector"},
    {"explorer_nx", "Caspian Explorer"},
    {"smallcombat01_nx", "Kestrel Mk II"},
    {"mediumtransport01", "Lynx Highliner"},
};
static_assert(std::size(kShipRows) == 48, "the ship names");
constexpr auto kShipNames = sortedBy(kShipRows, &shipName::internal);
static_assert(uniqueKeys(kShipNames, &shipName::internal), "each ship is named once");

// Soldiers on foot, by kind: the game names only a kind's first grade ("assaultsuitai_class1"
// is "Commando") and writes the higher grades with an untranslated key.
struct soldierKind {
  std::string_view internal;  // the kind, before "_class" and its grade
  std::string_view shown;
};

constexpr soldierKind kSoldierKinds[] = {
    {"assaultsuitai", "Commando"},
    {"lightassaultsuitai", "Scout"},
    {"closesuitai", "Striker"},
    {"rangedsuitai", "Sharpshooter"},
    {"citizensuitai_industrial", "Technician"},
};

// The shown name of a soldier of a known kind, of any grade; empty for anything else.
std::string_view soldierName(std::string_view lower) {
  for (const soldierKind& kind : kSoldierKinds) {
    if (!lower.starts_with(kind.internal)) continue;
    const std::string_view grade = lower.substr(kind.internal.size());
    if (grade.empty() || grade.starts_with("_class")) return kind.shown;
  }
  return {};
}

int64_t entry(const textMap<int64_t>& m, std::string_view key) {
  auto it = m.find(key);
  return it == m.end() ? 0 : it->second;
}

int64_t ownCombatRank(const State& s) { return entry(s.Rank, "Combat"); }

template <typename T>
void keepNewest(std::vector<T>& list, std::size_t bound) {
  if (list.size() > bound) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(bound));
}

void targeted(State& s, const ev& e) {
  if (!e.TargetLocked) {
    s.Target.reset();
    return;
  }
  std::string shown = e.ShipLoc.empty() ? prettyShip(e.Ship) : e.ShipLoc;
  bool same = s.Target != nullptr && base::EqualFold(s.Target->Ship, shown) &&
              (e.PilotNameLoc.empty() || e.PilotNameLoc == s.Target->Pilot);
  auto t = same ? std::make_unique<Target>(*s.Target) : std::make_unique<Target>();
  t->At = e.Timestamp;
  t->Ship = shown;
  t->ScanStage = e.ScanStage;
  if (!e.PilotNameLoc.empty()) t->Pilot = e.PilotNameLoc;
  if (!e.PilotRank.empty()) {
    t->Rank = CombatRankIndex(e.PilotRank);
    s.targets.insert_or_assign(base::ToLower(e.Ship), targetSeen{t->Rank, e.Timestamp, shown});
  }
  if (e.ScanStage >= 3) {
    t->Shield = e.ShieldHealth;
    t->Hull = e.HullHealth;
    t->Legal = e.LegalStatus;
    t->Bounty = e.BountyAmt;
    t->Faction = e.Faction;
  }
  s.Target = std::move(t);
}

void bounty(State& s, const ev& e, Kill& k) {
  k.Kind = "BOUNTY";
  k.Reward = e.TotalReward != 0 ? e.TotalReward : e.Reward;
  k.Ship = e.TargetLoc.empty() ? prettyShip(e.Target) : e.TargetLoc;
  auto seen = s.targets.find(base::ToLower(e.Target));
  if (seen != s.targets.end() && e.Timestamp.Sub(seen->second.at) < kRankMemory) {
    k.Rank = seen->second.rank;
  }
  s.Combat.UnclaimedBounty = base::SatAdd(s.Combat.UnclaimedBounty, k.Reward);
}

void bond(State& s, const ev& e, Kill& k) {
  k.Kind = "BOND";
  k.Reward = e.Reward;
  if ((e.VictimFactionLoc + e.VictimFaction).find("Thargoid") != std::string::npos) {
    k.Ship = "Thargoid";
    k.Rank = kEliteIndex;
  } else if (s.Target != nullptr && e.Timestamp.Sub(s.Target->At) < kBondWindow) {
    k.Ship = s.Target->Ship;
    k.Rank = s.Target->Rank;
  } else {
    // The game writes the localised form only for factions named by a "$...;" key.
    k.Ship = e.VictimFactionLoc.empty() ? e.VictimFaction : e.VictimFactionLoc;
  }
  s.Combat.UnclaimedBonds = base::SatAdd(s.Combat.UnclaimedBonds, k.Reward);
}

void pvp(const ev& e, Kill& k) {
  k.Kind = "PVP";
  k.Ship = "CMDR " + e.Victim;
  if (e.CombatRank) k.Rank = *e.CombatRank;
}

void killed(State& s, const ev& e) {
  Kill k;
  k.At = e.Timestamp;
  if (e.Event == "Bounty") {
    bounty(s, e, k);
  } else if (e.Event == "FactionKillBond") {
    bond(s, e, k);
  } else {
    pvp(e, k);
  }
  ++s.Combat.Kills;
  if (k.Rank >= 0) {
    double w = KillWeight(ownCombatRank(s), k.Rank);
    s.cumW += w;
    CombatEstimate est = EstimateCombat(s);
    if (est.Rate > 0) k.XP = est.Rate * w;
  }
  s.Combat.Log.push_back(std::move(k));
  keepNewest(s.Combat.Log, kMaxKills);
}

void redeemed(State& s, const ev& e) {
  double amount = base::RoundHalfAwayFromZero(e.Amount);
  double gross = amount;
  if (e.BrokerPct > 0 && e.BrokerPct < 100) {
    gross = base::RoundHalfAwayFromZero(amount / (1 - e.BrokerPct / 100));
  }
  std::string type = base::ToLower(e.Type);
  int64_t* counter = type == "bounty"       ? &s.Combat.UnclaimedBounty
                     : type == "combatbond" ? &s.Combat.UnclaimedBonds
                                            : nullptr;
  if (counter == nullptr) return;
  if (gross >= kClearShare * static_cast<double>(*counter)) {
    *counter = 0;
  } else {
    *counter = base::SatSub(*counter, base::TruncateToInt64(gross));
  }
}

}  // namespace

double KillWeight(int64_t own, int64_t victim) {
  if (victim < 0) return 0;
  int64_t d = base::SatSub(victim, std::min(own, kEliteIndex));
  if (d >= 1) return 1;
  if (d == 0) return 0.5;
  if (d == -1) return 0.2;
  if (d == -2) return 0.05;
  return 0;
}

int64_t CombatRankIndex(std::string_view name) {
  for (int64_t i = 0; i <= kEliteIndex; ++i) {
    if (base::EqualFold(RankName("Combat", i), name)) return i;
  }
  return -1;
}

std::string prettyShip(std::string_view internal) {
  if (internal.empty()) return "Unknown";
  std::string lower = base::ToLower(internal);
  if (const shipName* row = findSorted<shipName>(kShipNames, &shipName::internal, lower)) {
    return std::string(row->shown);
  }
  if (const std::string_view soldier = soldierName(lower); !soldier.empty()) return std::string(soldier);
  std::string shown(internal);
  std::replace(shown.begin(), shown.end(), '_', ' ');
  if (shown[0] >= 'a' && shown[0] <= 'z') shown[0] = char(shown[0] - 'a' + 'A');
  return shown;
}

CombatEstimate EstimateCombat(const State& s) {
  CombatEstimate est;
  est.Rank = ownCombatRank(s);
  est.Progress = entry(s.Progress, "Combat");
  if (!s.Rank.contains("Combat") || s.combatPts.empty()) return est;
  const combatPoint& last = s.combatPts.back();
  if (last.rank != est.Rank) return est;  // promoted since the last checkpoint

  // Walk back through the run of the current rank to the first checkpoint at least 3
  // percent below the last one, else to the oldest of the run.
  const combatPoint* from = &last;
  for (auto it = s.combatPts.rbegin(); it != s.combatPts.rend() && it->rank == est.Rank; ++it) {
    from = &*it;
    if (it->prog <= base::SatSub(last.prog, 3)) break;
  }
  int64_t span = base::SatSub(last.prog, from->prog);
  double dW = last.cumW - from->cumW;
  if (span < 1 || dW <= 0) return est;
  est.Rate = static_cast<double>(span) / dW;
  // Only the game promotes: until its next "Progress" or "Promotion" the estimate stays
  // short of the next rank, however fast the rate measured over a short span.
  const double progress = static_cast<double>(est.Progress);
  est.Gain = std::min((s.cumW - last.cumW) * est.Rate, std::max(0.0, kMostEstimated - progress));
  double toGo = std::max(0.0, 100.0 - progress - est.Gain);
  est.KillsToGo = std::max<int64_t>(1, base::TruncateToInt64(std::ceil(toGo / est.Rate)));
  est.Span = span;
  return est;
}

void applyCombat(State& s, const ev& e) {
  if (e.Event == "ShipTargeted") {
    targeted(s, e);
  } else if (e.Event == "Bounty" || e.Event == "FactionKillBond" || e.Event == "PVPKill") {
    killed(s, e);
  } else if (e.Event == "RedeemVoucher") {
    redeemed(s, e);
  }  // "Interdicted" changes nothing here
}

void combatCheckpoint(State& s, base::Time at, int64_t progress) {
  s.combatPts.push_back({at, ownCombatRank(s), progress, s.cumW});
  keepNewest(s.combatPts, kMaxCheckpoints);
}

void resetSession(Combat& c) {
  c.Kills = 0;
  c.Log.clear();
}

}  // namespace ostrevane::ed
