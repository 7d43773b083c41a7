// A reply of Spansh's system dump: any body gives a summary or the lookup's error.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "spansh/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto sys = spansh::Decode(body);
  if (!sys) {
    FUZZ_CHECK(sys.error() == "unexpected reply from Spansh");
  } else if (!sys->Known) {
    FUZZ_CHECK(sys->Bodies == 0 && sys->BodyCount == 0);
  }
  (void)spansh::ParseDumpDate(body);
  return 0;
}
