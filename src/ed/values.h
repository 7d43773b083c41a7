#pragma once
// The game's credit values: stars and planets by the exploration value formulas, and
// the organisms of exobiology by species.

#include <cstdint>
#include <span>
#include <string_view>

namespace ostrevane::ed {

// A star's worth in credits: its class as the game writes it ("K", "DA", "N", ...),
// whether the commander discovers it first, and its mass in solar masses (negative
// counts as 0).
int64_t StarValue(std::string_view starClass, bool firstDiscovery, double solarMasses);

// A planet's worth in credits: its class ("Water world", ...), mapped states, and its
// mass in Earth masses (negative counts as 0). firstMapped and efficient count only
// when mapped.
int64_t PlanetValue(std::string_view planetClass, bool terraformable, bool firstDiscovery,
                    bool mapped, bool firstMapped, bool efficient, double earthMasses);

// What the data of a system's arrival star pays for another body of the system, before
// the arrival star's first-discovery factor: a third of the body's value as neither
// first discovered nor mapped, and for a planet at least 500.
double StarShare(std::string_view starClass, double solarMasses);
double PlanetShare(std::string_view planetClass, bool terraformable, double earthMasses);

// All that the arrival star's data pays for the rest of its system, in credits: the
// shares of the other classed bodies, 500 for each counted body that no scan classed
// (none when unclassed is below 1), times 2.6 when the arrival star is a first
// discovery; rounded once.
int64_t ArrivalShares(double classedShares, int64_t unclassed, bool firstDiscovery);

// Water worlds, Earth-like bodies and ammonia worlds, always worth mapping.
bool Valuable(std::string_view planetClass);

// One row of the species table: a species key as the journal's "Species" writes it,
// the key of its genus ("Genus") and what an analysis of it sells for.
struct bioSp {
  std::string_view Species;
  std::string_view Genus;
  int64_t Value = 0;
};

// Every species with its genus and value, grouped by genus, in a fixed order.
std::span<const bioSp> speciesValues();

// The credits a species sells for; 0 for a key not in the table.
int64_t SpeciesValue(std::string_view species);

}  // namespace ostrevane::ed
