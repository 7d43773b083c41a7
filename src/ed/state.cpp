#include "ed/state.h"

#include <expected>

#include "base/json.h"
#include "ed/dispatch.h"
#include "ed/event.h"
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

  std::expected<base::json::Document, std::string> doc = base::json::Parse(skipPadding(line));
  if (!doc) return false;
  ev e;
  if (!decodeEvent(doc->root(), e)) return false;
  apply(s, e);
  ++s.Version;
  return true;
}

void applyAll(State& s, std::string_view text) {
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!isBlankLine(line)) ApplyLine(s, line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
}

}  // namespace ostrevane::ed
