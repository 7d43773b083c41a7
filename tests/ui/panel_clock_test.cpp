// Where a timed panel says the clock turns its picture next: until that moment the picture
// stays as drawn, and just after it the picture reads otherwise.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "ed/state.h"
#include "panel_support.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"

namespace ostrevane::ui {
namespace {

using ed::testing::clockAt;
using ed::testing::feed;

// Builds the body of a courier MissionAccepted event for the given mission id, with its Expiry set
// to the given second of the test clock in RFC 3339 form.
std::string courierUntil(std::int64_t id, std::int64_t expiry) {
  return "\"Faction\":\"Frontier\", \"Name\":\"Mission_Courier\", \"LocalisedName\":\"Deliver\", \"Expiry\":\"" +
         base::FormatRfc3339(clockAt(expiry)) + "\", \"MissionID\":" + std::to_string(id);
}

// Caps how many clock turns each case follows. Cases that expect this many are ones whose picture
// is still turning when the cap is reached.
constexpr int kFollowed = 12;

TEST(PanelClock, APictureHoldsUntilTheClockTurnsItAndTurnsJustAfter) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(ed::State&)> setUp;
    std::int64_t from;  // second of the test clock at which drawing starts
    int turns;          // the turns until the panel shows nothing timed, at most kFollowed
  };
  // Each case sets up a fresh state, draws one panel kind from its own start second, and names the
  // number of turns it expects before the panel reports no further clock change.
  const Case cases[] = {
      {"missions counting down from their own expiries, one in hours", kPanelMissions,
       [](ed::State& s) {
         feed(s, 0, "MissionAccepted", courierUntil(1, 2 * 3600 + 44));  // turns red at 2 h
         feed(s, 0, "MissionAccepted", courierUntil(2, 2 * 3600 + 13));
         feed(s, 0, "MissionAccepted", courierUntil(3, 3 * 86400 + 1000));
       },
       95, kFollowed},
      {"a mission in its last minute, then expired and gone", kPanelMissions,
       [](ed::State& s) { feed(s, 0, "MissionAccepted", courierUntil(4, 130)); }, 65, 2},
      {"a massacre stack losing its mission as it expires", kPanelCombat,
       [](ed::State& s) {
         feed(s, 0, "MissionAccepted",
              "\"Faction\":\"Kumo Council\", \"Name\":\"Mission_Massacre\", \"LocalisedName\":\"Kill pirates\", "
              "\"TargetFaction\":\"Herfjoturr Posse\", \"KillCount\":10, \"Reward\":1000000, \"Expiry\":\"" +
                  base::FormatRfc3339(clockAt(130)) + "\", \"MissionID\":5");
       },
       20, 1},
      {"a booked carrier jump counting down, then jumping", kPanelCarrier,
       [](ed::State& s) {
         // ASSERT inside the lambda only leaves the lambda, so a failed sample line is caught by
         // the HasFatalFailure check after setUp.
         ASSERT_TRUE(ed::ApplyLine(s, ed::sampleLine("CarrierStats.jsonl", 6)));
         ASSERT_TRUE(ed::ApplyLine(s, ed::sampleLine("CarrierLocation.jsonl", 2)));
         feed(s, 0, "CarrierJumpRequest",
              "\"CarrierType\":\"FleetCarrier\", \"CarrierID\":3707956480, \"SystemName\":\"Napia\", "
              "\"SystemAddress\":4756709905082, \"DepartureTime\":\"" +
                  base::FormatRfc3339(clockAt(200)) + "\"");
       },
       10, 5},
      {"the age of a depot report", kPanelColony,
       [](ed::State& s) {
         feed(s, 0, "Docked",
              R"("StationName":"Orbital Construction Site: Marlowe Hub", "StationType":"SpaceConstructionDepot", )"
              R"("StarSystem":"Col 285 Sector PY-Y b14-3", "SystemAddress":2278220926323, "MarketID":4256179715)");
         feed(s, 10, "ColonisationConstructionDepot",
              R"("MarketID":4256179715, "ConstructionProgress":0.5, "ConstructionComplete":false, )"
              R"("ConstructionFailed":false, "ResourcesRequired":[ { "Name":"$steel_name;", "Name_Localised":"Steel", )"
              R"("RequiredAmount":1234, "ProvidedAmount":0, "Payment":1000 } ])");
       },
       20, kFollowed},
  };
  const auto oneNano = std::chrono::nanoseconds(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state per case keeps the missions and the carrier of one case out of the next.
    std::unique_ptr<ed::State> s = ed::NewState();
    c.setUp(*s);
    // Stops the whole test once setUp has failed, since the state would be only partly built.
    if (HasFatalFailure()) return;
    // A little off the whole seconds, as the loop's clock stands.
    base::Time at = clockAt(c.from).Add(std::chrono::milliseconds(37));
    int turned = 0;
    for (; turned < kFollowed; ++turned) {
      // ClockChange is the next moment the panel's reading changes; an empty value means nothing
      // timed is left, which ends the count for this case.
      const std::optional<base::Time> turn = VRPanelReads(c.kind, kContextExploration, *s, panelOptions(at)).ClockChange;
      if (!turn) break;
      // A turn earlier than the current time would send the loop backwards, so it stops the test
      // at once.
      ASSERT_FALSE(turn->Before(at));
      const gfx::Image drawn = drawPanel(c.kind, *s, panelOptions(at)).img;
      // One nanosecond before the turn is the last instant the picture may still match what was
      // drawn at the current time.
      EXPECT_EQ(drawPanel(c.kind, *s, panelOptions(turn->Add(-oneNano))).img.Pix, drawn.Pix)
          << "the picture turns before " << base::FormatRfc3339(*turn);
      // Moving one millisecond past the turn both checks that the picture changed and makes the
      // next ClockChange query ask for the following turn.
      at = turn->Add(std::chrono::milliseconds(1));
      EXPECT_NE(drawPanel(c.kind, *s, panelOptions(at)).img.Pix, drawn.Pix)
          << "the picture stays past " << base::FormatRfc3339(*turn);
    }
    // The loop ends either when no turn is reported or at kFollowed. The last-minute mission
    // expects 2 turns, the massacre stack 1, and the carrier jump 5.
    EXPECT_EQ(turned, c.turns);
  }
}

}  // namespace
}  // namespace ostrevane::ui
