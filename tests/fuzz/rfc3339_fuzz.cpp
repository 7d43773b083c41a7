// RFC 3339 time stamps: any text gives a time or an error, and a time written back
// reads as the same time.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/time.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  auto t = base::ParseRfc3339(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!t) {
    FUZZ_CHECK(!t.error().empty());
    return 0;
  }
  auto nano = base::ParseRfc3339(base::FormatRfc3339Nano(*t));
  FUZZ_CHECK(nano.has_value() && *nano == *t);
  auto seconds = base::ParseRfc3339(base::FormatRfc3339(*t));
  FUZZ_CHECK(seconds.has_value() && !seconds->After(*t));
  (void)base::ToCivil(*t, std::chrono::seconds(-86399));
  (void)base::FormatDateTime(*t, std::chrono::seconds(50400));
  return 0;
}
