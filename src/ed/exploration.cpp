/*
 * Turns scan, honk, mapping and signal events into the bodies of the current System and keeps, per
 * system name in State's unsold map, what its held exploration data would sell for. Each step
 * first checks through eventSystem that the event concerns the current system, then finds or makes
 * the Body by body id. Body values and shares come from values.h; the unsold records keep body
 * values, shares and counted bodies so that Unsold can total them without the System. A sale
 * erases the records of the systems it names.
 */
#include "ed/exploration.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/saturate.h"
#include "base/trim.h"
#include "ed/event.h"
#include "ed/state.h"
#include "ed/values.h"

namespace ostrevane::ed {

namespace {

// Exact journal planet class to a short label; a class not listed is shown unchanged.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kShortClass{{
    {"Icy body", "Icy"},
    {"Rocky body", "Rocky"},
    {"Ammonia world", "Ammonia"},
    {"Earthlike body", "Earth-like"},
    {"Rocky ice body", "Rocky ice"},
    {"Metal rich body", "Metal rich"},
    {"Helium gas giant", "Helium GG"},
    {"Helium rich gas giant", "Helium rich GG"},
    {"High metal content body", "High metal"},
    {"Sudarsky class I gas giant", "Gas giant I"},
    {"Sudarsky class II gas giant", "Gas giant II"},
    {"Sudarsky class III gas giant", "Gas giant III"},
    {"Sudarsky class IV gas giant", "Gas giant IV"},
    {"Sudarsky class V gas giant", "Gas giant V"},
    {"Gas giant with water based life", "GG water life"},
    {"Gas giant with ammonia based life", "GG ammonia life"},
}};

// The current system when the event concerns it (no address, or the same one).
System* eventSystem(State& s, const ev& e) {
  if (!s.Sys) return nullptr;
  // An address of 0 means the event names no system, so it is taken to concern the current one.
  if (e.SystemAddress != 0 && e.SystemAddress != s.Sys->Addr) return nullptr;
  return s.Sys.get();
}

Body* findBody(System& sys, int64_t id) {
  auto it = sys.Bodies.find(id);
  return it != sys.Bodies.end() ? it->second.get() : nullptr;
}

// Stores the body's present value as unsold data of the named system, and whether it
// is the arrival star; nav-beacon records and bodies of a system without a name are not
// held data.
void recordUnsold(State& s, const std::string& systemName, const Body& b) {
  if (b.NavBeacon || systemName.empty()) return;
  unsoldSystem& u = s.unsold[systemName];
  u.Bodies[b.ID] = unsoldBody{b.Value()};
  // Only a star at 0 ls is the arrival star, which carries the shares of the other bodies.
  if (b.ArrivalStar()) {
    u.Arrival = b.ID;
    u.ArrivalFirst = b.FirstDiscovery();
  } else if (u.Arrival == b.ID) {
    u.Arrival.reset();  // scans without body ids all name body 0
  }
}

// Keeps what the arrival star's data pays for a classed body of the named system, held
// data or not.
void recordShare(State& s, const std::string& systemName, const Body& b) {
  if (systemName.empty()) return;
  s.unsold[systemName].Shares[b.ID] = b.Share();
}

// Keeps the number of bodies that the game counted in the named system.
void recordCount(State& s, const std::string& systemName, int64_t count) {
  if (systemName.empty()) return;
  s.unsold[systemName].Counted = count;
}

// Adds the arrival star's carried shares only once an arrival star is known. Unclassed is the
// counted bodies less those with a share: 10 counted and 4 shares gives 6.
int64_t unsoldValue(const unsoldSystem& u) {
  int64_t total = 0;
  for (const auto& [id, body] : u.Bodies) total = base::SatAdd(total, body.Value);
  if (!u.Arrival) return total;
  double others = 0;
  for (const auto& [id, share] : u.Shares) {
    if (id != *u.Arrival) others += share;
  }
  const int64_t unclassed = u.Counted - static_cast<int64_t>(u.Shares.size());
  return base::SatAdd(total, ArrivalShares(others, unclassed, u.ArrivalFirst));
}

}  // namespace

// A body known only from a nav beacon never counts as a first discovery.
bool Body::FirstDiscovery() const { return !WasDiscovered && !NavBeacon; }

int64_t Body::Value() const {
  if (Star) return StarValue(Class, FirstDiscovery(), Mass);
  // The first-mapping bonus applies while the game reports the body unmapped by others.
  return PlanetValue(Class, Terraformable, FirstDiscovery(), Mapped, !WasMapped, Efficient, Mass);
}

// The value the body would have once mapped efficiently; a star's value is unchanged.
int64_t Body::MapValue() const {
  if (Star) return Value();
  return PlanetValue(Class, Terraformable, FirstDiscovery(), true, !WasMapped, true, Mass);
}

bool Body::WorthMapping() const {
  if (Star || Mapped) return false;
  // Worth mapping when its class is valuable, it is terraformable, or an efficient map would pay
  // at least 500,000 credits.
  return Valuable(Class) || Terraformable || MapValue() >= 500'000;
}

bool Body::ArrivalStar() const { return Star && DistLS == 0; }

double Body::Share() const {
  if (Star) return StarShare(Class, Mass);
  return PlanetShare(Class, Terraformable, Mass);
}

std::vector<const Body*> System::Sorted() const {
  std::vector<const Body*> out;
  out.reserve(Bodies.size());
  for (const auto& [id, body] : Bodies) out.push_back(body.get());
  // Nearest first by arrival distance; equal distances fall back to the body id.
  std::ranges::stable_sort(out, [](const Body* a, const Body* b) {
    if (a->DistLS != b->DistLS) return a->DistLS < b->DistLS;
    return a->ID < b->ID;
  });
  return out;
}

SystemValue System::Value() const {
  SystemValue v;
  const Body* arrival = nullptr;
  // Now is the present value; Mapped assumes each body worth mapping gets mapped.
  for (const auto& [id, body] : Bodies) {
    // A body known only from its signals has no scan to sell; the arrival star carries it.
    if (body->NavBeacon || body->Class.empty()) continue;
    if (arrival == nullptr && body->ArrivalStar()) arrival = body.get();
    int64_t now = body->Value();
    v.Now = base::SatAdd(v.Now, now);
    v.Mapped = base::SatAdd(v.Mapped, body->WorthMapping() ? body->MapValue() : now);
  }
  if (arrival == nullptr) return v;
  double others = 0;
  int64_t classed = 0;
  // Unlike the loop above, nav-beacon bodies with a class count here, both as classed and for
  // their shares.
  for (const auto& [id, body] : Bodies) {
    if (body->Class.empty()) continue;
    ++classed;
    if (body.get() != arrival) others += body->Share();
  }
  const int64_t carried = ArrivalShares(others, BodyCount - classed, arrival->FirstDiscovery());
  v.Now = base::SatAdd(v.Now, carried);
  v.Mapped = base::SatAdd(v.Mapped, carried);
  return v;
}

int64_t System::Known() const {
  // Bodies made only from signals have no class and are not counted as known.
  return std::ranges::count_if(Bodies, [](const auto& entry) { return !entry.second->Class.empty(); });
}

bool Scoopable(std::string_view starClass) {
  // Main-sequence letters only, then one letter alone or a class with an underscore: "K" and
  // "K_RedGiant" qualify, "MS" does not.
  if (starClass.empty() || std::string_view("OBAFGKM").find(starClass.front()) == std::string_view::npos) {
    return false;
  }
  return starClass.size() == 1 || starClass.find('_') != std::string_view::npos;
}

// "Rocky body" becomes "Rocky".
std::string ShortPlanetClass(std::string_view planetClass) {
  for (const auto& [from, to] : kShortClass) {
    if (from == planetClass) return std::string(to);
  }
  return std::string(planetClass);
}

std::string shortBodyName(std::string_view systemName, std::string_view bodyName) {
  // In system "Sol", "Sol 3" becomes "3" and a body named "Sol" itself becomes "★".
  if (systemName.empty() || !bodyName.starts_with(systemName)) return std::string(bodyName);
  std::string_view rest = base::TrimAsciiSpace(bodyName.substr(systemName.size()));
  return rest.empty() ? "★" : std::string(rest);
}

int64_t Unsold(const State& s) {
  int64_t total = 0;
  // Saturating sum over every system with held data.
  for (const auto& [system, data] : s.unsold) total = base::SatAdd(total, unsoldValue(data));
  return total;
}

bool FootfallAvailable(const State& s, const Body& b) {
  // Needs a scan that reported the footfall flag at all, and an unpopulated current system.
  return b.Landable && b.FootfallKnown && !b.WasFootfalled && s.Sys && s.Sys->Population == 0;
}

void scan(State& s, const ev& e) {
  System* sys = eventSystem(s, e);
  // Scans that give neither a star type nor a planet class make no body.
  if (sys == nullptr || (e.StarType.empty() && e.PlanetClass.empty())) return;

  Body* b = findBody(*sys, e.BodyID);
  bool fresh = b == nullptr;
  if (fresh) {
    auto made = std::make_unique<Body>();
    made->ID = e.BodyID;
    b = made.get();
    sys->Bodies.emplace(e.BodyID, std::move(made));
  }
  // A body that so far came only from a nav-beacon scan takes the kind of this scan.
  bool beaconRescan = !fresh && b->NavBeacon && !b->Class.empty();

  b->Name = e.BodyName;
  b->Short = shortBodyName(sys->Name, e.BodyName);
  b->DistLS = e.DistLS;
  b->WasDiscovered = e.WasDiscovered;
  b->WasMapped = e.WasMapped;
  if (e.WasFootfalled) {
    b->WasFootfalled = *e.WasFootfalled;
    b->FootfallKnown = true;
  }
  if (!e.StarType.empty()) {
    b->Star = true;
    b->Class = e.StarType;
    b->Mass = e.StellarMass;
    // The first arrival star scanned gives the system its star class.
    if (b->DistLS == 0 && sys->StarClass.empty()) sys->StarClass = e.StarType;
  } else {
    b->Class = e.PlanetClass;
    b->Terraformable = e.TerraformState == "Terraformable" || e.TerraformState == "Terraforming";
    b->Landable = e.Landable;
    b->Mass = e.MassEM;
  }

  bool beaconScan = e.ScanType == "NavBeaconDetail";
  // A nav-beacon scan never turns a body already known otherwise into beacon data; a scan of the
  // commander's own always clears the flag.
  if (fresh || beaconRescan) {
    b->NavBeacon = beaconScan;
  } else if (!beaconScan) {
    b->NavBeacon = false;
  }
  // Shares are kept even for beacon data, since the arrival star's data pays for them.
  recordShare(s, sys->Name, *b);
  if (b->NavBeacon) return;  // nav-beacon data is not held exploration data
  recordUnsold(s, sys->Name, *b);
}

void discoveryScan(State& s, const ev& e) {
  System* sys = eventSystem(s, e);
  if (sys == nullptr) return;
  sys->Honked = true;
  // The honk gives the game's body count, which unsoldValue uses for unclassed bodies.
  sys->BodyCount = e.BodyCount;
  recordCount(s, sys->Name, e.BodyCount);
}

void allBodiesFound(State& s, const ev& e) {
  System* sys = eventSystem(s, e);
  if (sys == nullptr) return;
  sys->AllFound = true;
  // Without a honk, the bodies held stand in for the count.
  if (sys->BodyCount == 0) sys->BodyCount = static_cast<int64_t>(sys->Bodies.size());
  if (e.Count > 0) recordCount(s, sys->Name, e.Count);
}

void mappingDone(State& s, const ev& e) {
  System* sys = eventSystem(s, e);
  if (sys == nullptr) return;
  Body* b = findBody(*sys, e.BodyID);
  // Only the first mapping event counts.
  if (b == nullptr || b->Mapped) return;
  b->Mapped = true;
  // Efficient when the probes used stay within the target: a target of 6 with 5 probes used.
  b->Efficient = e.Efficiency >= e.ProbesUsed;
  recordUnsold(s, sys->Name, *b);
}

void bodySignals(State& s, const ev& e) {
  System* sys = eventSystem(s, e);
  if (sys == nullptr) return;
  Body* b = findBody(*sys, e.BodyID);
  if (b == nullptr) {
    auto made = std::make_unique<Body>();
    made->ID = e.BodyID;
    made->Name = e.BodyName;
    made->Short = shortBodyName(sys->Name, e.BodyName);
    // Rings are no bodies. Only the name after the system's own is looked at, so that
    // a system with "Ring" in its name keeps its bodies.
    if (made->Short.find("Ring") != std::string::npos) return;
    b = made.get();
    sys->Bodies.emplace(e.BodyID, std::move(made));
  }
  for (const signalCount& signal : e.Signals) {
    // The last "Biological" signal in the list sets the count.
    if (signal.Type.find("Biological") != std::string::npos) b->Bio = signal.Count;
  }
  // An event with no genera keeps those reported before.
  if (!e.Genuses.empty()) {
    b->Genuses.clear();
    for (const genusName& g : e.Genuses) b->Genuses.push_back(GenusRef{g.Genus, g.GenusLoc});
  }
}

void sellExploration(State& s, const ev& e) {
  // Names with no held data are ignored.
  for (const std::string& name : e.Systems) s.unsold.erase(name);
  for (const systemRef& ref : e.Discovered) s.unsold.erase(ref.SystemName);
}

}  // namespace ostrevane::ed
