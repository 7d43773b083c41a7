#pragma once
// Engineers: the commander's progress with each as the journal reports it, and who
// can make a pinned blueprint row, with progress and distance.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ed/forward.h"

namespace ostrevane::ed {

// The commander's progress with one engineer; engineers of State, by name.
struct EngineerStatus {
  std::string Progress;  // the journal's progress word, such as "Unlocked"
  int64_t Rank = 0;      // 0 when none is known
};

// One engineer or broker able to make a blueprint row.
struct EngineerInfo {
  std::string Name;       // as the blueprint row writes it ("Felicity Farseer", "@Technology")
  std::string Display;    // the name to show: the engineer's, or the broker's display name
  std::string System;     // the engineer's home system; empty for brokers and unknown engineers
  std::string Base;       // the engineer's base; likewise
  EngineerStatus Status;  // the commander's progress; empty for brokers
  double Dist = -1;       // light years from the current system; -1 when not known
  bool Usable = false;    // progress "Unlocked" (for a graded row, at a rank of at least its
                          // grade); always true for brokers
  bool Broker = false;    // a pseudo-engineer
};

// The journal's progress word for an engineer who takes work.
inline bool Unlocked(const EngineerStatus& status) { return status.Progress == "Unlocked"; }

// The engineer name the tables use: "Tod 'The Blaster' McQuinn" -> "Tod McQuinn".
std::string normEngineer(std::string_view name);

// Journal steps, run by the dispatcher under Mu: "EngineerProgress", "EngineerContribution".
// A single engineer's "EngineerProgress" with a "Rank" and no "Progress" is a rank-up: it
// keeps the stored progress ("Unlocked" when none is stored).
void applyEngineer(State& s, const ev& e);

// One engineer or broker with the commander's progress and distance. Caller holds Mu.
EngineerInfo Engineer(const State& s, std::string_view name);
// Who makes the row of that type, name and grade (usable for a graded row only at a rank of
// at least its grade): usable first, then known distances nearest first, unknown distances
// in the row's order; empty when no row matches. rolls plays no part. Caller holds Mu.
std::vector<EngineerInfo> PinEngineers(const State& s, std::string_view type,
                                       std::string_view name, int64_t grade, int64_t rolls);

}  // namespace ostrevane::ed
