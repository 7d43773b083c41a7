// The pins file: any text gives pins, and the pins written back read as the same pins.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ed/pins.h"
#include "fuzz/fuzz_check.h"

namespace {

// Pins match when Type, Name, Grade and Rolls agree at each position; order counts.
bool same(const std::vector<ostrevane::ed::Pin>& a, const std::vector<ostrevane::ed::Pin>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Type != b[i].Type || a[i].Name != b[i].Name || a[i].Grade != b[i].Grade ||
        a[i].Rolls != b[i].Rolls) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  std::vector<ed::Pin> pins = ed::decodePins(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const ed::Pin& p : pins) {
    // Whatever the input says, each decoded pin has Rolls within 1..kMaxRolls.
    FUZZ_CHECK(p.Rolls >= 1 && p.Rolls <= ed::kMaxRolls);
    (void)p.Label();
  }
  // Both ways of writing an empty list must read back as the same pins, and the text must be
  // stable: decoding and encoding again gives the same bytes.
  for (ed::EmptyPins empty : {ed::EmptyPins::Array, ed::EmptyPins::Null}) {
    std::string text = ed::encodePins(pins, empty);
    std::vector<ed::Pin> again = ed::decodePins(text);
    FUZZ_CHECK(same(again, pins));
    FUZZ_CHECK(ed::encodePins(again, empty) == text);
  }
  return 0;
}
