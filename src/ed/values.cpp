/*
 * Computes the credit values of exploration and exobiology data. A star starts from a class
 * constant scaled by its mass. A planet starts from a class row scaled by a power of its mass,
 * with a floor of 500. Mapping and first-discovery factors then multiply these values, and each
 * public function converts to whole credits once, at the end. Arrival shares reuse the same bases
 * at a third, and species values come from a constant table sorted at compile time and searched by
 * binary search.
 */
#include "ed/values.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "base/saturate.h"
#include "ed/table_lookup.h"

namespace ostrevane::ed {

namespace {

// The base constant and terraforming bonus of a planet class.
struct planetBaseK {
  // Class text as the game writes it; planetBase compares it case-sensitively.
  std::string_view Class;
  // Constant used for every planet of the class.
  double K;
  // Added to K only for a terraformable body or an "Earthlike body"; 0 where the class has no
  // bonus.
  double KT;
};

// Searched linearly by planetBase. A class not listed falls to kOtherPlanet. "Earthlike body"
// always takes its KT, so it starts at 64831 + 116295 = 181126 before mass.
constexpr planetBaseK kPlanetBaseK[] = {
    {"Water world", 64831, 116295},
    {"Earthlike body", 64831, 116295},
    {"Ammonia world", 96932, 0},
    {"Metal rich body", 21790, 0},
    {"High metal content body", 9654, 100677},
    {"Sudarsky class I gas giant", 1656, 0},
    {"Sudarsky class II gas giant", 9654, 100677},
};
// Used for any class name absent from the table: K 300, plus KT 93328 when terraformable.
constexpr planetBaseK kOtherPlanet = {"", 300, 93328};

// Applied to the base value and again after the mapping factors in PlanetValue.
constexpr double kPlanetFloor = 500;          // the least a planet is worth
constexpr double kFirstDiscoveryFactor = 2.6;
// ArrivalShares counts each unclassed body at the planet floor.
constexpr double kUnclassedShare = kPlanetFloor;  // a counted body that no scan classed

const planetBaseK& planetBase(std::string_view planetClass) {
  for (const planetBaseK& row : kPlanetBaseK) {
    if (row.Class == planetClass) return row;
  }
  return kOtherPlanet;
}

// A star's worth before any factor.
double starBase(std::string_view starClass, double solarMasses) {
  // The constant for every class not named below, "K" included.
  double k = 1200;
  // Any class beginning with "D" matches, so "DA" and "DAB" alike take this constant.
  if (starClass.starts_with('D')) {
    k = 14057;  // white dwarfs
  } else if (starClass == "N" || starClass == "H") {
    k = 22628;
  } else if (starClass == "SupermassiveBlackHole") {
    k = 33.5678;
  }
  double m = std::max(solarMasses, 0.0);
  // Mass adds k/66.25 per solar mass: class "K" at 1 solar mass gives 1200 + 1200/66.25 ≈ 1218.11.
  // A mass of zero or below leaves k alone.
  return k + m * k / 66.25;
}

// A planet's worth before any mapping or first-discovery factor.
double planetBaseValue(std::string_view planetClass, bool terraformable, double earthMasses) {
  const planetBaseK& row = planetBase(planetClass);
  double k = row.K;
  // An Earthlike body gets the bonus whatever the flag says.
  if (terraformable || planetClass == "Earthlike body") k = k + row.KT;
  double m = std::max(earthMasses, 0.0);
  // Mass enters as its fifth root. A "Water world" of 1 Earth mass gives 64831 + 0.56591828 ×
  // 64831 ≈ 101520. An unlisted class of mass 0 gives 300, which is lifted to the 500 floor.
  return std::max(kPlanetFloor, k + 0.56591828 * k * std::pow(m, 0.2));
}

// Every public value passes through here once, after all factors, so rounding never compounds
// between steps.
int64_t credits(double v) { return base::TruncateToInt64(base::RoundHalfAwayFromZero(v)); }

// Keys are kept exactly as the journal writes them, "$" and "_Name;" included, because
// SpeciesValue compares bytes without normalising. Rows stay grouped by genus, and speciesValues
// returns this order.
constexpr bioSp kSpecies[] = {
    {"$Codex_Ent_Aleoids_01_Name;", "$Codex_Ent_Aleoids_Genus_Name;", 7252500},
    {"$Codex_Ent_Aleoids_02_Name;", "$Codex_Ent_Aleoids_Genus_Name;", 6284600},
    {"$Codex_Ent_Aleoids_03_Name;", "$Codex_Ent_Aleoids_Genus_Name;", 3385200},
    {"$Codex_Ent_Aleoids_04_Name;", "$Codex_Ent_Aleoids_Genus_Name;", 3385200},
    {"$Codex_Ent_Aleoids_05_Name;", "$Codex_Ent_Aleoids_Genus_Name;", 12934900},
    {"$Codex_Ent_Sphere_Name;", "$Codex_Ent_Sphere_Name;", 1499900},
    {"$Codex_Ent_SphereABCD_01_Name;", "$Codex_Ent_Sphere_Name;", 1499900},
    {"$Codex_Ent_SphereABCD_02_Name;", "$Codex_Ent_Sphere_Name;", 1499900},
    {"$Codex_Ent_SphereABCD_03_Name;", "$Codex_Ent_Sphere_Name;", 1499900},
    {"$Codex_Ent_SphereEFGH_01_Name;", "$Codex_Ent_Sphere_Name;", 1499900},
    {"$Codex_Ent_SphereEFGH_02_Name;", "$Codex_Ent_Sphere_Name;", 1499900},
    {"$Codex_Ent_SphereEFGH_03_Name;", "$Codex_Ent_Sphere_Name;", 1499900},
    {"$Codex_Ent_SphereEFGH_Name;", "$Codex_Ent_Sphere_Name;", 1499900},
    {"$Codex_Ent_Bacterial_01_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 1000000},
    {"$Codex_Ent_Bacterial_02_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 5289900},
    {"$Codex_Ent_Bacterial_03_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 4934500},
    {"$Codex_Ent_Bacterial_04_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 1000000},
    {"$Codex_Ent_Bacterial_05_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 1000000},
    {"$Codex_Ent_Bacterial_06_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 1658500},
    {"$Codex_Ent_Bacterial_07_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 1949000},
    {"$Codex_Ent_Bacterial_08_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 8418000},
    {"$Codex_Ent_Bacterial_09_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 7774700},
    {"$Codex_Ent_Bacterial_10_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 1152500},
    {"$Codex_Ent_Bacterial_11_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 4638900},
    {"$Codex_Ent_Bacterial_12_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 1689800},
    {"$Codex_Ent_Bacterial_13_Name;", "$Codex_Ent_Bacterial_Genus_Name;", 3897000},
    {"$Codex_Ent_Seed_Name;", "$Codex_Ent_Brancae_Name;", 1593700},
    {"$Codex_Ent_SeedABCD_01_Name;", "$Codex_Ent_Brancae_Name;", 1593700},
    {"$Codex_Ent_SeedABCD_02_Name;", "$Codex_Ent_Brancae_Name;", 1593700},
    {"$Codex_Ent_SeedABCD_03_Name;", "$Codex_Ent_Brancae_Name;", 1593700},
    {"$Codex_Ent_SeedEFGH_01_Name;", "$Codex_Ent_Brancae_Name;", 1593700},
    {"$Codex_Ent_SeedEFGH_02_Name;", "$Codex_Ent_Brancae_Name;", 1593700},
    {"$Codex_Ent_SeedEFGH_03_Name;", "$Codex_Ent_Brancae_Name;", 1593700},
    {"$Codex_Ent_SeedEFGH_Name;", "$Codex_Ent_Brancae_Name;", 1593700},
    {"$Codex_Ent_Cactoid_01_Name;", "$Codex_Ent_Cactoid_Genus_Name;", 3667600},
    {"$Codex_Ent_Cactoid_02_Name;", "$Codex_Ent_Cactoid_Genus_Name;", 2483600},
    {"$Codex_Ent_Cactoid_03_Name;", "$Codex_Ent_Cactoid_Genus_Name;", 16202800},
    {"$Codex_Ent_Cactoid_04_Name;", "$Codex_Ent_Cactoid_Genus_Name;", 3667600},
    {"$Codex_Ent_Cactoid_05_Name;", "$Codex_Ent_Cactoid_Genus_Name;", 2483600},
    {"$Codex_Ent_Clypeus_01_Name;", "$Codex_Ent_Clypeus_Genus_Name;", 8418000},
    {"$Codex_Ent_Clypeus_02_Name;", "$Codex_Ent_Clypeus_Genus_Name;", 11873200},
    {"$Codex_Ent_Clypeus_03_Name;", "$Codex_Ent_Clypeus_Genus_Name;", 16202800},
    {"$Codex_Ent_Conchas_01_Name;", "$Codex_Ent_Conchas_Genus_Name;", 4572400},
    {"$Codex_Ent_Conchas_02_Name;", "$Codex_Ent_Conchas_Genus_Name;", 7774700},
    {"$Codex_Ent_Conchas_03_Name;", "$Codex_Ent_Conchas_Genus_Name;", 2352400},
    {"$Codex_Ent_Conchas_04_Name;", "$Codex_Ent_Conchas_Genus_Name;", 19010800},
    {"$Codex_Ent_Electricae_01_Name;", "$Codex_Ent_Electricae_Genus_Name;", 6284600},
    {"$Codex_Ent_Electricae_02_Name;", "$Codex_Ent_Electricae_Genus_Name;", 6284600},
    {"$Codex_Ent_Fonticulus_01_Name;", "$Codex_Ent_Fonticulus_Genus_Name;", 19010800},
    {"$Codex_Ent_Fonticulus_02_Name;", "$Codex_Ent_Fonticulus_Genus_Name;", 1000000},
    {"$Codex_Ent_Fonticulus_03_Name;", "$Codex_Ent_Fonticulus_Genus_Name;", 5727600},
    {"$Codex_Ent_Fonticulus_04_Name;", "$Codex_Ent_Fonticulus_Genus_Name;", 3111000},
    {"$Codex_Ent_Fonticulus_05_Name;", "$Codex_Ent_Fonticulus_Genus_Name;", 20000000},
    {"$Codex_Ent_Fonticulus_06_Name;", "$Codex_Ent_Fonticulus_Genus_Name;", 1804100},
    {"$Codex_Ent_Shrubs_01_Name;", "$Codex_Ent_Shrubs_Genus_Name;", 1808900},
    {"$Codex_Ent_Shrubs_02_Name;", "$Codex_Ent_Shrubs_Genus_Name;", 7774700},
    {"$Codex_Ent_Shrubs_03_Name;", "$Codex_Ent_Shrubs_Genus_Name;", 1632500},
    {"$Codex_Ent_Shrubs_04_Name;", "$Codex_Ent_Shrubs_Genus_Name;", 10326000},
    {"$Codex_Ent_Shrubs_05_Name;", "$Codex_Ent_Shrubs_Genus_Name;", 1632500},
    {"$Codex_Ent_Shrubs_06_Name;", "$Codex_Ent_Shrubs_Genus_Name;", 5988000},
    {"$Codex_Ent_Shrubs_07_Name;", "$Codex_Ent_Shrubs_Genus_Name;", 1639800},
    {"$Codex_Ent_Fumerolas_01_Name;", "$Codex_Ent_Fumerolas_Genus_Name;", 6284600},
    {"$Codex_Ent_Fumerolas_02_Name;", "$Codex_Ent_Fumerolas_Genus_Name;", 16202800},
    {"$Codex_Ent_Fumerolas_03_Name;", "$Codex_Ent_Fumerolas_Genus_Name;", 7500900},
    {"$Codex_Ent_Fumerolas_04_Name;", "$Codex_Ent_Fumerolas_Genus_Name;", 6284600},
    {"$Codex_Ent_Fungoids_01_Name;", "$Codex_Ent_Fungoids_Genus_Name;", 1670100},
    {"$Codex_Ent_Fungoids_02_Name;", "$Codex_Ent_Fungoids_Genus_Name;", 2680300},
    {"$Codex_Ent_Fungoids_03_Name;", "$Codex_Ent_Fungoids_Genus_Name;", 3703200},
    {"$Codex_Ent_Fungoids_04_Name;", "$Codex_Ent_Fungoids_Genus_Name;", 3330300},
    {"$Codex_Ent_Osseus_01_Name;", "$Codex_Ent_Osseus_Genus_Name;", 4027800},
    {"$Codex_Ent_Osseus_02_Name;", "$Codex_Ent_Osseus_Genus_Name;", 12934900},
    {"$Codex_Ent_Osseus_03_Name;", "$Codex_Ent_Osseus_Genus_Name;", 2404700},
    {"$Codex_Ent_Osseus_04_Name;", "$Codex_Ent_Osseus_Genus_Name;", 3156300},
    {"$Codex_Ent_Osseus_05_Name;", "$Codex_Ent_Osseus_Genus_Name;", 1483000},
    {"$Codex_Ent_Osseus_06_Name;", "$Codex_Ent_Osseus_Genus_Name;", 9739000},
    {"$Codex_Ent_Recepta_01_Name;", "$Codex_Ent_Recepta_Genus_Name;", 12934900},
    {"$Codex_Ent_Recepta_02_Name;", "$Codex_Ent_Recepta_Genus_Name;", 16202800},
    {"$Codex_Ent_Recepta_03_Name;", "$Codex_Ent_Recepta_Genus_Name;", 14313700},
    {"$Codex_Ent_Ground_Struct_Ice_Name;", "$Codex_Ent_Ground_Struct_Ice_Name;", 1628800},
    {"$Codex_Ent_Stratum_01_Name;", "$Codex_Ent_Stratum_Genus_Name;", 2448900},
    {"$Codex_Ent_Stratum_02_Name;", "$Codex_Ent_Stratum_Genus_Name;", 1362000},
    {"$Codex_Ent_Stratum_03_Name;", "$Codex_Ent_Stratum_Genus_Name;", 2788300},
    {"$Codex_Ent_Stratum_04_Name;", "$Codex_Ent_Stratum_Genus_Name;", 2448900},
    {"$Codex_Ent_Stratum_05_Name;", "$Codex_Ent_Stratum_Genus_Name;", 1362000},
    {"$Codex_Ent_Stratum_06_Name;", "$Codex_Ent_Stratum_Genus_Name;", 16202800},
    {"$Codex_Ent_Stratum_07_Name;", "$Codex_Ent_Stratum_Genus_Name;", 19010800},
    {"$Codex_Ent_Stratum_08_Name;", "$Codex_Ent_Stratum_Genus_Name;", 2637500},
    {"$Codex_Ent_Tube_Name;", "$Codex_Ent_Tube_Name;", 1514500},
    {"$Codex_Ent_TubeABCD_01_Name;", "$Codex_Ent_Tube_Name;", 1514500},
    {"$Codex_Ent_TubeABCD_02_Name;", "$Codex_Ent_Tube_Name;", 1514500},
    {"$Codex_Ent_TubeABCD_03_Name;", "$Codex_Ent_Tube_Name;", 1514500},
    {"$Codex_Ent_TubeEFGH_01_Name;", "$Codex_Ent_Tube_Name;", 1514500},
    {"$Codex_Ent_TubeEFGH_02_Name;", "$Codex_Ent_Tube_Name;", 1514500},
    {"$Codex_Ent_TubeEFGH_03_Name;", "$Codex_Ent_Tube_Name;", 1514500},
    {"$Codex_Ent_TubeEFGH_Name;", "$Codex_Ent_Tube_Name;", 1514500},
    {"$Codex_Ent_Tubus_01_Name;", "$Codex_Ent_Tubus_Genus_Name;", 2415500},
    {"$Codex_Ent_Tubus_02_Name;", "$Codex_Ent_Tubus_Genus_Name;", 5727600},
    {"$Codex_Ent_Tubus_03_Name;", "$Codex_Ent_Tubus_Genus_Name;", 11873200},
    {"$Codex_Ent_Tubus_04_Name;", "$Codex_Ent_Tubus_Genus_Name;", 2637500},
    {"$Codex_Ent_Tubus_05_Name;", "$Codex_Ent_Tubus_Genus_Name;", 7774700},
    {"$Codex_Ent_Tussocks_01_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 5853800},
    {"$Codex_Ent_Tussocks_02_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 3227700},
    {"$Codex_Ent_Tussocks_03_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 1849000},
    {"$Codex_Ent_Tussocks_04_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 1766600},
    {"$Codex_Ent_Tussocks_05_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 1766600},
    {"$Codex_Ent_Tussocks_06_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 1000000},
    {"$Codex_Ent_Tussocks_07_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 4447100},
    {"$Codex_Ent_Tussocks_08_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 3252500},
    {"$Codex_Ent_Tussocks_09_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 1000000},
    {"$Codex_Ent_Tussocks_10_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 1766600},
    {"$Codex_Ent_Tussocks_11_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 3472400},
    {"$Codex_Ent_Tussocks_12_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 7774700},
    {"$Codex_Ent_Tussocks_13_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 19010800},
    {"$Codex_Ent_Tussocks_14_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 14313700},
    {"$Codex_Ent_Tussocks_15_Name;", "$Codex_Ent_Tussocks_Genus_Name;", 7025800},
    // Bark Mounds and Amphora Plant: the game writes the species' key as the genus too.
    {"$Codex_Ent_Cone_Name;", "$Codex_Ent_Cone_Name;", 1471900},
    {"$Codex_Ent_Vents_Name;", "$Codex_Ent_Vents_Name;", 1628800},
    {"$Codex_Ent_Ingensradices_Unicus_Name;", "$Codex_Ent_Ingensradices_Genus_Name;", 119037},
};
// Adding or removing a row means changing this count too, so an edit cannot silently drop an
// entry.
static_assert(std::size(kSpecies) == 118, "the species table");

// Sorted at compile time. Lookups use this copy, while kSpecies keeps its genus order for
// speciesValues.
constexpr auto kSpeciesByKey = sortedBy(kSpecies, &bioSp::Species);
// A duplicated species key stops the build, since findSorted would only ever return the first of
// the two.
static_assert(uniqueKeys(kSpeciesByKey, &bioSp::Species), "each species once");

}  // namespace

int64_t StarValue(std::string_view starClass, bool firstDiscovery, double solarMasses) {
  double v = starBase(starClass, solarMasses);
  // Class "K" of 1 solar mass, first discovered, gives 1218.11 × 2.6 ≈ 3167.09, which becomes
  // 3167.
  if (firstDiscovery) v = v * kFirstDiscoveryFactor;
  return credits(v);
}

int64_t PlanetValue(std::string_view planetClass, bool terraformable, bool firstDiscovery,
                    bool mapped, bool firstMapped, bool efficient, double earthMasses) {
  double v = planetBaseValue(planetClass, terraformable, earthMasses);
  // Mapping multiplies by 3.3333333333. A first mapping uses 3.699622554 when the planet is also
  // first discovered (its 2.6 comes later) and 8.0956 otherwise.
  if (mapped) {
    double f = 3.3333333333;
    if (firstMapped) f = firstDiscovery ? 3.699622554 : 8.0956;
    v = v * f;
    // The mapping bonus is at least 555. A 500 base mapped plainly becomes 1666.67; 30% of that is
    // 500, so 555 is added, giving 2221.67. An efficient mapping makes it 2777.08, which becomes
    // 2777.
    v = v + std::max(0.3 * v, 555.0);
    if (efficient) v = v * 1.25;
  }
  // The floor applies again after mapping. For an unmapped planet it only repeats the floor from
  // planetBaseValue.
  v = std::max(kPlanetFloor, v);
  if (firstDiscovery) v = v * kFirstDiscoveryFactor;
  return credits(v);
}

double StarShare(std::string_view starClass, double solarMasses) {
  // No 500 floor here, unlike PlanetShare: a "K" star of 1 solar mass shares 1218.11 / 3 ≈ 406.04.
  return starBase(starClass, solarMasses) / 3;
}

double PlanetShare(std::string_view planetClass, bool terraformable, double earthMasses) {
  // The floor comes after the division, so a planet at the 500 floor shares 500, not 166.67.
  return std::max(kPlanetFloor, planetBaseValue(planetClass, terraformable, earthMasses) / 3);
}

int64_t ArrivalShares(double classedShares, int64_t unclassed, bool firstDiscovery) {
  // A negative unclassed count counts as 0. Shares of 1000 plus 3 unclassed bodies give 1000 +
  // 1500 = 2500, or 6500 with first discovery.
  double v = classedShares + kUnclassedShare * static_cast<double>(std::max<int64_t>(unclassed, 0));
  if (firstDiscovery) v = v * kFirstDiscoveryFactor;
  return credits(v);
}

bool Valuable(std::string_view planetClass) {
  // Exact, case-sensitive match on the three class names.
  return planetClass == "Water world" || planetClass == "Earthlike body" ||
         planetClass == "Ammonia world";
}

// Returns the table in its own genus order, not the sorted copy.
std::span<const bioSp> speciesValues() { return kSpecies; }

int64_t SpeciesValue(std::string_view species) {
  // Binary search over the sorted copy. The key must match byte for byte, so a key with different
  // case or trimming gives 0.
  const bioSp* row = findSorted<bioSp>(kSpeciesByKey, &bioSp::Species, species);
  return row != nullptr ? row->Value : 0;
}

}  // namespace ostrevane::ed
