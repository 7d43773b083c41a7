// Which panels a pass draws again after each kind of change: those that read what changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "ed/state.h"
#include "ed/status.h"
#include "spansh/client.h"
#include "vr/panel_loop_fixture.h"

namespace ostrevane::vr {
namespace {

using namespace std::chrono_literals;

// Only the panel kind matters here, so duplicates collapse: a panel drawn twice in a pass counts
// once.
std::set<std::string> keysOf(const std::vector<std::pair<int, int>>& renders) {
  std::set<std::string> keys;
  for (const auto& [kind, context] : renders) keys.emplace(ui::PanelSpecs[kind].Key);
  return keys;
}

TEST_F(PanelLoopTest, APassDrawsAgainOnlyThePanelsThatReadWhatChanged) {
  const std::set<std::string> every = {"strip",    "auto",    "survey", "bio",    "combat", "trade",
                                       "route",    "missions", "carrier", "colony", "mining", "engineering"};
  std::set<std::string> everyButEngineering = every;
  everyButEngineering.erase("engineering");  // with nothing pinned it reads nothing of the State
  const std::string shipLocker =
      R"({ "timestamp":"2025-06-15T15:05:00Z", "event":"ShipLocker", "Items":[ { "Name":"personaldocuments", )"
      R"("OwnerID":0, "Count":1 } ], "Components":[ { "Name":"graphene", "OwnerID":0, "Count":4 } ], )"
      R"("Consumables":[], "Data":[] })";
  // The pin is set under mu, its revision is bumped and its own redraw runs a second later;
  // renders is then cleared, so only the case's change is measured.
  auto pinABlueprint = [&] {
    {
      std::lock_guard lock(application->mu);
      application->pins = std::make_shared<const std::vector<ed::Pin>>(
          std::vector<ed::Pin>{{.Type = "FSD", .Name = "Increased FSD Range", .Grade = 5, .Rolls = 1}});
    }
    ++application->pinsRev;
    tickAfter(1s);
    renders.clear();
  };
  // The state's mutex is held because the loop reads the State while it runs.
  auto apply = [&](const std::string& line) {
    std::lock_guard lock(state->Mu);
    ASSERT_TRUE(ed::ApplyLine(*state, line));
  };
  // The loop's clock stands at 15:06:40; the pass after the change comes 5 s later.
  auto missionUntil = [](const char* expiry) {
    // After before's pass at 15:06:41 and the case's pass at 15:06:46, an expiry of 17:00:44
    // leaves 1:54:03 and then 1:53:58, so the minute turns. An expiry of 17:00:55 leaves 1:54:14
    // and then 1:54:09, so it does not.
    return std::string(R"({ "timestamp":"2025-06-15T15:00:00Z", "event":"MissionAccepted", "Faction":"Frontier", )"
                       R"("Name":"Mission_Courier", "LocalisedName":"Deliver", "Expiry":")") +
           expiry + R"(", "MissionID":7 })";
  };
  // A Log scan opens a sample, so that a later change of position matters to the auto and bio
  // panels.
  const std::string sampleStarted =
      R"({ "timestamp":"2025-06-15T15:05:00Z", "event":"ScanOrganic", "ScanType":"Log", )"
      R"("Genus":"$Codex_Ent_Tussocks_Genus_Name;", "Genus_Localised":"Tussock", )"
      R"("Species":"$Codex_Ent_Tussocks_09_Name;", "Species_Localised":"Tussock Propagito", )"
      R"("SystemAddress":161464019233, "Body":8 })";
  // A change that every panel reads, drawn in a pass of its own before the change of the case.
  auto before = [&](const std::string& line) {
    {
      std::lock_guard lock(state->Mu);
      ASSERT_TRUE(ed::ApplyLine(*state, line));
    }
    tickAfter(1s);
    renders.clear();
  };
  // ApplyStatus is given no assertion, unlike ApplyLine in apply.
  auto status = [&](const char* snapshot) {
    std::lock_guard lock(state->Mu);
    ed::ApplyStatus(*state, snapshot);
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    std::set<std::string> drawn;
  };
  // A snapshot with new flags and fuel redraws only strip and route, and a new body only bio. A
  // bare position change redraws nothing unless a sample is open.
  const Case cases[] = {
      {"a status snapshot with new flags and fuel",
       [&] { status(R"({ "timestamp":"2025-06-15T15:06:40Z", "Flags":16777224, "Fuel":{ "FuelMain":12.5 } })"); },
       {"strip", "route"}},
      {"a status snapshot at a new body",
       [&] { status(R"({ "timestamp":"2025-06-15T15:06:40Z", "BodyName":"Tosia 2 a" })"); },
       {"bio"}},
      {"a status snapshot with a new position, no sample open",
       [&] { status(R"({ "timestamp":"2025-06-15T15:06:40Z", "Latitude":12.5, "Longitude":-3.25 })"); },
       {}},
      {"a status snapshot with a new position while a sample is open", [&] {
         before(sampleStarted);
         status(R"({ "timestamp":"2025-06-15T15:06:40Z", "Latitude":12.5, "Longitude":-3.25 })");
       }, {"auto", "bio"}},
      {"a journal line", [&] { newVersion(); }, everyButEngineering},
      {"a journal line, with a blueprint pinned", [&] {
         pinABlueprint();
         newVersion();
       }, every},
      {"the ship locker, with a blueprint pinned", [&] {
         pinABlueprint();
         apply(shipLocker);
       }, {"engineering"}},
      {"the ship locker, with nothing pinned", [&] { apply(shipLocker); }, {}},
      {"a settings change", [&] { changeSettings([](Config& c) { c.BgAlpha = 0.7; }); }, every},
      {"a lookup's answer", [&] { ++application->trev; }, {"trade", "route"}},
      {"the pins", [&] { ++application->pinsRev; }, {"engineering"}},
      {"only the clock", [] {}, {}},
      {"the clock, with a mission's time left turning a minute",
       [&] { before(missionUntil("2025-06-15T17:00:44Z")); }, {"missions"}},
      {"the clock, with a mission's time left not yet turning",
       [&] { before(missionUntil("2025-06-15T17:00:55Z")); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from fresh state, and each panel but "screen" is switched on, which
    // matches the every set.
    freshCase();
    for (const ui::PanelSpec& spec : ui::PanelSpecs) setPanel(spec.Key, spec.Key != "screen");
    startLoop();
    tick();
    // Clearing after the first full pass leaves renders holding only what the case's change
    // causes.
    ASSERT_EQ(keysOf(renders), every) << "the first pass draws every panel that is on";
    renders.clear();
    c.change();
    tickAfter(5s);  // past the clock part of the render key, so that a pass runs
    EXPECT_EQ(keysOf(renders), c.drawn);
  }
}

TEST_F(PanelLoopTest, WhileALookupIsOnThePanelsThatAskItAreDrawnAgainEveryFiveSeconds) {
  // A client that is present makes trade and route ask a lookup, which is what makes them redraw
  // on the five-second beat.
  spansh::Client spansh("test");  // never asked: the stand-in renderer draws without it
  application->sp = &spansh;
  for (const ui::PanelSpec& spec : ui::PanelSpecs) setPanel(spec.Key, spec.Key != "screen");
  startLoop();
  tick();
  renders.clear();
  // One second in, no pass has drawn anything, because nothing changed.
  tickAfter(1s);
  EXPECT_TRUE(renders.empty()) << "nothing changed within the 5 s";
  // At five seconds after the first pass only the two lookup panels are drawn again.
  tickAfter(4s);
  EXPECT_EQ(keysOf(renders), (std::set<std::string>{"trade", "route"}))
      << "a stale answer is asked for again only when the panel is drawn";
  // The loop is dropped before sp is cleared, so no pass can reach the local client once it goes
  // out of scope.
  loop.reset();
  application->sp = nullptr;
}

}  // namespace
}  // namespace ostrevane::vr
