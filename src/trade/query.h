#pragma once
// One nearby-imports question to Ardent and its cache key.

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrevane::trade {

struct Query {
  std::int64_t SystemAddr = 0;  // the system searched from; 0 when only its name is known
  std::string System;           // that system's name
  std::string Commodity;        // as the service names it
  int MaxLY = 0;                // search radius, light years
  int MaxDays = 0;              // oldest market data accepted, days
  bool Carriers = false;        // fleet carriers may be buyers

  // "addr|system lower-cased|commodity|ly|days|true": queries differing only in the
  // case of the system name share it.
  std::string Key() const;
};

}  // namespace ostrevane::trade
