/*
 * Tests EngView's input handling. Click applies an EngHit act to the category, group, scroll
 * positions, pins and search, and Type feeds one key into the search. Scroll moves the group or
 * blueprint list under the pointer. Each test starts from a known view, applies input and compares
 * the resulting view field by field. Click's result is true for pin acts that reach a pin, even
 * when the rolls were already at a limit; Type and Scroll report whether the input was used.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ui/planner_view.h"

namespace ostrevane::ui {
namespace {

// ed::Pin's fields are in the order type, name, grade, rolls.
ed::Pin pin(std::string type, std::string name, std::int64_t grade, std::int64_t rolls) {
  return {std::move(type), std::move(name), grade, rolls};
}

// A view in the middle of things: a category, a group, both lists scrolled, three pins and
// a search being typed.
EngView busy() {
  EngView v;
  v.Cat = "SHIP";
  v.Group = "Frame Shift Drive";
  v.GroupScroll = 4;
  v.BPScroll = 3;
  // Pin 1 already sits at the 99-roll cap and pin 2 at 1, so busy() also serves the limit cases
  // below.
  v.Pins = {pin("Frame Shift Drive", "Increased FSD Range", 5, 3),
            pin("Thrusters", "Dirty Drive Tuning", 5, 99),
            pin("Unlock", "Kit Fowler", 0, 1)};
  v.Query = "dirty";
  v.Typing = true;
  return v;
}

// The pin counts are asserted first, so the loop never indexes past either list.
void expectSameView(const EngView& got, const EngView& want) {
  EXPECT_EQ(got.Cat, want.Cat);
  EXPECT_EQ(got.Group, want.Group);
  EXPECT_EQ(got.GroupScroll, want.GroupScroll);
  EXPECT_EQ(got.BPScroll, want.BPScroll);
  ASSERT_EQ(got.Pins.size(), want.Pins.size());
  for (std::size_t i = 0; i < got.Pins.size(); ++i) {
    EXPECT_EQ(got.Pins[i].Type, want.Pins[i].Type) << i;
    EXPECT_EQ(got.Pins[i].Name, want.Pins[i].Name) << i;
    EXPECT_EQ(got.Pins[i].Grade, want.Pins[i].Grade) << i;
    EXPECT_EQ(got.Pins[i].Rolls, want.Pins[i].Rolls) << i;
  }
  EXPECT_EQ(got.Query, want.Query);
  EXPECT_EQ(got.Typing, want.Typing);
}

TEST(EngViewClick, EveryAct) {
  struct Case {
    const char* name;
    EngView start;
    EngHit hit;
    bool changed;
    EngView (*want)();
  };
  // quiet is busy() with no query and not typing, the start for acts that behave differently
  // during a search.
  const EngView quiet = [] {
    EngView v = busy();
    v.Query.clear();
    v.Typing = false;
    return v;
  }();
  // Each want is a function that builds a fresh expected view; busy itself is the want wherever
  // the act must leave the view unchanged.
  const Case cases[] = {
      {"another category starts afresh but keeps typing", busy(),
       {.Act = kActCategory, .Cat = "SUIT"}, false,
       [] {
         // Another category clears the group, both scrolls and the query, yet Typing stays true.
         EngView v = busy();
         v.Cat = "SUIT";
         v.Group.clear();
         v.GroupScroll = v.BPScroll = 0;
         v.Query.clear();
         return v;
       }},
      {"the current category during a search ends the search", busy(),
       {.Act = kActCategory, .Cat = "SHIP"}, false,
       [] {
         // The current category with a query set resets in the same way and also keeps Typing.
         EngView v = busy();
         v.Group.clear();
         v.GroupScroll = v.BPScroll = 0;
         v.Query.clear();
         return v;
       }},
      {"the current category without a search changes nothing", quiet,
       {.Act = kActCategory, .Cat = "SHIP"}, false,
       [] {
         // The start already equals busy() without query and typing, so the expected view is quiet
         // unchanged.
         EngView v = busy();
         v.Query.clear();
         v.Typing = false;
         return v;
       }},
      {"a group picks it and rewinds the blueprints", busy(),
       {.Act = kActGroup, .Group = "Thrusters"}, false,
       [] {
         // A group resets only the blueprint scroll; the group scroll, pins and search stay.
         EngView v = busy();
         v.Group = "Thrusters";
         v.BPScroll = 0;
         return v;
       }},
      {"a new grade is appended with one roll", busy(),
       {.Act = kActGrade, .Type = "Frame Shift Drive", .Name = "Increased FSD Range", .Grade = 4},
       true,
       [] {
         // A grade not yet pinned is appended at the end with 1 roll.
         EngView v = busy();
         v.Pins.push_back(pin("Frame Shift Drive", "Increased FSD Range", 4, 1));
         return v;
       }},
      {"a pinned grade is removed, the others keep their order", busy(),
       {.Act = kActGrade, .Type = "Frame Shift Drive", .Name = "Increased FSD Range", .Grade = 5},
       true,
       [] {
         // The hit carries no rolls, so the pin is found by type, name and grade and removed even
         // though it holds 3 rolls.
         EngView v = busy();
         v.Pins.erase(v.Pins.begin());
         return v;
       }},
      {"the search box starts typing", quiet, {.Act = kActSearchBox}, false,
       [] {
         // The search box only sets Typing; the empty query and the scrolls stay.
         EngView v = busy();
         v.Query.clear();
         return v;
       }},
      {"the cross clears the search and ends typing", busy(), {.Act = kActClearSearch}, false,
       [] {
         // The cross clears the query, ends typing and resets the blueprint scroll to 0, while the
         // group scroll stays at 4.
         EngView v = busy();
         v.Query.clear();
         v.BPScroll = 0;
         v.Typing = false;
         return v;
       }},
      {"plus adds a roll", busy(), {.Act = kActMoreRolls, .Index = 0}, true,
       [] {
         EngView v = busy();
         // Pin 0's rolls go from 3 to 4.
         v.Pins[0].Rolls = 4;
         return v;
       }},
      {"plus at 99 stays and still reports a change", busy(), {.Act = kActMoreRolls, .Index = 1},
       true, busy},
      {"plus beyond the pins", busy(), {.Act = kActMoreRolls, .Index = 3}, false, busy},
      {"plus before the pins", busy(), {.Act = kActMoreRolls, .Index = -1}, false, busy},
      {"minus takes a roll", busy(), {.Act = kActFewerRolls, .Index = 1}, true,
       [] {
         EngView v = busy();
         // Pin 1's rolls go from 99 to 98.
         v.Pins[1].Rolls = 98;
         return v;
       }},
      {"minus at 1 stays and still reports a change", busy(), {.Act = kActFewerRolls, .Index = 2},
       true, busy},
      {"minus beyond the pins", busy(), {.Act = kActFewerRolls, .Index = 7}, false, busy},
      {"the cross removes that pin", busy(), {.Act = kActRemovePin, .Index = 1}, true,
       [] {
         // Only the pin at Index 1 goes, and the pins around it keep their order.
         EngView v = busy();
         v.Pins.erase(v.Pins.begin() + 1);
         return v;
       }},
      {"the cross beyond the pins", busy(), {.Act = kActRemovePin, .Index = 3}, false, busy},
      {"the cross far before the pins", busy(),
       {.Act = kActRemovePin, .Index = std::numeric_limits<std::int64_t>::min()}, false, busy},
      {"clear all", busy(), {.Act = kActClearAll}, true,
       [] {
         // Clear all empties the pins and touches nothing else, and reports a change.
         EngView v = busy();
         v.Pins.clear();
         return v;
       }},
      {"no action", busy(), {.Act = 0}, false, busy},
      {"an unknown action", busy(), {.Act = 10, .Index = 0}, false, busy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngView v = c.start;
    // Click's result is checked first, then the whole view it left.
    EXPECT_EQ(v.Click(c.hit), c.changed);
    expectSameView(v, c.want());
  }
}

// Plus and minus hold a pin's rolls within 1..99 whatever the view held, the ends of the
// 64-bit range among them.
TEST(EngViewClick, RollsStayWithinTheirLimits) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    int act;
    std::int64_t held, want;
  };
  // After the step the rolls land within 1..99 whatever the start, the int64 ends included, and
  // the click still reports a change. 150 gives 99 both ways, 0 and -7 give 1, 98 plus one gives
  // 99, and 2 minus one gives 1.
  const Case cases[] = {
      {kActMoreRolls, kMax, 99}, {kActMoreRolls, kMin, 1}, {kActMoreRolls, 150, 99},
      {kActMoreRolls, 0, 1},     {kActMoreRolls, -7, 1},   {kActMoreRolls, 98, 99},
      {kActFewerRolls, kMin, 1}, {kActFewerRolls, kMax, 99}, {kActFewerRolls, 150, 99},
      {kActFewerRolls, 0, 1},    {kActFewerRolls, 2, 1},     {kActFewerRolls, 99, 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.act == kActMoreRolls ? "plus on " : "minus on ") + std::to_string(c.held));
    EngView v = busy();
    v.Pins[0].Rolls = c.held;
    EXPECT_TRUE(v.Click({.Act = c.act, .Index = 0}));
    EXPECT_EQ(v.Pins[0].Rolls, c.want);
  }
}

TEST(EngViewClick, AGradeTwiceRestoresThePins) {
  EngView v = busy();
  // Grade 2 of Clean Drive Tuning is not pinned in busy(), so the first click appends it and the
  // second removes it.
  const EngHit grade{.Act = kActGrade, .Type = "Thrusters", .Name = "Clean Drive Tuning", .Grade = 2};
  EXPECT_TRUE(v.Click(grade));
  EXPECT_EQ(v.Pins.size(), 4u);
  EXPECT_TRUE(v.Click(grade));
  // The toggle brings back the same pins in the same order.
  expectSameView(v, busy());
}

TEST(EngViewClick, AViewStartsWithShipsAndNothingElse) {
  // A default view is in the SHIP category, with nothing selected, scrolled, pinned or searched.
  const EngView v;
  EXPECT_EQ(v.Cat, "SHIP");
  EXPECT_TRUE(v.Group.empty());
  EXPECT_EQ(v.GroupScroll, 0);
  EXPECT_EQ(v.BPScroll, 0);
  EXPECT_TRUE(v.Pins.empty());
  EXPECT_TRUE(v.Query.empty());
  EXPECT_FALSE(v.Typing);
}

// Types each character in turn; the results and the view after the last.
struct Typed {
  std::vector<bool> used;
  EngView view;
};
// The view is taken by value and moved into the result, so the caller's start view is left
// untouched.
Typed typeAll(EngView v, std::u32string_view keys) {
  Typed out;
  // Each key's used flag is recorded in key order.
  for (char32_t k : keys) out.used.push_back(v.Type(k));
  out.view = std::move(v);
  return out;
}

TEST(EngViewType, Sequences) {
  EngView idle;
  // BPScroll starts at 6, so each case shows whether its keys reset the blueprint scroll.
  idle.BPScroll = 6;
  EngView typing = idle;
  typing.Typing = true;
  EngView searching = idle;
  searching.Query = "fsd";
  struct Case {
    const char* name;
    EngView start;
    std::u32string keys;
    std::vector<bool> used;
    std::string query;
    bool typing;
    std::int64_t bpScroll;
  };
  // While not typing, only an ASCII letter starts a search; once typing, any character except
  // control codes and delete is appended. Enter ends typing, keeps the query and is refused while
  // not typing. Esc clears the query and ends typing, and is used only when there is a query or
  // typing to end. Backspace removes one whole UTF-8 character and is used whenever typing, even
  // on an empty query. Every used key except Enter resets BPScroll to 0.
  const Case cases[] = {
      {"a letter starts a search", idle, U"f", {true}, "f", true, 0},
      {"a capital letter too", idle, U"F", {true}, "F", true, 0},
      {"a digit is refused while not typing", idle, U"1", {false}, "", false, 6},
      {"a blank is refused while not typing", idle, U" ", {false}, "", false, 6},
      {"a letter beyond ASCII is refused while not typing", idle, U"é", {false}, "", false, 6},
      {"digits and blanks join once typing", idle, U"f 5", {true, true, true}, "f 5", true, 0},
      {"control characters and delete are refused", typing, U"\t\x1f\x7f", {false, false, false},
       "", true, 6},
      {"any other character is taken while typing", typing, U"é✓", {true, true}, "é✓", true, 0},
      {"enter ends typing and keeps the search", idle, U"fsd\r", {true, true, true, true}, "fsd",
       false, 0},
      {"enter while not typing", searching, U"\r", {false}, "fsd", false, 6},
      {"enter while typing keeps the scroll", typing, U"\r", {true}, "", false, 6},
      {"esc clears the search and ends typing", idle, U"fsd\x1b", {true, true, true, true}, "",
       false, 0},
      {"esc with nothing to clear", idle, U"\x1b", {false}, "", false, 6},
      {"esc twice: the second finds nothing", searching, U"\x1b\x1b", {true, false}, "", false, 0},
      {"esc with an empty search while typing", typing, U"\x1b", {true}, "", false, 0},
      {"esc with a search while not typing", searching, U"\x1b", {true}, "", false, 0},
      {"backspace drops one character", idle, U"fsd\b", {true, true, true, true}, "fs", true, 0},
      {"backspace drops a whole multi-byte character", typing, U"aé\b", {true, true, true}, "a",
       true, 0},
      {"backspace drops a four-byte character", typing, U"a😀\b", {true, true, true}, "a", true, 0},
      {"backspace on an empty search is still used", typing, U"\b", {true}, "", true, 0},
      {"backspace while not typing", searching, U"\b", {false}, "fsd", false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Typed t = typeAll(c.start, c.keys);
    EXPECT_EQ(t.used, c.used);
    EXPECT_EQ(t.view.Query, c.query);
    EXPECT_EQ(t.view.Typing, c.typing);
    EXPECT_EQ(t.view.BPScroll, c.bpScroll);
  }
}

TEST(EngViewType, AtMostFortyCodePoints) {
  // é is two bytes: the cap counts characters, not bytes.
  const std::string start = "aé" + std::string(37, 'x');
  std::u32string keys = U"aé";
  keys.append(37, U'x');
  const Typed t = typeAll(EngView{}, keys);
  ASSERT_EQ(t.view.Query, start);  // 39 characters, 40 bytes
  EngView full = t.view;
  // y is the 40th character and is still appended.
  EXPECT_TRUE(full.Type(U'y'));
  EXPECT_EQ(full.Query, start + "y");
  full.BPScroll = 5;
  EXPECT_TRUE(full.Type(U'z'));  // the 41st is dropped, yet the key counts as used
  EXPECT_EQ(full.Query, start + "y");
  // The dropped character still resets the blueprint scroll, as any used key does.
  EXPECT_EQ(full.BPScroll, 0);
  // Backspace removes the y, one whole character.
  EXPECT_TRUE(full.Type(U'\b'));
  EXPECT_EQ(full.Query, start);
}

TEST(EngViewScroll, GroupsBlueprintsAndElsewhere) {
  Hits hits;
  // Hit areas are taken as x, y, width and height, with the right and bottom edges outside. The
  // groups span x 18..168 and y 200..500, and the blueprints x 182..432 over the same rows.
  hits.EngGroups = {18, 200, 150, 300};
  hits.EngBPs = {182, 200, 250, 300};
  struct Case {
    const char* name;
    std::string query;
    std::int64_t groupScroll, bpScroll, notches;
    double x, y;
    bool used;
    std::int64_t wantGroup, wantBP;
  };
  // Over the groups a notch moves 3 rows, and over the blueprints 1. Both are held at 0 below, and
  // the group scroll saturates at the int64 maximum instead of wrapping. While a query is set, the
  // groups ignore the wheel but the blueprint list still moves.
  const Case cases[] = {
      {"three notches down over the groups move 9 rows", "", 2, 5, 3, 20, 250, true, 11, 5},
      {"a notch up at the top stays at 0", "", 0, 5, -1, 20, 250, true, 0, 5},
      {"far up is held at 0", "", 4, 5, -1000, 20, 250, true, 0, 5},
      {"a notch over the blueprints moves one row", "", 2, 5, 1, 300, 499, true, 2, 6},
      {"up over the blueprints at the top", "", 2, 0, -2, 300, 200, true, 2, 0},
      {"during a search the groups do not move", "fsd", 2, 5, 3, 20, 250, false, 2, 5},
      {"during a search the results do", "fsd", 2, 5, 3, 300, 250, true, 2, 8},
      {"the right edge of the groups is outside", "", 2, 5, 3, 168, 250, false, 2, 5},
      {"below both lists", "", 2, 5, 3, 300, 500, false, 2, 5},
      {"huge notches hold at the range", "", 2, 5, std::numeric_limits<std::int64_t>::max(), 20,
       250, true, std::numeric_limits<std::int64_t>::max(), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngView v;
    v.Query = c.query;
    v.GroupScroll = c.groupScroll;
    v.BPScroll = c.bpScroll;
    // Scroll reports whether the pointer was over a list that took the wheel.
    EXPECT_EQ(v.Scroll(hits, c.notches, c.x, c.y), c.used);
    EXPECT_EQ(v.GroupScroll, c.wantGroup);
    EXPECT_EQ(v.BPScroll, c.wantBP);
  }
}

TEST(EngViewScroll, NoListsShown) {
  EngView v;
  // An empty Hits has no list areas, so no point lies over a list and neither scroll moves.
  EXPECT_FALSE(v.Scroll(Hits{}, 1, 0, 0));
  EXPECT_EQ(v.GroupScroll, 0);
  EXPECT_EQ(v.BPScroll, 0);
}

}  // namespace
}  // namespace ostrevane::ui
