// A text as the snapshot file it names (any of the six, or all of them when it names
// none), into a state that has replayed the samples. A snapshot not taken changes nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "ed/event.h"
#include "ed/locker.h"
#include "ed/route.h"
#include "ed/status.h"
#include "fuzz/state_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  ed::State& s = fuzz::replayedState();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Each snapshot file names its event; a text naming none of them goes to all six.
  using Apply = bool (*)(ed::State&, std::string_view);
  struct named {
    std::string_view event;
    Apply apply;
  };
  constexpr named kFiles[] = {{"NavRoute", ed::ApplyNavRoute}, {"Market", ed::ApplyMarket},
                              {"Cargo", ed::ApplyCargo},       {"ShipLocker", ed::ApplyShipLocker},
                              {"Backpack", ed::ApplyBackpack}, {"Status", nullptr}};
  const std::string_view event = ed::eventName(text);
  const bool any =
      std::none_of(std::begin(kFiles), std::end(kFiles), [&](const named& f) { return f.event == event; });
  for (const named& f : kFiles) {
    if (f.apply == nullptr || (!any && f.event != event)) continue;
    std::uint64_t before = s.Version;
    std::size_t cargo = s.Cargo.size(), route = s.Route.size();
    bool taken = f.apply(s, text);
    FUZZ_CHECK(s.Version == before || (taken && s.Version == before + 1));
    if (!taken) FUZZ_CHECK(s.Cargo.size() == cargo && s.Route.size() == route);
  }
  if (any || event == "Status") {
    std::uint64_t before = s.Version;
    bool changed = ed::ApplyStatus(s, text);
    FUZZ_CHECK(s.Version == before + (changed ? 1 : 0));
  }
  fuzz::checkState(s);
  return 0;
}
