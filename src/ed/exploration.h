#pragma once
// Exploration: the current star system with its scanned bodies, and the value of
// exploration data not yet sold.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ed/exobiology.h"
#include "ed/forward.h"
#include "ed/position.h"

namespace ostrevane::ed {

struct Body {
  int64_t ID = 0;             // body id within the system ("BodyID")
  std::string Name;           // full body name
  std::string Short;          // the name without the system name
  bool Star = false;
  std::string Class;          // star type or planet class as the game writes it
  bool Terraformable = false;
  double DistLS = 0;          // light seconds from the arrival point
  bool Landable = false;
  double Mass = 0;            // solar masses for a star, Earth masses for a planet
  bool WasDiscovered = false;
  bool WasMapped = false;
  bool WasFootfalled = false;
  bool FootfallKnown = false; // the scan carried "WasFootfalled"
  bool NavBeacon = false;     // known only from a nav-beacon data scan
  bool Mapped = false;        // mapped by the commander with surface probes
  bool Efficient = false;     // that mapping met the efficiency target
  int64_t Bio = 0;            // biological signals reported
  std::vector<GenusRef> Genuses;

  // Not discovered before, and not known only from a nav beacon.
  bool FirstDiscovery() const;
  // Credits the body is worth in its present state.
  int64_t Value() const;
  // Credits once mapped now, efficiently (a star's is its Value).
  int64_t MapValue() const;
  // A planet not yet mapped that is valuable, terraformable or worth 500,000 mapped.
  bool WorthMapping() const;
  // The star scanned at the arrival point, whose data pays a share of every other body.
  bool ArrivalStar() const;
  // What the arrival star's data pays for this body, before the arrival star's
  // first-discovery factor (StarShare, PlanetShare).
  double Share() const;
};

// What a system's bodies are worth now, and once every body worth mapping is mapped.
struct SystemValue {
  int64_t Now = 0;
  int64_t Mapped = 0;
};

// The current star system; held by Sys of State, replaced on arrival elsewhere.
struct System {
  std::string Name;
  int64_t Addr = 0;           // the system's 64-bit address
  std::string StarClass;      // class of the primary star; empty until known
  Vec3 Pos{};                 // galactic position, light years
  int64_t Population = 0;
  bool Honked = false;        // a discovery scan has been made
  int64_t BodyCount = 0;      // bodies the discovery scan reported
  bool AllFound = false;
  std::map<int64_t, std::unique_ptr<Body>> Bodies;  // by body id

  // The bodies nearest the arrival point first; equal distances by body id.
  std::vector<const Body*> Sorted() const;
  // Totals over the scanned bodies that are not nav-beacon records, with what the arrival
  // star carries for the rest of the system (the classed bodies and the BodyCount that no
  // scan classed) when it is scanned and not a nav-beacon record.
  SystemValue Value() const;
  // The number of bodies whose class is known.
  int64_t Known() const;
};

// The credit value recorded for one body of unsold exploration data.
struct unsoldBody {
  int64_t Value = 0;
};

// The exploration data of one system held and not yet sold.
struct unsoldSystem {
  std::map<int64_t, unsoldBody> Bodies;  // the held bodies by id, with their own values
  // Every classed body by id, nav-beacon records too: its Share, paid with the arrival
  // star's data.
  std::map<int64_t, double> Shares;
  int64_t Counted = 0;                   // bodies the discovery scan counted; 0 when not told
  std::optional<int64_t> Arrival;        // the body id of the held arrival star
  bool ArrivalFirst = false;             // that star is a first discovery
};

// Whether fuel can be scooped from a star of this class (main-sequence O to M, and
// their giant forms written with "_").
bool Scoopable(std::string_view starClass);

// The planet class as the survey panel shows it ("Icy body" is "Icy").
std::string ShortPlanetClass(std::string_view planetClass);

// The body name without a leading system name, trimmed; "★" for a body named as its
// system; the whole name when the system name is empty or no prefix of it.
std::string shortBodyName(std::string_view systemName, std::string_view bodyName);

// Credits of the exploration data held and not yet sold, over all systems, each held
// arrival star with what it carries for the rest of its system. Caller holds Mu.
int64_t Unsold(const State& s);

// Whether the commander would be first to set foot on the body: landable, known not
// footfalled, in an uninhabited current system. Caller holds Mu.
bool FootfallAvailable(const State& s, const Body& b);

// Journal steps, run by the dispatcher under Mu.
void scan(State& s, const ev& e);             // "Scan"
void discoveryScan(State& s, const ev& e);    // "FSSDiscoveryScan"
void allBodiesFound(State& s, const ev& e);   // "FSSAllBodiesFound"
void mappingDone(State& s, const ev& e);      // "SAAScanComplete"
void bodySignals(State& s, const ev& e);      // "FSSBodySignals", "SAASignalsFound"
void sellExploration(State& s, const ev& e);  // "SellExplorationData", "MultiSellExplorationData"

}  // namespace ostrevane::ed
