#pragma once
// The panels as a render pass that draws every one of them afresh would show them: what the
// panel loop, which draws a panel again only when something it reads changed, is held
// against by the played sessions and the loop's benchmark.

#include <optional>
#include <string>

#include "base/time.h"
#include "gfx/image.h"
#include "vr/app.h"

namespace ostrevane::test_support {

// What a render pass of the loop at a time draws with: the context and the options.
struct passSetting {
  int context = 0;
  vr::renderOptions options;
};
// As the loop's pass at now chooses them. Takes the application mutex, then the State's.
passSetting passSettingAt(vr::app& a, base::Time now);

// Whether the loop draws the panel in its passes: it is on or selected. Takes the
// application mutex.
bool drawnByTheLoop(vr::app& a, int kind);

// The panel drawn afresh as the pass draws it. Caller holds drawMu and the State's Mu.
std::optional<gfx::Image> drawAfresh(vr::app& a, int kind, const passSetting& pass);

// After a pass of the loop at now: every panel it drew, drawn afresh, against the picture
// the loop holds for it, and against its last upload when it is shown and no upload waits.
// Empty when all are the same, else what differs first.
std::string differenceFromFresh(vr::app& a, base::Time now);

}  // namespace ostrevane::test_support
