#pragma once
// A real journal played as the game wrote it: each line at its time stamp, with the
// status snapshots ("Status.json") that the game writes beside it, which journals do
// not keep. The snapshots follow the journal's events (docked, landed, on foot, in
// supercruise, near a body, the fuel) and are rewritten as the game does: four times a
// second near a body while the position changes, once a second in supercruise while the
// fuel drains, and at every event that changes what they hold.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"

namespace ostrevane::ed {
struct State;
}

namespace ostrevane::test_support {

struct sessionStep {
  enum class Kind { Line, Status };
  base::Time at;
  Kind kind = Kind::Line;
  std::string text;  // the journal line, or the whole status snapshot
};

// The steps of a journal's text, in time order; lines without a time stamp are left out.
std::vector<sessionStep> sessionSteps(std::string_view journal);

// The steps of the journal file at path; empty when it cannot be read.
std::vector<sessionStep> sessionStepsOf(const std::string& path);

// Where a stretch of the steps starts: at the time given as an RFC 3339 time stamp, else
// 30 s before the first line of the event named; the zero time when there is no such line.
base::Time stretchStart(const std::vector<sessionStep>& steps, std::string_view timeOrEvent);

// Plays steps into a State in order.
class SessionPlayer {
 public:
  explicit SessionPlayer(std::vector<sessionStep> steps) : steps_(std::move(steps)) {}

  // Applies every step stamped before until (lines with ApplyLine, snapshots with
  // ApplyStatus), under the State's mutex; returns how many it applied.
  std::size_t applyUntil(ed::State& s, base::Time until);
  // The same for the start of a session that was under way: of the status snapshots
  // between two lines only the last is applied, as only it is seen by the next line.
  void catchUp(ed::State& s, base::Time until);
  bool done() const { return next_ >= steps_.size(); }
  // The time of the next step; the zero time when done.
  base::Time nextAt() const { return done() ? base::Time() : steps_[next_].at; }
  const std::vector<sessionStep>& steps() const { return steps_; }

 private:
  std::vector<sessionStep> steps_;
  std::size_t next_ = 0;
};

}  // namespace ostrevane::test_support
