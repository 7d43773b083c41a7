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
