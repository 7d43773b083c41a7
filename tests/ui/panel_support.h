#pragma once
// Helpers of the panel tests: states fed from journal lines, a panel drawn through the frame
// with what it drew, lookups in that log, and stand-ins for the two lookups that record what
// they were asked.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "gfx/image.h"
#include "spansh/result.h"
#include "trade/query.h"
#include "trade/result.h"
#include "ui/panels.h"

namespace ostrevane::ui {

// Options as the panel loop builds them: scale 1.4, background 0.9, the given time.
VROptions panelOptions(base::Time now);

// Applies each journal line; a line the state does not take fails the test.
void feed(ed::State& s, const std::vector<std::string>& lines);

struct DrawnPanel {
  gfx::DrawLog log;
  gfx::Image img;
};

// Draws a panel kind through the frame, as RenderVRPanel does, keeping what was drawn.
DrawnPanel drawPanel(int kind, ed::State& s, const VROptions& o,
                     int context = kContextExploration);

// The first text run with exactly this text, or null.
const gfx::TextRun* findText(const gfx::DrawLog& log, std::string_view text);
// The first text run whose text begins with the prefix, or null.
const gfx::TextRun* findPrefix(const gfx::DrawLog& log, std::string_view prefix);
// Every text drawn, in order.
std::vector<std::string> textsOf(const gfx::DrawLog& log);

// Every text and shape drawn after the panel's frame lies inside r.
::testing::AssertionResult drawnInside(const gfx::DrawLog& log, gfx::Rect r);

// Writes the picture to test-output and checks its hash, so that the native and the Windows
// builds are held to the same bytes.
void checkPicture(const gfx::Image& img, std::string_view name, std::string_view hash);

// The trade lookup's stand-in: answers by commodity, "being fetched" for any other.
struct FakeTrade {
  std::vector<trade::Query> Asked;
  std::map<std::string, LookupAnswer<trade::Result>, std::less<>> Answers;
  TradeLookup Lookup();
};

// The Spansh lookup's stand-in: answers by system address, "being fetched" for any other.
struct FakeSpansh {
  std::vector<std::int64_t> Asked;
  std::map<std::int64_t, LookupAnswer<spansh::Result>> Answers;
  SpanshLookup Lookup();
};

// A stored answer of offers, or of an error.
LookupAnswer<trade::Result> offersAnswer(std::vector<trade::Offer> offers);
LookupAnswer<trade::Result> failedAnswer(std::string err);
trade::Offer buyer(std::string station, std::int64_t price, double ly, int volume = 0);

}  // namespace ostrevane::ui
