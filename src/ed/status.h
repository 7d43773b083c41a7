#pragma once
// The game's status snapshot ("Status.json"): flags, fuel, position on a body,
// body name, balance, destination and GUI focus.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// The last status snapshot; the value field Status of State, replaced whole by every
// snapshot that decodes.
struct Status {
  uint32_t Flags = 0;        // "Flags" bit set as the game writes it
  uint32_t Flags2 = 0;       // "Flags2" bit set
  double Fuel = 0;           // tons in the main tank
  bool HasFuel = false;      // the snapshot carried "Fuel"
  double Lat = 0;            // degrees on the body
  double Lon = 0;            // degrees on the body
  bool HasLatLon = false;    // the snapshot carried both "Latitude" and "Longitude"
  std::string Body;          // the body the ship is near or on; empty when none
  double Radius = 0;         // that body's radius in metres
  int64_t Balance = 0;       // credits
  std::string Destination;   // name of the selected destination; empty when none
  int64_t GuiFocus = 0;      // 6, 7, 8 and 11 are map views
  base::Time At;             // the snapshot's "timestamp"
};

// Takes a "Status.json" text (that passed the watcher's brace check); true when
// something that matters changed, which also raises Version. Caller holds Mu.
bool ApplyStatus(State& s, std::string_view content);

}  // namespace ostrevane::ed
