#pragma once
// The texts that the planner and the VR engineering panel share for a pinned blueprint:
// who can make it, a shopping-list line's grade tag and where its ingredient is found.

#include <span>
#include <string>

#include "ed/forward.h"
#include "gfx/geometry.h"

namespace ostrevane::ed {
struct EngineerInfo;
struct Need;
struct Pin;
}  // namespace ostrevane::ed

namespace ostrevane::ui {

// One line of text in the colour it is drawn in.
struct InkedText {
  std::string Text;
  gfx::Color Ink;
};

// Who makes the pin's row, in the blue of a usable engineer or the dim accent:
// "FELICITY FARSEER  R5  ·  DECIAT, FARSEER INC  ·  100 LY  (+2 MORE)", a broker's name
// alone, or "NO ENGINEER NEEDED". Caller holds State's mutex.
InkedText pinEngineerLine(const ed::State& s, const ed::Pin& pin);
// The same line for engineers already in the order of preference.
InkedText engineerLine(std::span<const ed::EngineerInfo> engineers);

// A need's short tag by its kind: "G3" for a graded material or data, "DATA", "CARGO",
// "SUIT", or empty.
std::string gradeTag(const ed::Need& need);

// Where an ingredient is found: the first two origins joined with " · ", upper case;
// empty for none.
std::string shortOrigin(std::span<const std::string> origins);

}  // namespace ostrevane::ui
