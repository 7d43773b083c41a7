#pragma once
// Tells a play of the panel loop, tick by tick, whether the tick ran a render pass. It
// watches the loop's clock: PanelLoop reads the clock of its parts only in a render pass,
// to time the pass's drawing, and does so in every pass, also one that draws no panel;
// a tick runs at most one pass.

#include <cstdint>
#include <utility>

#include "vr/panel_loop.h"

namespace ostrevane::test_support {

class PassWatch {
 public:
  // clock, for the loop's parts, with its readings counted.
  vr::loopClock watching(vr::loopClock clock) {
    return [this, clock = std::move(clock)] {
      ++reads_;
      return clock();
    };
  }
  // Asked after each tick: whether it ran a render pass.
  bool passed() {
    const bool ran = reads_ != readsBefore_;
    readsBefore_ = reads_;
    if (ran) ++passes_;
    return ran;
  }
  // The ticks at which passed() found a pass.
  std::uint64_t passes() const { return passes_; }

 private:
  std::uint64_t reads_ = 0;
  std::uint64_t readsBefore_ = 0;
  std::uint64_t passes_ = 0;
};

}  // namespace ostrevane::test_support
