#pragma once
// Mining: the session's refined tons, the last prospected asteroid and the fitted
// limpet controller that times the collectors.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// Tons refined of one commodity.
struct Refined {
  std::string Key;    // commodity key
  std::string Label;  // shown name
  int64_t Tons = 0;
  base::Time Last;    // its last refined ton
};

// One material of a prospected asteroid.
struct ProspectMat {
  std::string Key;    // commodity key
  std::string Label;  // shown name
  double Pct = 0;     // share in percent
};

// The last prospected asteroid.
struct Prospect {
  std::vector<ProspectMat> Materials;  // largest share first
  std::string Content;                 // "HIGH", "MEDIUM", "LOW" or empty
  std::string Motherlode;              // shown name of a core material; empty when none
  double Remaining = 0;                // percent of the asteroid left
  base::Time At;
};

// One mining session; held by Mining of State, absent until the first mining event.
struct Mining {
  base::Time Start;
  base::Time Last;
  std::map<std::string, std::unique_ptr<ed::Refined>, std::less<>> Refined;  // by commodity key
  std::unique_ptr<ed::Prospect> Prospect;                                   // absent until one
  std::vector<base::Time> launches;  // collector launches still counted, oldest first
};

// The fitted limpet controller that times the collectors; the value field Collector of State.
// Of several fitted, one with a known life or limit, a collector controller before a
// multi-limpet one, and of equals the last in the loadout.
struct Controller {
  std::string Item;        // the module's lower-cased internal name; empty when none
  int64_t MaxActive = 0;   // limpets working at once; 0 when not limited
  base::Duration Life{};   // a limpet's working life; 0 when unknown
};

// Events further apart than this start a new session.
inline constexpr base::Duration kMiningSessionGap = std::chrono::seconds(2700);
// How long a collector counts when its controller's working life is unknown.
inline constexpr base::Duration kUnknownCollectorLife = std::chrono::seconds(600);

// The refined records, most tons first, then by label (byte order), then by key.
std::vector<Refined> RefinedList(const Mining& m);
// Tons refined in all.
int64_t TonsRefined(const Mining& m);

// A session exists and now is less than kMiningSessionGap after its last event.
// Caller holds Mu.
bool MiningActive(const State& s, base::Time now);
// One timer per working collector, ascending: the time left of its working life, or,
// when the life is unknown, the time since launch negated (it counts up). With a limit
// on limpets at once only the newest launches' timers are given. Forgets the launches
// that have expired, so it changes State: caller holds Mu.
std::vector<base::Duration> ActiveCollectors(State& s, base::Time now);
// The session of an event at time t, a new one after a longer pause; its Last becomes t.
// Caller holds Mu.
Mining& miningSession(State& s, base::Time t);

// The controller a module's internal name (any case) stands for.
Controller controllerFor(std::string_view moduleName);
// "HIGH", "MEDIUM" or "LOW" for the first of High, Medium, Low that either text holds
// (case as written); empty when none.
std::string contentLevel(std::string_view content, std::string_view localised);

// Journal steps, run by the dispatcher under Mu.
// "Loadout", "LaunchDrone", "ProspectedAsteroid", "MiningRefined", "AsteroidCracked".
void applyMining(State& s, const ev& e);

}  // namespace ostrevane::ed
