// A journal folder of several real commanders, drawn: at every switch the commander taking
// over sees on every panel and in the planner what their own journals alone would show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ed/solo_replay.h"
#include "base/files.h"
#include "base/time.h"
#include "ed/pins.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_specs.h"
#include "ui/planner.h"

namespace ostrevane::ui {
namespace {

// What every commander of the folder shares: the galaxy's system positions and the
// session on screen.
void shareFrom(ed::State& to, const ed::State& from) {
  to.Route = from.Route;
  to.Status = from.Status;
  to.Running = from.Running;
  to.LastEvent = from.LastEvent;
  to.Market = from.Market ? std::make_unique<ed::Market>(*from.Market) : nullptr;
  to.sysPos = from.sysPos;
}

struct Drawn {
  std::vector<std::string> texts;
  std::string hash;
};

// The first text that differs, for the failure message.
std::string firstOtherText(const Drawn& a, const Drawn& b) {
  for (std::size_t i = 0; i < std::max(a.texts.size(), b.texts.size()); ++i) {
    const std::string x = i < a.texts.size() ? a.texts[i] : "(none)";
    const std::string y = i < b.texts.size() ? b.texts[i] : "(none)";
    if (x != y) return "\"" + x + "\" where their own journals draw \"" + y + "\"";
  }
  return "the same texts, other pixels";
}

// Unoptimised with sanitizers a panel takes a hundred times as long to draw, so that build
// draws at every fifth switch.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDrawEvery = 5;
#else
constexpr int kDrawEvery = 1;
#endif

TEST(SeveralCommanders, EachSeesTheirOwnAsDrawn) {
  const std::vector<std::string> journals = ed::testing::soloJournals();
  if (journals.empty()) GTEST_SKIP() << "no real journals";
  const int panels[] = {kPanelStrip, kPanelSurvey, kPanelBio, kPanelCombat, kPanelMissions,
                        kPanelCarrier, kPanelColony, kPanelEngineering};
  // Pins whose engineers span the bubble, the colonia region and the on-foot engineers.
  const std::vector<ed::Pin> pins = {{"Frame Shift Drive", "Increased FSD Range", 5, 1},
                                     {"Multi-cannon", "High Capacity Magazine", 1, 1},
                                     {"Suit", "Artemis", 2, 1}};
  int switches = 0;
  ed::testing::replaySolo(journals, [&](const ed::testing::soloMoment& at, ed::State& all, ed::State& alone) {
    SCOPED_TRACE(at.who + " in " + at.journal + " line " + std::to_string(at.line));
    if (at.switched && switches++ % kDrawEvery != 0) return;
    shareFrom(alone, all);
    VROptions o = panelOptions(all.LastEvent);
    o.Pins = pins;
    for (int kind : panels) {
      const DrawnPanel got = drawPanel(kind, all, o);
      const DrawnPanel want = drawPanel(kind, alone, o);
      const Drawn a{textsOf(got.log), pictureHash(got.img)}, b{textsOf(want.log), pictureHash(want.img)};
      EXPECT_EQ(a.hash, b.hash) << PanelSpecs[kind].Key << ": " << firstOtherText(a, b);
    }
    EngView view;
    view.Pins = pins;
    Drawn planner[2];
    for (int i = 0; i < 2; ++i) {
      LoggedCanvas c(700, 600, 1);
      Hits hits;
      engPinned(c.c, i == 0 ? all : alone, view, hits, 20, 10, 600, 500);
      planner[i] = {textsOf(c.log), pictureHash(c.c.Img)};
    }
    EXPECT_EQ(planner[0].hash, planner[1].hash) << "planner: " << firstOtherText(planner[0], planner[1]);
  });
  EXPECT_GE(switches, 20);
}

// The commander playing last in the real folder resets their game, and the game starts a new
// commander under the same id: every panel shows what the new commander's own first log-in
// alone would, beside what the folder shares.
TEST(SeveralCommanders, AfterASaveResetTheNewCommanderSeesOnlyTheirOwn) {
  const std::vector<std::string> journals = ed::testing::soloJournals();
  if (journals.empty()) GTEST_SKIP() << "no real journals";
  auto all = ed::NewState();
  for (const std::string& path : journals) ed::applyAll(*all, base::ReadFile(base::PathFromUtf8(path)).value_or(""));
  const ed::commanderID old = all->commander;
  ASSERT_FALSE(old.FID.empty());
  const std::string start = base::FormatRfc3339(all->LastEvent.Add(std::chrono::hours(1)));
  const std::string at = R"({ "timestamp":")" + start + R"(", )";
  const std::vector<std::string> firstLogIn = {
      at + R"("event":"Fileheader", "part":1, "language":"English/UK", "Odyssey":true, "gameversion":"4.2.0.0", "build":"r310000/r0 " })",
      at + R"("event":"ClearSavedGame", "Name":")" + old.Name + R"(", "FID":")" + old.FID + R"(" })",
      at + R"("event":"Commander", "FID":")" + old.FID + R"(", "Name":"Newcomer" })",
      at + R"("event":"LoadGame", "FID":")" + old.FID + R"(", "Commander":"Newcomer", "Horizons":true, "Odyssey":true, "Ship":"SideWinder", "Ship_Localised":"Sidewinder", "ShipID":0, "ShipName":"", "ShipIdent":"", "FuelLevel":2.000000, "FuelCapacity":2.000000, "GameMode":"Open", "Credits":1000, "Loan":0 })",
      at + R"("event":"Location", "Docked":true, "StationName":"Trailblazer Dream", "StationType":"Coriolis", "MarketID":3228986624, "StarSystem":"LHS 3447", "SystemAddress":5306465653474, "StarPos":[-43.18750,-5.28125,56.15625], "Population":0, "Body":"LHS 3447", "BodyID":0, "BodyType":"Star" })",
  };
  const int panels[] = {kPanelStrip, kPanelAuto, kPanelSurvey, kPanelBio, kPanelCombat, kPanelTrade,
                        kPanelRoute, kPanelMissions, kPanelCarrier, kPanelColony, kPanelMining,
                        kPanelEngineering};
  std::vector<Drawn> before;
  for (int kind : panels) {
    const DrawnPanel p = drawPanel(kind, *all, panelOptions(all->LastEvent));
    before.push_back({textsOf(p.log), pictureHash(p.img)});
  }
  auto fresh = ed::NewState();
  feed(*all, firstLogIn);
  feed(*fresh, firstLogIn);
  shareFrom(*fresh, *all);
  const VROptions o = panelOptions(all->LastEvent);
  int changed = 0;
  for (std::size_t i = 0; i < std::size(panels); ++i) {
    const int kind = panels[i];
    const DrawnPanel got = drawPanel(kind, *all, o);
    const DrawnPanel want = drawPanel(kind, *fresh, o);
    const Drawn a{textsOf(got.log), pictureHash(got.img)}, b{textsOf(want.log), pictureHash(want.img)};
    EXPECT_EQ(a.hash, b.hash) << PanelSpecs[kind].Key << ": " << firstOtherText(a, b);
    changed += a.hash != before[i].hash;
  }
  EXPECT_GE(changed, 3) << "the old commander's part showed on the panels before";
}

}  // namespace
}  // namespace ostrevane::ui
