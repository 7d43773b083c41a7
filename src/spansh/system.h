#pragma once
// What Spansh has on record for one star system: the summary of its system dump.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/time.h"

namespace ostrevane::spansh {

struct System {
  std::int64_t ID64 = 0;  // the system's 64-bit address
  std::string Name;
  bool Known = false;      // the service has the system on record
  int BodyCount = 0;       // bodies the system has, as recorded
  int Bodies = 0;          // stars and planets listed in the dump (barycentres left out)
  int Stars = 0;
  int ELW = 0;             // earth-like worlds
  int WW = 0;              // water worlds
  int AW = 0;              // ammonia worlds
  int Terraform = 0;       // terraformable bodies (earth-like and ammonia worlds never count)
  int Bio = 0;             // bodies with biology
  int Landable = 0;
  std::int64_t Population = 0;
  base::Time Updated;      // when the record was last updated; zero when unknown

  // Every body of the system is on record.
  bool Complete() const { return BodyCount >= 1 && Bodies >= BodyCount; }
};

// The summary of one dump reply. A reply without "system" is an unknown system (Known
// false, no error); a body that is not JSON of the dump's shape is "unexpected reply from Spansh".
[[nodiscard]] std::expected<System, std::string> Decode(std::string_view body);

// The dump's "date": "2006-01-02 15:04:05+07", "... 15:04:05Z" or "+07:00", RFC 3339, or
// "2006-01-02 15:04:05" (UTC); the zero time when it is none of those.
base::Time ParseDumpDate(std::string_view date);

}  // namespace ostrevane::spansh
