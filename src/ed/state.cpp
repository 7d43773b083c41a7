#include "ed/state.h"

#include "base/trim.h"
#include "ed/commanders.h"
#include "ed/dispatch.h"
#include "ed/event.h"
#include "ed/locker.h"
#include "ed/padding.h"

namespace ostrevane::ed {

namespace {

// One line whose event name was already found; lockers holds back the locker lines of a
// batch, or is null.
bool applyNamed(State& s, std::string_view name, std::string_view line, lockerBatch* lockers) {
  const eventHandler* h = findHandler(name);
  if (h == nullptr) return false;
  if (h->Line != nullptr) return h->Line(s, line);

  ev e;
  if (!decodeEvent(skipPadding(line), e)) return false;
  // The locker lines held back belong to the commander who played them.
  if (lockers != nullptr && endsCurrentPart(s, e)) settleLockers(s, *lockers);
  apply(s, e);
  ++s.Version;
  return true;
}

}  // namespace

std::unique_ptr<State> NewState() { return std::make_unique<State>(); }

bool ApplyLine(State& s, std::string_view line) {
  return applyNamed(s, eventName(line), line, nullptr);
}

void applyAll(State& s, std::string_view text, lockerBatch& lockers) {
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!base::TrimAsciiSpace(line).empty()) {
      const std::string_view name = eventName(line);
      if (!holdLockerLine(s, lockers, name, line)) applyNamed(s, name, line, &lockers);
    }
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
}

void applyAll(State& s, std::string_view text) {
  lockerBatch lockers;
  applyAll(s, text, lockers);
  settleLockers(s, lockers);
}

}  // namespace ostrevane::ed
