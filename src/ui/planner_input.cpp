// The planner's clicks, keys and wheel: a state machine over the view alone.

#include <algorithm>

#include "base/saturate.h"
#include "base/utf.h"
#include "ui/planner_view.h"

namespace ostrevane::ui {
namespace {

// Character codes Type receives for Escape, Enter (carriage return) and Backspace.
constexpr char32_t kEsc = 27;
constexpr char32_t kEnter = 13;
constexpr char32_t kBackspace = 8;

// ASCII letters only: while not typing, only a letter starts a search, so a digit or space is
// ignored.
bool isLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The text without its last code point.
void dropLastRune(std::string& s) {
  // Walks the text rune by rune, remembering where the last rune starts, then cuts there. An empty
  // string stays empty.
  std::size_t start = 0, last = 0;
  while (start < s.size()) {
    last = start;
    start += base::DecodeRune(std::string_view(s).substr(start)).size;
  }
  s.resize(last);
}

// pos moved by delta, at least 0, held at the 64-bit range.
std::int64_t scrolled(std::int64_t pos, std::int64_t delta) { return std::max<std::int64_t>(0, base::SatAdd(pos, delta)); }

// A pin's rolls moved by delta and held within 1..kMaxRolls, whatever the pin held.
std::int64_t rolls(std::int64_t now, std::int64_t delta) {
  // For example, 1 roll minus 1 stays at 1.
  return std::clamp<std::int64_t>(base::SatAdd(now, delta), 1, ed::kMaxRolls);
}

}  // namespace

bool EngView::Click(const EngHit& hit) {
  // The index is checked against Pins before any pin action, so an index outside the current list
  // changes nothing.
  const bool known = hit.Index >= 0 && std::uint64_t(hit.Index) < Pins.size();
  // Returns true only for the actions that change Pins.
  switch (hit.Act) {
    case kActCategory:
      // Clicking the current category does nothing unless a search is on. A new category, or any
      // category during a search, clears the group, both scrolls and the query.
      if (hit.Cat != Cat || !Query.empty()) {
        Cat = hit.Cat;
        Group.clear();
        GroupScroll = 0;
        BPScroll = 0;
        Query.clear();
      }
      return false;
    case kActGroup:
      Group = hit.Group;
      BPScroll = 0;
      return false;
    case kActGrade:
      Pins = ed::TogglePin(std::move(Pins), hit.Type, hit.Name, hit.Grade);
      return true;
    case kActSearchBox:
      Typing = true;
      return false;
    case kActClearSearch:
      Query.clear();
      BPScroll = 0;
      Typing = false;
      return false;
    case kActMoreRolls:
      if (!known) return false;
      Pins[hit.Index].Rolls = rolls(Pins[hit.Index].Rolls, 1);
      return true;
    case kActFewerRolls:
      if (!known) return false;
      Pins[hit.Index].Rolls = rolls(Pins[hit.Index].Rolls, -1);
      return true;
    case kActRemovePin:
      if (!known) return false;
      Pins.erase(Pins.begin() + hit.Index);
      return true;
    case kActClearAll:
      Pins.clear();
      return true;
    default:
      return false;
  }
}

bool EngView::Type(char32_t c) {
  if (c == kEsc) {
    // Escape with no query and no typing returns false; otherwise it clears the query and stops
    // typing.
    if (Query.empty() && !Typing) return false;
    Query.clear();
    Typing = false;
  } else if (c == kEnter) {
    // Enter ends typing and returns without resetting BPScroll.
    if (!Typing) return false;
    Typing = false;
    return true;
  } else if (c == kBackspace) {
    if (!Typing) return false;
    dropLastRune(Query);
  } else {
    // Control codes and DEL are rejected. Past kMaxQuery runes, further characters are dropped but
    // typing still turns on.
    if (c < 32 || c == 127) return false;
    if (!Typing && !isLetter(c)) return false;
    if (base::RuneCount(Query) < kMaxQuery) base::AppendRune(Query, c);
    Typing = true;
  }
  // Every accepted edit resets the blueprint scroll, so the list shows its first rows again.
  BPScroll = 0;
  return true;
}

bool EngView::Scroll(const Hits& hits, std::int64_t n, double x, double y) {
  // The group list scrolls three rows per wheel step, and only when no search is shown. The
  // blueprint or result area is tested next.
  if (hits.EngGroups.Contains(x, y) && Query.empty()) {
    GroupScroll = scrolled(GroupScroll, base::SatMul(n, 3));
    return true;
  }
  if (hits.EngBPs.Contains(x, y)) {
    BPScroll = scrolled(BPScroll, n);
    return true;
  }
  return false;
}

}  // namespace ostrevane::ui
