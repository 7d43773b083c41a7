#pragma once
// Real log-ins of one commander: an evening in the Anaconda, then log-ins on foot and in the
// SRV, which name the suit or the buggy in place of the ship, and the "Loadout" of boarding.

#include <string>
#include <vector>

#include "ed/sample_lines.h"

namespace ostrevane::ed {

// Log-in in the Anaconda (32 t tank), its loadout, a jump that used 0.066543 t and left
// 29.793457 t, and the shut-down.
inline std::vector<std::string> anacondaEvening() {
  const char* journal = "Journal.2023-07-14T084701.01.log";
  return {journalFileLine(journal, 11), journalFileLine(journal, 20), journalFileLine(journal, 117),
          journalFileLine(journal, 1721)};
}

// On foot in the exploration suit: "FuelLevel" is the suit's charge, 0.999943.
inline std::string logInOnFoot() { return journalFileLine("Journal.2023-01-06T093721.01.log", 10); }

// Boarding the Anaconda after that log-in.
inline std::string boardingLoadout() { return journalFileLine("Journal.2023-01-06T093721.01.log", 24); }

// In the SRV: "FuelLevel" 0.
inline std::string logInInSRV() { return journalFileLine("Journal.2023-07-20T182021.01.log", 11); }

}  // namespace ostrevane::ed
