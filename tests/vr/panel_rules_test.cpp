/*
 * Checks the VR panel rules as tables of cases, each row run through one rule function with
 * SCOPED_TRACE naming the failing row. The rules covered are: when a panel is drawn again, byte
 * comparison of pictures, sort order by distance, the slow tick, which context a pass draws and
 * duplicates, the state texts, and upload pacing.
 */
#include "vr/panel_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "ed/state.h"

namespace ostrevane::vr {
namespace {

using std::chrono::milliseconds;

// The span points into the string's own buffer without copying, so the string must outlive the
// span; at the call below, both base and c.other do.
std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The clock turn sits 20 s after the draw and is inclusive: one nanosecond before it gives false,
// and exactly at it gives true. With no turn set and the same key, nothing redraws, even 9 hours
// later. A time earlier than the draw always redraws.
TEST(PanelRulesTest, APanelIsDrawnAgainWhenWhatItReadsOrTheClockTurnsIt) {
  const base::Time drawn = base::Time::FromUnix(1'750'000'000);
  const base::Time turn = drawn.Add(std::chrono::seconds(20));
  // A change in either field forces a redraw, as the "game changed" and "another body" rows show.
  const drawKey key{.game = 4, .body = "Tosia 2 a"};
  struct Case {
    const char* name;
    std::optional<panelDrawn> last;
    drawKey now;
    base::Time at;
    bool again;
  };
  const Case cases[] = {
      {"never drawn", std::nullopt, key, drawn, true},
      {"nothing read changed, no clock", panelDrawn{key, drawn, std::nullopt}, key, drawn.Add(std::chrono::hours(9)), false},
      {"the game changed", panelDrawn{key, drawn, turn}, drawKey{.game = 5, .body = "Tosia 2 a"}, drawn, true},
      {"another body", panelDrawn{key, drawn, turn}, drawKey{.game = 4, .body = "Tosia 2 b"}, drawn, true},
      {"before the clock turns it", panelDrawn{key, drawn, turn}, key, turn.Add(-std::chrono::nanoseconds(1)), false},
      {"where the clock turns it", panelDrawn{key, drawn, turn}, key, turn, true},
      {"the clock went back past its draw", panelDrawn{key, drawn, turn}, key, drawn.Add(-milliseconds(1)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawAgain(c.last, c.now, c.at), c.again);
  }
}

// The base string is 131 bytes, that is 64 + 64 + 3. The changed positions 0, 63, 100 and 130 hit
// the first block's first and last byte, the second block and the tail.
TEST(PanelRulesTest, SamePixComparesEveryByte) {
  std::string base;  // two whole blocks of 64 bytes and a tail
  for (int i = 0; i < 131; ++i) base += static_cast<char>('0' + i % 64);
  struct Case {
    const char* name;
    std::string other;
    bool same;
  };
  auto changedAt = [&](std::size_t i) {
    std::string s = base;
    // Flipping the lowest bit changes exactly that one byte and leaves the length as it is.
    s[i] ^= 1;
    return s;
  };
  const Case cases[] = {
      {"equal", base, true},
      {"first byte", changedAt(0), false},
      {"last byte of a block", changedAt(63), false},
      {"inside the second block", changedAt(100), false},
      {"in the tail", changedAt(130), false},
      {"shorter", base.substr(0, 130), false},
      {"longer", base + "!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(samePix(bytesOf(base), bytesOf(c.other)), c.same);
  }
  // Two empty spans count as the same picture.
  EXPECT_TRUE(samePix({}, {}));
}

// The rows fit 410 minus 100 per metre of distance from the origin, truncated and never below 10.
// For example, the default place lies about 0.841 m away, so 410 - 84.1 = 325.9 becomes 325. At 4
// m the order is 10, and at 7 m it stays 10.
TEST(PanelRulesTest, SortOrderRisesAsThePanelComesNearer) {
  struct Case {
    const char* name;
    PanelPos p;
    std::uint32_t order;
  };
  const Case cases[] = {
      {"the strip's default place", {0, 0.26, -0.8, 0.44, true}, 325},
      {"0.6 m ahead", {0, 0, -0.6, 0.4, true}, 350},
      {"0.5 m to the right and up", {0.3, 0.4, 0, 0.4, true}, 360},
      {"at the origin", {0, 0, 0, 0.4, true}, 410},
      {"4 m away", {0, 0, -4, 0.4, true}, 10},
      {"7 m away", {0, 0, -7, 0.4, true}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sortOrder(c.p), c.order);
  }
}

// With now at 1,750,000,003 s, the slow tick is 350,000,000 (now divided by 5) unless mining
// happened less than 900 s ago. In that case the tick is the whole second itself. At 899 s the
// seconds count, and at 900 s the five-second count returns.
TEST(PanelRulesTest, SlowTickCountsSecondsWhileMiningElseFiveSeconds) {
  const base::Time now = base::Time::FromUnix(1'750'000'003);
  struct Case {
    const char* name;
    std::optional<std::int64_t> lastMinedSecondsAgo;
    std::int64_t tick;
  };
  const Case cases[] = {
      {"no mining", std::nullopt, 350'000'000},
      {"mined 899 s ago", 899, 1'750'000'003},
      {"mined 900 s ago", 900, 350'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a fresh state, and Mining is set only when the row gives an age.
    auto st = ed::NewState();
    if (c.lastMinedSecondsAgo) {
      st->Mining = std::make_unique<ed::Mining>();
      st->Mining->Last = now.Add(-std::chrono::seconds(*c.lastMinedSecondsAgo));
    }
    EXPECT_EQ(slowTick(*st, now), c.tick);
  }
}

// A manual context is shown and drawn as it is, except 4, which draws the automatic one; a manual
// context never has a duplicate. Otherwise, exploration duplicates the survey panel when survey is
// on, or the bio panel while sampling with bio on. Combat and trade duplicate their own panel when
// it is on, but fall back to drawing exploration when neither survey nor sampling with bio is on.
TEST(PanelRulesTest, PassContextAndTheDuplicateRule) {
  struct Case {
    const char* name;
    int manual;
    int automatic;
    bool sampling;
    std::vector<std::string> on;
    passContext want;
  };
  const Case cases[] = {
      {"manual combat", 2, 1, false, {"survey", "combat"}, {2, 2, ""}},
      {"manual exploration with the survey panel on", 1, 1, false, {"survey"}, {1, 1, ""}},
      {"hidden by the button draws the automatic context", 4, 3, false, {"trade", "survey"}, {4, 3, ""}},
      {"exploration, survey off", 0, 1, false, {"bio"}, {1, 1, ""}},
      {"exploration, survey on", 0, 1, false, {"survey"}, {1, 1, "SURVEY"}},
      {"sampling, bio on", 0, 1, true, {"bio"}, {1, 1, "BIO"}},
      {"sampling, bio off, survey on", 0, 1, true, {"survey"}, {1, 1, ""}},
      {"combat, combat off", 0, 2, false, {"survey"}, {2, 2, ""}},
      {"combat, combat and survey on", 0, 2, false, {"combat", "survey"}, {2, 2, "COMBAT"}},
      {"combat, survey off: exploration instead", 0, 2, false, {"combat", "bio"}, {2, 1, ""}},
      {"combat, survey off, sampling with bio on", 0, 2, true, {"combat", "bio"}, {2, 2, "COMBAT"}},
      {"combat, survey off, sampling with bio off", 0, 2, true, {"combat"}, {2, 1, ""}},
      {"trade, trade and survey on", 0, 3, false, {"trade", "survey"}, {3, 3, "TRADE"}},
      {"trade, survey off: exploration instead", 0, 3, false, {"trade"}, {3, 1, ""}},
      {"trade, trade off", 0, 3, false, {"survey", "combat"}, {3, 3, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config cfg;
    // operator[] creates each named entry, so only the listed panels are on.
    for (const std::string& key : c.on) cfg.Panels[key].On = true;
    cfg.Panels["route"].On = true;  // an unrelated panel changes nothing
    passContext got = choosePassContext(c.manual, c.automatic, c.sampling, cfg);
    EXPECT_EQ(got.shown, c.want.shown);
    EXPECT_EQ(got.drawn, c.want.drawn);
    EXPECT_EQ(got.duplicate, c.want.duplicate);
  }
}

// The texts take priority in the order OFF, PAUSED, WAITING FOR ELITE, HIDDEN IN MAP, NOTHING TO
// SHOW, HIDDEN BY BUTTON, duplicate, IN VR, READY. The panel is visible only in the last two. A
// duplicate name such as COMBAT becomes "SHOWN IN COMBAT PANEL".
TEST(PanelRulesTest, PanelStateTextTakesTheFirstThatApplies) {
  struct Case {
    const char* name;
    panelFacts facts;
    std::string text;
    bool visible;
  };
  // Each row also holds every condition of the rows below it.
  const Case cases[] = {
      {"off", {false, true, false, true, false, true, "COMBAT", true}, "OFF", false},
      {"paused", {true, true, false, true, false, true, "COMBAT", true}, "PAUSED", false},
      {"game not live", {true, false, false, true, false, true, "COMBAT", true}, "WAITING FOR ELITE", false},
      {"in a map", {true, false, true, true, false, true, "COMBAT", true}, "HIDDEN IN MAP", false},
      {"nothing drawn", {true, false, true, false, false, true, "COMBAT", true}, "NOTHING TO SHOW", false},
      {"hidden by the button", {true, false, true, false, true, true, "COMBAT", true}, "HIDDEN BY BUTTON", false},
      {"duplicate", {true, false, true, false, true, false, "COMBAT", true}, "SHOWN IN COMBAT PANEL", false},
      {"connected", {true, false, true, false, true, false, "", true}, "IN VR", true},
      {"not connected", {true, false, true, false, true, false, "", false}, "READY", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(panelStateText(c.facts), c.text);
    EXPECT_EQ(panelVisible(c.facts), c.visible);
  }
}

// The priority runs OFF, PAUSED, HIDDEN IN MAP, READY when not connected, and the pick prompt when
// there is no target. After those, a visible screen reads IN VR, and otherwise it takes the text
// passed as the last argument.
TEST(PanelRulesTest, ScreenStateTextTakesTheFirstThatApplies) {
  struct Case {
    const char* name;
    bool on, pause, inMap, connected, hasTarget, visible;
    std::string text;
  };
  const Case cases[] = {
      {"off", false, true, true, false, false, true, "OFF"},
      {"paused", true, true, true, false, false, true, "PAUSED"},
      {"in a map", true, false, true, false, false, true, "HIDDEN IN MAP"},
      {"not connected", true, false, false, false, false, true, "READY"},
      {"no target", true, false, false, true, false, true, "PICK A WINDOW (SELECT THIS ROW)"},
      {"shown", true, false, false, true, true, true, "IN VR"},
      {"no frame yet", true, false, false, true, true, false, "WAITING FOR VLC TO OPEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screenStateText(c.on, c.pause, c.inMap, c.connected, c.hasTarget, c.visible, "WAITING FOR VLC TO OPEN"),
              c.text);
  }
}

// An unchanged picture with nothing pending is never uploaded, however long ago the last upload
// was. Otherwise an upload needs 400 ms since the last one, or 1500 ms for raw pictures, with both
// bounds inclusive. A pending upload goes out at 400 ms even when the picture is the same, and the
// first picture, with no earlier upload, goes out at once.
TEST(PanelRulesTest, UploadDecisionPacesEachPanel) {
  struct Case {
    const char* name;
    bool changed;  // the picture differs from the last uploaded
    bool pending;
    std::optional<milliseconds> sinceLast;
    bool raw;
    uploadStep step;
  };
  const Case cases[] = {
      {"same picture", false, false, milliseconds(5000), false, uploadStep::none},
      {"first picture", true, false, std::nullopt, false, uploadStep::upload},
      {"new picture 399 ms after an upload", true, false, milliseconds(399), false, uploadStep::wait},
      {"new picture 400 ms after an upload", true, false, milliseconds(400), false, uploadStep::upload},
      {"pending, same picture, 100 ms", false, true, milliseconds(100), false, uploadStep::wait},
      {"pending, same picture, 400 ms", false, true, milliseconds(400), false, uploadStep::upload},
      {"raw, 400 ms", true, false, milliseconds(400), true, uploadStep::wait},
      {"raw, 1499 ms", true, false, milliseconds(1499), true, uploadStep::wait},
      {"raw, 1500 ms", true, false, milliseconds(1500), true, uploadStep::upload},
      {"raw, same picture", false, false, milliseconds(1500), true, uploadStep::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty value stays empty and stands for no upload so far; milliseconds widen to
    // nanoseconds without loss.
    std::optional<std::chrono::nanoseconds> since;
    if (c.sinceLast) since = *c.sinceLast;
    EXPECT_EQ(uploadDecision(c.changed, c.pending, since, c.raw), c.step);
  }
}

}  // namespace
}  // namespace ostrevane::vr
