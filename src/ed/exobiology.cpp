#include "ed/exobiology.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/event.h"
#include "ed/exploration.h"
#include "ed/state.h"
#include "ed/values.h"

namespace ostrevane::ed {

namespace {

struct colonyRange {
  std::string_view Key;  // found in the lower-cased genus name
  double Metres;
};

// Tried in this order; the first key that the name contains gives the distance.
constexpr colonyRange kColonyRange[] = {
    {"aleoida", 150},     {"bacteri", 500}, {"cactoida", 300}, {"clypeus", 150},
    {"concha", 150},      {"electricae", 1000}, {"fonticulua", 500}, {"frutexa", 150},
    {"fumerola", 100},    {"fungoida", 300}, {"osseus", 800},   {"recepta", 150},
    {"stratum", 500},     {"tubus", 800},    {"tussock", 200},  {"tussocks", 200},
    {"amphora", 100},     {"anemone", 100},  {"brain", 100},    {"crystalline", 100},
    {"bark", 100},        {"tuber", 100},    {"radicoida", 15},
};
static_assert(std::size(kColonyRange) == 23, "the colony ranges");

struct englishGenus {
  std::string_view Key;      // as the journal writes "Genus", the same in every language
  std::string_view English;  // the genus's shown name in an English client
};

// Every genus of the species table, for the distance of a genus whose shown name is in
// another language.
constexpr englishGenus kGenusNames[] = {
    {"$Codex_Ent_Aleoids_Genus_Name;", "Aleoida"},
    {"$Codex_Ent_Sphere_Name;", "Anemone"},
    {"$Codex_Ent_Bacterial_Genus_Name;", "Bacterium"},
    {"$Codex_Ent_Brancae_Name;", "Brain Trees"},
    {"$Codex_Ent_Cactoid_Genus_Name;", "Cactoida"},
    {"$Codex_Ent_Clypeus_Genus_Name;", "Clypeus"},
    {"$Codex_Ent_Conchas_Genus_Name;", "Concha"},
    {"$Codex_Ent_Electricae_Genus_Name;", "Electricae"},
    {"$Codex_Ent_Fonticulus_Genus_Name;", "Fonticulua"},
    {"$Codex_Ent_Shrubs_Genus_Name;", "Frutexa"},
    {"$Codex_Ent_Fumerolas_Genus_Name;", "Fumerola"},
    {"$Codex_Ent_Fungoids_Genus_Name;", "Fungoida"},
    {"$Codex_Ent_Osseus_Genus_Name;", "Osseus"},
    {"$Codex_Ent_Recepta_Genus_Name;", "Recepta"},
    {"$Codex_Ent_Ground_Struct_Ice_Name;", "Crystalline Shards"},
    {"$Codex_Ent_Stratum_Genus_Name;", "Stratum"},
    {"$Codex_Ent_Tube_Name;", "Sinuous Tubers"},
    {"$Codex_Ent_Tubus_Genus_Name;", "Tubus"},
    {"$Codex_Ent_Tussocks_Genus_Name;", "Tussock"},
    {"$Codex_Ent_Cone_Name;", "Bark Mounds"},
    {"$Codex_Ent_Vents_Name;", "Amphora Plant"},
    {"$Codex_Ent_Ingensradices_Genus_Name;", "Radicoida"},
};
static_assert(std::size(kGenusNames) == 22, "the genera of the species table");

constexpr int64_t kAnalysed = 3;  // samples of a complete analysis

std::string_view trimAffixes(std::string_view key) {
  constexpr std::string_view kPrefix = "$Codex_Ent_";
  constexpr std::string_view kSuffix = "_Genus_Name;";
  if (key.starts_with(kPrefix)) key.remove_prefix(kPrefix.size());
  if (key.ends_with(kSuffix)) key.remove_suffix(kSuffix.size());
  return key;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The journal writes the body id of an organic scan as a number under "Body"; lines
// that carry "BodyID" instead are read from there.
int64_t organicBodyID(const ev& e) {
  if (std::optional<int64_t> id = e.Body.AsInt64()) return *id;
  return e.BodyID;
}

int64_t genusTotal(const State& s, const Body& b) {
  int64_t total = 0;
  for (const GenusValue& g : BodyGenera(s, b)) total += g.Max;
  return total;
}

}  // namespace

double ColonyRange(std::string_view genusName) {
  std::string lower = base::ToLower(genusName);
  for (const colonyRange& row : kColonyRange) {
    if (lower.find(row.Key) != std::string::npos) return row.Metres;
  }
  return 0;
}

double ColonyRangeOfKey(std::string_view genusKey) {
  for (const englishGenus& row : kGenusNames) {
    if (row.Key == genusKey) return ColonyRange(row.English);
  }
  return 0;
}

double SurfaceDistance(double lat1, double lon1, double lat2, double lon2, double radius) {
  double phi1 = radians(lat1);
  double phi2 = radians(lat2);
  double dPhi = phi2 - phi1;
  double dLambda = radians(lon2 - lon1);
  double sinPhi = std::sin(dPhi / 2);
  double sinLambda = std::sin(dLambda / 2);
  double a = sinPhi * sinPhi + std::cos(phi1) * std::cos(phi2) * sinLambda * sinLambda;
  a = std::clamp(a, 0.0, 1.0);  // rounding can leave it just outside near antipodes
  return 2 * radius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

GenusValue GenusInfo(const State& s, std::string_view key, std::string_view name) {
  GenusValue g;
  g.Key = key;
  g.Name = name.empty() ? trimAffixes(key) : name;
  for (const bioSp& row : speciesValues()) {
    if (row.Genus != key) continue;
    ++g.Species;
    if (g.Min == 0 || row.Value < g.Min) g.Min = row.Value;
    g.Max = std::max(g.Max, row.Value);
    if (s.analysed.contains(row.Species)) g.NewToYou = false;
  }
  return g;
}

std::vector<GenusValue> BodyGenera(const State& s, const Body& b) {
  std::vector<GenusValue> out;
  out.reserve(b.Genuses.size());
  for (const GenusRef& ref : b.Genuses) out.push_back(GenusInfo(s, ref.Key, ref.Name));
  std::ranges::sort(out, [](const GenusValue& x, const GenusValue& y) {
    if (x.Max != y.Max) return x.Max > y.Max;
    if (x.Name != y.Name) return x.Name < y.Name;
    return x.Key < y.Key;
  });
  return out;
}

const Body* BioBody(const State& s) {
  if (!s.Sys) return nullptr;
  std::string wanted = base::ToLower(s.Status.Body.empty() ? s.Near : s.Status.Body);
  const Body* best = nullptr;
  int64_t bestTotal = 0;
  for (const auto& [id, body] : s.Sys->Bodies) {
    if (body->Genuses.empty()) continue;
    if (!wanted.empty() && base::ToLower(body->Name) == wanted) return body.get();
  }
  for (const auto& [id, body] : s.Sys->Bodies) {
    if (body->Genuses.empty()) continue;
    int64_t total = genusTotal(s, *body);
    if (total > bestTotal) {
      best = body.get();
      bestTotal = total;
    }
  }
  return best;
}

double SampleDistance(const State& s) {
  if (!s.Bio || s.Bio->Points.empty() || !s.Status.HasLatLon || !(s.Status.Radius > 0)) return -1;
  double nearest = -1;
  for (const auto& [lat, lon] : s.Bio->Points) {
    double d = SurfaceDistance(lat, lon, s.Status.Lat, s.Status.Lon, s.Status.Radius);
    if (nearest < 0 || d < nearest) nearest = d;
  }
  return nearest;
}

void scanOrganic(State& s, const ev& e) {
  const std::string& genus = e.GenusLoc.empty() ? e.Genus : e.GenusLoc;
  int64_t bodyID = organicBodyID(e);
  // A "Log" is the first sample of an organism, so after a finished analysis it
  // starts a new record even for the same species on the same body.
  bool restart = !s.Bio || s.Bio->Species != e.SpeciesLoc || s.Bio->BodyID != bodyID ||
                 (e.ScanType == "Log" && s.Bio->Samples >= kAnalysed);
  if (restart) {
    auto bio = std::make_unique<Bio>();
    bio->Species = e.SpeciesLoc;
    bio->Variant = e.VariantLoc;
    bio->BodyID = bodyID;
    bio->Range = ColonyRange(genus);
    if (bio->Range == 0) bio->Range = ColonyRangeOfKey(e.Genus);
    bio->Value = SpeciesValue(e.Species);
    s.Bio = std::move(bio);
  }
  if (!e.VariantLoc.empty()) s.Bio->Variant = e.VariantLoc;

  if (e.ScanType == "Log" || e.ScanType == "Sample") {
    ++s.Bio->Samples;
    if (s.Status.HasLatLon) s.Bio->Points.emplace_back(s.Status.Lat, s.Status.Lon);
  } else if (e.ScanType == "Analyse") {
    s.Bio->Samples = kAnalysed;
    ++s.UnsoldBio;
    s.UnsoldBioValue += s.Bio->Value;
    s.analysed.emplace(e.Species);
  }
}

// A sale lists each sample sold, which takes away what its analysis added: its species'
// value. Neither figure goes below 0.
void sellOrganic(State& s, const ev& e) {
  int64_t value = 0;
  for (const soldSample& sample : e.BioData) value = base::SatAdd(value, SpeciesValue(sample.Species));
  const int64_t sold = static_cast<int64_t>(e.BioData.size());
  s.UnsoldBio = std::max<int64_t>(0, s.UnsoldBio - sold);
  s.UnsoldBioValue = std::max<int64_t>(0, base::SatSub(s.UnsoldBioValue, value));
}

}  // namespace ostrevane::ed
