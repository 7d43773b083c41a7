#pragma once
// Jumps that carry the commander in a ship that is not theirs, after the Anaconda's evening
// (log_ins.h): a taxi's jump, a real line of the journal samples, and a jump as crew in
// another commander's ship, of which no sample exists: the taxi's line with "Multicrew" true
// in place of "Taxi". Beside them the same jump in the commander's own ship, both false.
// Each leaves 7.818798 t in the tank that jumped and used 0.181202 t.

#include <string>
#include <string_view>

#include "ed/log_ins.h"
#include "ed/sample_lines.h"

namespace ostrevane::ed {

// A route snapshot through the system that the rides reach, Ngunabozho (K), on to Tong (M).
inline constexpr std::string_view kRouteThroughNgunabozho =
    R"({"Route":[ { "StarSystem":"Ngunabozho", "SystemAddress":4756642697962, "StarPos":[-97.87500,-33.06250,95.18750], "StarClass":"K" }, { "StarSystem":"Tong", "SystemAddress":3932009042650, "StarPos":[-102.03125,15.00000,35.00000], "StarClass":"M" } ]})";

inline constexpr std::string_view kRideKeys = R"("Taxi":true, "Multicrew":false)";

inline std::string taxiJump() {
  std::string line = sampleLine("FSDJump.jsonl", 6);
  EXPECT_NE(line.find(kRideKeys), std::string::npos) << "the sample is a taxi's jump";
  return line;
}

inline std::string jumpWithKeys(std::string_view keys) {
  std::string line = taxiJump();
  if (std::size_t at = line.find(kRideKeys); at != std::string::npos) line.replace(at, kRideKeys.size(), keys);
  return line;
}

inline std::string crewJump() { return jumpWithKeys(R"("Taxi":false, "Multicrew":true)"); }
inline std::string ownJump() { return jumpWithKeys(R"("Taxi":false, "Multicrew":false)"); }

}  // namespace ostrevane::ed
