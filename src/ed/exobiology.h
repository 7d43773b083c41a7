#pragma once
// Exobiology: the organism being sampled, the genera reported on bodies and the
// value of analysed organisms not yet sold.

#include <cstdint>
#include <string>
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

// Journal steps, run by the dispatcher under Mu.
void scanOrganic(State& s, const ev& e);  // "ScanOrganic"
void sellOrganic(State& s, const ev& e);  // "SellOrganicData"

}  // namespace ostrevane::ed
