/*
 * Checks the event dispatch table and how ApplyLine and applyAll change a State from hand-written
 * journal lines. Each test starts from an empty or hand-set State, applies lines and compares
 * fields. Version counts the lines a State has taken, so a refused line must leave it, and every
 * other field, as it was. Case tables run under SCOPED_TRACE so a failure names its row.
 */
#include "ed/state.h"

#include <gtest/gtest.h>

#include "ed/dispatch.h"

namespace ostrevane::ed {
namespace {

// Parses a fixed RFC 3339 literal for comparison with LastEvent.
base::Time at(std::string_view text) { return *base::ParseRfc3339(text); }

TEST(Dispatch, HandledEvents) {
  std::span<const eventHandler> all = handledEvents();
  // 82 handlers, first Fileheader and last Backpack; every one must be found again under its own
  // name.
  ASSERT_EQ(all.size(), 82u);
  EXPECT_EQ(all.front().Name, "Fileheader");
  EXPECT_EQ(all.back().Name, "Backpack");
  for (const eventHandler& h : all) {
    SCOPED_TRACE(std::string(h.Name));
    ASSERT_NE(findHandler(h.Name), nullptr);
    EXPECT_EQ(findHandler(h.Name)->Name, h.Name);
    // Each handler has exactly one of Step and Line, so the two null tests must come out
    // different.
    EXPECT_NE(h.Step == nullptr, h.Line == nullptr);
  }
  // ShipLocker is a handler that takes the raw line, which ShipLockerGoesRawToItsStep relies on.
  EXPECT_NE(findHandler("ShipLocker")->Line, nullptr);
  // Lookup is exact: a name differing in case, or an empty name, finds no handler.
  EXPECT_EQ(findHandler("docked"), nullptr);
  EXPECT_EQ(findHandler("BackPack"), nullptr);
  EXPECT_EQ(findHandler(""), nullptr);
}

TEST(ApplyLine, DroppedLinesChangeNothing) {
  State s;
  // One accepted line first, so the cases below can show that Version, LastEvent and Docked do not
  // move.
  ASSERT_TRUE(ApplyLine(s, R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Commander", "Name":"X" })"));
  ASSERT_EQ(s.Version, 1u);
  struct Case {
    const char* name;
    std::string_view line;
  };
  // Four of these name the handled Docked event, yet a broken, trailing or mistyped line must
  // still be refused whole; a MarketID written as a string counts as mistyped.
  const Case cases[] = {
      {"event not handled", R"({ "timestamp":"2024-05-01T11:00:00Z", "event":"Music", "MusicTrack":"x" })"},
      {"name differs in case", R"({ "timestamp":"2024-05-01T11:00:00Z", "event":"BackPack" })"},
      {"no event key", R"({ "timestamp":"2024-05-01T11:00:00Z" })"},
      {"broken JSON", R"({ "timestamp":"2024-05-01T11:00:00Z", "event":"Docked", )"},
      {"trailing text", R"({ "timestamp":"2024-05-01T11:00:00Z", "event":"Docked" } x)"},
      {"value of the wrong kind", R"({ "timestamp":"2024-05-01T11:00:00Z", "event":"Docked", "MarketID":"7" })"},
      {"half a line", R"({ "timestamp":"2024-05-01T11:00:00Z", "event":"Dock)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ApplyLine(s, c.line));
    EXPECT_EQ(s.Version, 1u);
    EXPECT_EQ(s.LastEvent, at("2024-05-01T10:00:00Z"));
    // Docked staying false shows that no part of a refused Docked line was applied.
    EXPECT_FALSE(s.Docked);
  }
}

TEST(ApplyLine, PrologueOnlyEvents) {
  // Each of these is accepted, bumps Version and sets LastEvent, yet the system, body, docked flag
  // and fuel its line carries are left untouched.
  const char* names[] = {"Commander", "NavRoute", "SupercruiseEntry", "Liftoff", "ReservoirReplenished"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    State s;
    std::string line = std::string(R"({ "timestamp":"2024-05-01T10:00:00Z", "event":")") + name +
                       R"(", "StarSystem":"Sol", "StarPos":[0.0,0.0,0.0], "Body":"Earth", "Docked":true, "FuelLevel":3.0 })";
    ASSERT_TRUE(ApplyLine(s, line));
    EXPECT_EQ(s.Version, 1u);
    EXPECT_EQ(s.LastEvent, at("2024-05-01T10:00:00Z"));
    EXPECT_FALSE(s.Docked);
    EXPECT_EQ(s.Near, "");
    EXPECT_EQ(s.FuelLevel, 0);
    EXPECT_TRUE(s.sysPos.empty()) << "(0, 0, 0) is no position";
  }
}

TEST(ApplyLine, EveryPositionedEventRecordsItsSystem) {
  State s;
  // Both a carrier jump and a Location store their StarPos in sysPos under the system name; (0, 0,
  // 0.5) counts as a position although two axes are zero.
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:00Z","event":"CarrierJump","StarSystem":"Sol","SystemAddress":10477373803,"StarPos":[0.0,0.0,0.5]})"));
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:01:00Z","event":"Location","StarSystem":"Colonia","SystemAddress":3238296097059,"StarPos":[-9530.5,-910.28125,19808.125]})"));
  ASSERT_EQ(s.sysPos.size(), 2u);
  EXPECT_EQ(s.sysPos.find("Colonia")->second, (Vec3{-9530.5, -910.28125, 19808.125}));
  EXPECT_EQ(s.sysPos.find("Sol")->second, (Vec3{0, 0, 0.5}));
}

TEST(ApplyLine, ArrivalKeepsTheSystemOnlyForTheSameAddress) {
  State s;
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:00Z","event":"FSDJump","StarSystem":"Sol","SystemAddress":10477373803,"StarPos":[0,0,0],"Population":22780919531})"));
  ASSERT_TRUE(s.Sys);
  EXPECT_EQ(s.Sys->Name, "Sol");
  // 22780919531 is beyond 32 bits, so this passes only if the population is kept in full.
  EXPECT_EQ(s.Sys->Population, 22780919531);
  // A body and Near are set by hand, to see which later arrivals keep them.
  s.Sys->Bodies[3] = std::make_unique<Body>();
  s.Near = "Earth";

  // Same name and same address 10477373803: the record, its one body and Near are all kept.
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:05:00Z","event":"Location","StarSystem":"Sol","SystemAddress":10477373803,"StarPos":[0,0,0]})"));
  EXPECT_EQ(s.Sys->Bodies.size(), 1u) << "same address: the bodies scanned so far stay";
  EXPECT_EQ(s.Near, "Earth");

  // No SystemAddress field, so the address reads 0 and the record starts over although the name is
  // still Sol.
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:06:00Z","event":"Location","StarSystem":"Sol","StarPos":[0,0,0]})"));
  EXPECT_TRUE(s.Sys->Bodies.empty()) << "address 0 always starts a new system record";
  EXPECT_EQ(s.Near, "");

  // A different address resets the bodies once more, and the record takes the new name and
  // address.
  s.Sys->Bodies[1] = std::make_unique<Body>();
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:07:00Z","event":"FSDJump","StarSystem":"Alpha Centauri","SystemAddress":1458376315610,"StarPos":[3.03125,-0.09375,3.15625]})"));
  EXPECT_EQ(s.Sys->Name, "Alpha Centauri");
  EXPECT_EQ(s.Sys->Addr, 1458376315610);
  EXPECT_TRUE(s.Sys->Bodies.empty());
}

TEST(ApplyLine, DockingAndUndocking) {
  struct Case {
    const char* name;
    std::string_view line;
    bool docked;
    int64_t market;
    const char* station;
  };
  // Each row starts from a State docked at "Old Port" (market 1).
  const Case cases[] = {
      {"Docked", R"({"timestamp":"2024-05-01T10:00:00Z","event":"Docked","StationName":"Jameson Memorial","MarketID":128666762})",
       true, 128666762, "Jameson Memorial"},
      {"Location docked", R"({"timestamp":"2024-05-01T10:00:00Z","event":"Location","Docked":true,"StationName":"Ray Gateway","MarketID":3223343616,"StarSystem":"Diaguandri","SystemAddress":670417429889})",
       true, 3223343616, "Ray Gateway"},
      {"Location in space", R"({"timestamp":"2024-05-01T10:00:00Z","event":"Location","Docked":false,"MarketID":5,"StarSystem":"Diaguandri","SystemAddress":670417429889})",
       false, 0, ""},
      {"Undocked keeps the station", R"({"timestamp":"2024-05-01T10:00:00Z","event":"Undocked","StationName":"Old Port","MarketID":1})",
       false, 0, "Old Port"},
      {"FSDJump clears the docked market too", R"({"timestamp":"2024-05-01T10:00:00Z","event":"FSDJump","StarSystem":"Sol","SystemAddress":10477373803,"FuelLevel":1.0})",
       false, 0, "Old Port"},
      {"CarrierJump while docked on the carrier", R"({"timestamp":"2024-05-01T10:00:00Z","event":"CarrierJump","Docked":true,"StationName":"X9Z-B0B","MarketID":3700000000,"StarSystem":"Sol","SystemAddress":10477373803})",
       false, 0, "Old Port"},
  };
  // Location with Docked:true docks like Docked; Location in space clears market and station
  // although it carries MarketID 5; Undocked and FSDJump clear the flag and market but keep the
  // station name; CarrierJump leaves the ship undocked despite its Docked:true.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    s.Docked = true;
    s.DockedMarket = 1;
    s.Station = "Old Port";
    ASSERT_TRUE(ApplyLine(s, c.line));
    EXPECT_EQ(s.Docked, c.docked);
    EXPECT_EQ(s.DockedMarket, c.market);
    EXPECT_EQ(s.Station, c.station);
  }
}

TEST(ApplyLine, TheBodyNearby) {
  State s;
  struct Step {
    std::string_view line;
    const char* near;
  };
  // An empty Body on SupercruiseExit keeps the body already near; LeaveBody clears it; Touchdown
  // takes the name from BodyName, its Body field being a number.
  const Step steps[] = {
      {R"({"timestamp":"2024-05-01T10:00:00Z","event":"ApproachBody","StarSystem":"Sol","Body":"Earth","BodyID":3})", "Earth"},
      {R"({"timestamp":"2024-05-01T10:01:00Z","event":"SupercruiseExit","Body":""})", "Earth"},
      {R"({"timestamp":"2024-05-01T10:02:00Z","event":"SupercruiseExit","Body":"Moon"})", "Moon"},
      {R"({"timestamp":"2024-05-01T10:03:00Z","event":"LeaveBody","Body":"Moon"})", ""},
      {R"({"timestamp":"2024-05-01T10:04:00Z","event":"Touchdown","Body":17,"BodyName":"Mars"})", "Mars"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.line));
    ASSERT_TRUE(ApplyLine(s, step.line));
    EXPECT_EQ(s.Near, step.near);
  }
}

TEST(ApplyLine, RanksProgressAndPromotion) {
  State s;
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:00Z","event":"Rank","Combat":5,"Trade":7,"Explore":8,"Soldier":0,"Exobiologist":2,"Empire":12,"Federation":4,"CQC":1})"));
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:01Z","event":"Rank","Combat":6,"Trade":8})"));
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:02Z","event":"Progress","Combat":40,"Explore":99})"));
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:03Z","event":"Promotion","Explore":9})"));
  textMap<int64_t> ranks = {{"Combat", 6}, {"Trade", 8},   {"Explore", 9},    {"Soldier", 0},
                            {"Exobiologist", 2}, {"Empire", 12}, {"Federation", 4}, {"CQC", 1}};
  // Rank overwrites only the ranks it lists, so the second line moves Combat to 6 and Trade to 8
  // and keeps the rest; Promotion sets Explore to 9 and resets its progress from 99 to 0, and
  // Progress holds only the keys it was given.
  textMap<int64_t> progress = {{"Combat", 40}, {"Explore", 0}};
  EXPECT_EQ(s.Rank, ranks);
  EXPECT_EQ(s.Progress, progress);
}

TEST(ApplyLine, SessionShipAndDeath) {
  State s;
  // LoadGame marks the game running and stores the ship type in lower case.
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:00Z","event":"LoadGame","Ship":"Krait_MkII","ShipID":4,"FuelLevel":32.0,"FuelCapacity":32.0})"));
  EXPECT_TRUE(s.Running);
  EXPECT_EQ(s.ShipType, "krait_mkii");
  // This Loadout gives FuelCapacity as an object with Main and Reserve, and the line is still
  // accepted.
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:10Z","event":"Loadout","Ship":"Python_NX","ShipID":9,"CargoCapacity":64,"MaxJumpRange":31.25,"FuelCapacity":{"Main":32.0,"Reserve":0.83}})"));
  EXPECT_EQ(s.ShipType, "python_nx");
  EXPECT_EQ(s.CargoCap, 64);
  EXPECT_EQ(s.MaxJump, 31.25);

  s.Combat.UnclaimedBounty = 500000;
  s.Combat.UnclaimedBonds = 20000;
  s.unsold["Sol"].Bodies[3] = unsoldBody{283629};
  s.UnsoldBio = 2;
  s.UnsoldBioValue = 19010800;
  s.Bio = std::make_unique<Bio>();
  s.Bio->Samples = 1;
  // Dying drops unclaimed bounties and bonds, unsold exploration and biology data and any sample
  // in progress, but the session keeps running.
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T11:00:00Z","event":"Died","KillerName":"Pirate"})"));
  EXPECT_EQ(s.Combat.UnclaimedBounty, 0);
  EXPECT_EQ(s.Combat.UnclaimedBonds, 0);
  EXPECT_TRUE(s.unsold.empty());
  EXPECT_EQ(s.UnsoldBio, 0);
  EXPECT_EQ(s.UnsoldBioValue, 0);
  EXPECT_FALSE(s.Bio);
  EXPECT_TRUE(s.Running);

  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T12:00:00Z","event":"Shutdown"})"));
  EXPECT_FALSE(s.Running);
  // Four lines taken: LoadGame, Loadout, Died and Shutdown; fields set by hand do not count.
  EXPECT_EQ(s.Version, 4u);
}

TEST(ApplyLine, ShipLockerGoesRawToItsStep) {
  State s;
  // Not an event as the decoder reads one (its time stamp is broken), but a locker.
  EXPECT_TRUE(ApplyLine(s, R"({"timestamp":"later","event":"ShipLocker","Items":[],"Components":[],"Consumables":[],"Data":[]})"));
  EXPECT_EQ(s.Version, 1u);
  EXPECT_TRUE(s.LastEvent.IsZero()) << "the prologue is not run for raw lines";
  EXPECT_FALSE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:00Z","event":"ShipLocker"})"))
      << "a locker without any list is refused";
  EXPECT_EQ(s.Version, 1u);
}

TEST(ApplyAll, SplitsAtLineFeeds) {
  State s;
  // A line ending in \r\n is still taken; the whitespace-only, empty and garbage lines are
  // refused, and the last line counts though no line feed ends it.
  applyAll(s, "{\"timestamp\":\"2024-05-01T10:00:00Z\",\"event\":\"LoadGame\",\"Ship\":\"Adder\"}\r\n"
              "   \r\n"
              "\n"
              "garbage\n"
              "{\"timestamp\":\"2024-05-01T10:00:01Z\",\"event\":\"Docked\",\"StationName\":\"A\",\"MarketID\":1}");
  // 2 = the LoadGame and Docked lines.
  EXPECT_EQ(s.Version, 2u);
  EXPECT_TRUE(s.Running);
  EXPECT_TRUE(s.Docked);
}

}  // namespace
}  // namespace ostrevane::ed
