// Any text: the one-pass scanner reads exactly what the parser reads, and refuses
// exactly what it refuses.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/json_readings.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane::base::json;
  testing::Readings r = testing::readBoth(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(r.scanned == r.parsed);
  FUZZ_CHECK(r.skipAgrees);
  return 0;
}
