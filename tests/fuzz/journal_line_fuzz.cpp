// Journal lines (one or more, split at line feeds) into a state that has replayed the
// samples. A line is taken exactly when Version rises by one.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/state_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  ed::State& s = fuzz::replayedState();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    std::uint64_t before = s.Version;
    bool taken = ed::ApplyLine(s, line);
    FUZZ_CHECK(s.Version == before + (taken ? 1 : 0));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  fuzz::checkState(s);
  return 0;
}
