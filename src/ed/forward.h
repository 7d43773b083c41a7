#pragma once
// Forward declarations for the domain headers of the game state, so that each can
// name the commander's State and the decoded event without including them.

namespace ostrevane::ed {

struct State;
struct ev;

}  // namespace ostrevane::ed
