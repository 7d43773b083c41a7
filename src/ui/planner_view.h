#pragma once
// The blueprint planner's view: what the planner shows (category, group, scroll positions,
// pins, search), its clickable areas, and the three ways the window changes it. None of
// the methods draws; the application repaints after each and saves the pins when Click
// says they changed. Positions are control-window units; rectangles are half-open.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ed/pins.h"
#include "gfx/geometry.h"

namespace ostrevane::ui {

// What a planner area does when clicked (EngHit::Act).
enum EngAct : int {
  kActCategory = 1,     // a category chip: Cat
  kActGroup = 2,        // a group row: Group
  kActGrade = 3,        // a grade button, or PIN of a blueprint without grades: Type, Name, Grade
  kActSearchBox = 4,    // the search box
  kActClearSearch = 5,  // the clear-search cross
  kActMoreRolls = 6,    // a pin's "+": Index
  kActFewerRolls = 7,   // a pin's "-": Index
  kActRemovePin = 8,    // a pin's remove cross: Index
  kActClearAll = 9,     // CLEAR ALL
};

// One clickable planner area; only the fields its action needs are set.
struct EngHit {
  gfx::Rect R;
  int Act = 0;
  std::string Cat;
  std::string Group;
  std::string Type;
  std::string Name;
  std::int64_t Grade = 0;
  std::int64_t Index = 0;  // a position in EngView::Pins
};

// The planner's part of the control window's hits.
struct Hits {
  std::vector<EngHit> Eng;  // in the order they were made: a click takes the first that holds it
  gfx::Rect EngGroups;      // the group list; zero when not shown
  gfx::Rect EngBPs;         // the blueprint list or the search results; zero when not shown
};

// The search box holds at most this many characters (code points).
inline constexpr std::size_t kMaxQuery = 40;

struct EngView {
  std::string Cat = "SHIP";       // one of ed::EngCategories
  std::string Group;              // a group of Cat; empty for none
  std::int64_t GroupScroll = 0;   // first group row shown
  std::int64_t BPScroll = 0;      // first blueprint or search-result row shown
  std::vector<ed::Pin> Pins;      // in pinning order
  std::string Query;              // UTF-8; not empty means search mode
  bool Typing = false;            // keys go to the search box

  // Applies a clicked area; true when Pins changed. Typing is left as it is.
  bool Click(const EngHit& hit);
  // Applies one typed character (a code point: Esc 27, Enter 13, Backspace 8, or text);
  // true when it was used.
  bool Type(char32_t c);
  // Applies n wheel notches (positive moves the lists down) with the pointer at (x, y):
  // the group list moves 3 rows a notch, the blueprint list one; true when a list scrolled.
  // Positions past the end are pulled back by the next paint.
  bool Scroll(const Hits& hits, std::int64_t n, double x, double y);

  bool operator==(const EngView&) const = default;
};

}  // namespace ostrevane::ui
