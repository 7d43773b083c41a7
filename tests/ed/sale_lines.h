#pragma once
// A two-star system whose exploration data the game sold on 2025-11-12 for a BaseValue of
// 4,778: the arrival star A (class F, 1.285156 solar masses, already discovered) and B
// (class K, 0.648438 solar masses, a first discovery), both counted by the discovery scan.
// The lines carry the game's own figures (system address and times stand in); the members
// that the game state does not read are left out.

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrevane::ed::testing {

inline constexpr std::string_view kSaleSystem = "Wregoe JS-J d9-7";
inline constexpr int64_t kSalePaid = 4778;  // "BaseValue" of the sale

inline std::string saleLine(std::string_view time, std::string_view event, std::string_view members) {
  return "{ \"timestamp\":\"2025-11-12T" + std::string(time) + "Z\", \"event\":\"" + std::string(event) +
         "\", " + std::string(members) + " }";
}

inline std::string saleSystemMembers() {
  return "\"StarSystem\":\"" + std::string(kSaleSystem) + "\", \"SystemAddress\":2557887812314";
}

inline std::string saleArrival() {
  return saleLine("20:14:05", "FSDJump", saleSystemMembers() + ", \"Population\":0");
}

// A scan of A at the arrival point; discovered true as the game wrote it, false to make it a
// first discovery.
inline std::string saleStarA(bool discovered = true) {
  return saleLine("20:14:06", "Scan",
                  "\"ScanType\":\"AutoScan\", \"BodyName\":\"" + std::string(kSaleSystem) +
                      " A\", \"BodyID\":1, " + saleSystemMembers() +
                      ", \"DistanceFromArrivalLS\":0.000000, \"StarType\":\"F\", \"Subclass\":5, "
                      "\"StellarMass\":1.285156, \"WasDiscovered\":" +
                      (discovered ? "true" : "false") + ", \"WasMapped\":false");
}

inline std::string saleStarB() {
  return saleLine("20:14:41", "Scan",
                  "\"ScanType\":\"Detailed\", \"BodyName\":\"" + std::string(kSaleSystem) +
                      " B\", \"BodyID\":2, " + saleSystemMembers() +
                      ", \"DistanceFromArrivalLS\":1853.061035, \"StarType\":\"K\", \"Subclass\":7, "
                      "\"StellarMass\":0.648438, \"WasDiscovered\":false, \"WasMapped\":false");
}

inline std::string saleHonk(int bodies = 2) {
  return saleLine("20:14:20", "FSSDiscoveryScan",
                  "\"Progress\":0.5, \"BodyCount\":" + std::to_string(bodies) +
                      ", \"NonBodyCount\":0, \"SystemName\":\"" + std::string(kSaleSystem) +
                      "\", \"SystemAddress\":2557887812314");
}

inline std::string saleAllFound() {
  return saleLine("20:14:42", "FSSAllBodiesFound",
                  "\"SystemName\":\"" + std::string(kSaleSystem) + "\", \"SystemAddress\":2557887812314, \"Count\":2");
}

inline std::string saleSold() {
  return saleLine("21:40:12", "SellExplorationData",
                  "\"Systems\":[ \"" + std::string(kSaleSystem) +
                      "\" ], \"Discovered\":[ ], \"BaseValue\":4778");
}

}  // namespace ostrevane::ed::testing
