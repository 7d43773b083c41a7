#include "ed/state.h"

#include "ed/dispatch.h"
#include "ed/event.h"
#include "ed/locker.h"
#include "ed/trim.h"

namespace ostrevane::ed {

namespace {

bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

}  // namespace

std::unique_ptr<State> NewState() { return std::make_unique<State>(); }

bool ApplyLine(State& s, std::string_view line) {
  const eventHandler* h = findHandler(eventName(line));
  if (h == nullptr) return false;
  if (h->Line != nullptr) return h->Line(s, line);

  ev e;
  if (!decodeEvent(skipPadding(line), e)) return false;
  apply(s, e);
  ++s.Version;
  return true;
}

void applyAll(State& s, std::string_view text) {
  lockerBatch lockers;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!isBlankLine(line) && !holdLockerLine(s, lockers, eventName(line), line)) ApplyLine(s, line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  settleLockers(s, lockers);
}

}  // namespace ostrevane::ed
