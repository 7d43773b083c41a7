#pragma once
// Exobiology: the organism being sampled, the genera reported on bodies and the
// value of analysed organisms not yet sold.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ed/forward.h"

namespace ostrevane::ed {

// A genus reported on a body.
struct GenusRef {
  std::string Key;   // the genus key as the journal writes it ("Genus")
  std::string Name;  // its shown name ("Genus_Localised")
};

// The organism being sampled; held by Bio of State, absent when none.
struct Bio {
  std::string Species;  // shown name ("Species_Localised")
  std::string Variant;  // shown name ("Variant_Localised"); empty when none was reported
  int64_t BodyID = 0;
  int64_t Samples = 0;                           // 1 or 2 while sampling, 3 once analysed
  int64_t Value = 0;                             // credits; 0 when the species is unknown
  std::vector<std::pair<double, double>> Points; // (latitude, longitude) of each sample, degrees
  double Range = 0;                              // metres between samples of the genus; 0 unknown
};

// A genus with the range of what its species sell for.
struct GenusValue {
  std::string Key;
  std::string Name;       // shown name
  int64_t Min = 0;        // smallest species value of the genus
  int64_t Max = 0;        // largest
  int64_t Species = 0;    // species of the genus in the table
  bool NewToYou = true;   // the commander has analysed none of them
};

struct Body;

// Minimum distance in metres between two samples of a genus, by its name; 0 unknown.
double ColonyRange(std::string_view genusName);
// The same by the genus's key ("Genus"), for a genus of the species table: the distance of
// its English name; 0 for another key.
double ColonyRangeOfKey(std::string_view genusKey);

// Great-circle distance in metres between two positions in degrees on a sphere of the
// radius in metres.
double SurfaceDistance(double lat1, double lon1, double lat2, double lon2, double radius);

// The genus's values; the name given, or one made from the key when empty. Caller
// holds Mu (as for the three below).
GenusValue GenusInfo(const State& s, std::string_view key, std::string_view name);

// The genera reported on a body, the most valuable first (equal ones by name, then key).
std::vector<GenusValue> BodyGenera(const State& s, const Body& b);

// The body whose biology to show: the one the commander is at, else the one whose
// genera are worth most (the lowest body id among equals); nullptr when none.
const Body* BioBody(const State& s);

// Metres from the status position to the nearest sample point of the organism being
// sampled; -1 when there is no organism, no point, no position or no body radius.
double SampleDistance(const State& s);

// Journal steps, run by the dispatcher under Mu.
void scanOrganic(State& s, const ev& e);  // "ScanOrganic"
void sellOrganic(State& s, const ev& e);  // "SellOrganicData"

}  // namespace ostrevane::ed
