/*
 * Tests fuel tracking by applying journal lines to a State: the tank capacity and level, the list
 * of fuel used on recent jumps and its average, and whether the journal's level or a Status
 * snapshot is read. They also check which log-ins and jumps belong to the commander's own ship.
 * Fixtures supply an evening in an anaconda, log-ins off the ship, rides in other ships and a nav
 * route. Each case starts from a fresh State.
 */
#include "ed/fuel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ed/log_ins.h"
#include "ed/rides.h"
#include "ed/route.h"
#include "ed/state.h"
#include "test_support/concat.h"

namespace ostrevane::ed {
namespace {

// std::to_string writes six decimals, so 1.5 appears as 1.500000; the address is always 0.
std::string jump(std::string_view system, double fuelUsed, double level) {
  return std::string(R"({"timestamp":"2024-05-01T10:00:00Z","event":"FSDJump","StarSystem":")") +
         std::string(system) + R"(","SystemAddress":0,"FuelUsed":)" + std::to_string(fuelUsed) +
         R"(,"FuelLevel":)" + std::to_string(level) + "}";
}

TEST(Fuel, StatusSnapshotIsTrustedForAMinute) {
  struct Case {
    const char* name;
    const char* statusAt;
    bool hasFuel;
    double want;
  };
  // The last journal event is at 10:01:00; the journal says 12 t, the snapshot 20 t.
  const Case cases[] = {
      {"written 59 s before", "2024-05-01T10:00:01Z", true, 20},
      {"written 60 s before", "2024-05-01T10:00:00Z", true, 12},
      {"written 61 s before", "2024-05-01T09:59:59Z", true, 12},
      {"written after", "2024-05-01T10:05:00Z", true, 20},
      {"without fuel", "2024-05-01T10:01:00Z", false, 12},
  };
  // The snapshot wins only when written less than 60 s before the last event, or after it. At
  // exactly 60 s the journal's 12 t stands, and without HasFuel the snapshot is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    s.FuelLevel = 12;
    s.LastEvent = *base::ParseRfc3339("2024-05-01T10:01:00Z");
    s.Status.Fuel = 20;
    s.Status.HasFuel = c.hasFuel;
    s.Status.At = *base::ParseRfc3339(c.statusAt);
    EXPECT_EQ(Fuel(s), c.want);
  }
}

TEST(Fuel, FuelUsedKeepsTheLastTwelveJumps) {
  State s;
  // Jumps use 1 to 13 t in turn, so the twelve kept are 2 to 13, averaging 90 / 12 = 7.5.
  for (int i = 1; i <= 13; ++i) ASSERT_TRUE(ApplyLine(s, jump("Sol", i, 20)));
  ASSERT_TRUE(ApplyLine(s, jump("Sol", 0, 20)));
  ASSERT_EQ(s.FuelUsed.size(), 12u);
  EXPECT_EQ(s.FuelUsed.front(), 2) << "the thirteenth jump drops the first";
  EXPECT_EQ(s.FuelUsed.back(), 13) << "a jump that used no fuel adds nothing";
  EXPECT_DOUBLE_EQ(AvgFuelPerJump(s), 7.5);

  // A shipyard swap clears the list, and the average of an empty list is 0.
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:00Z","event":"ShipyardSwap","ShipType":"adder"})"));
  EXPECT_TRUE(s.FuelUsed.empty());
  EXPECT_EQ(AvgFuelPerJump(s), 0);
}

TEST(Fuel, AnotherShipStartsAFreshList) {
  State s;
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T10:00:00Z","event":"LoadGame","Ship":"adder","ShipID":3,"FuelLevel":8.0})"));
  ASSERT_TRUE(ApplyLine(s, jump("Sol", 1.5, 6.5)));
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T11:00:00Z","event":"LoadGame","Ship":"adder","ShipID":3,"FuelLevel":6.5})"));
  EXPECT_EQ(s.FuelUsed.size(), 1u) << "the same ship keeps its list";
  // A LoadGame for a different ShipID clears the list and takes the event's fuel level.
  ASSERT_TRUE(ApplyLine(s, R"({"timestamp":"2024-05-01T12:00:00Z","event":"LoadGame","Ship":"python","ShipID":4,"FuelLevel":32.0})"));
  EXPECT_TRUE(s.FuelUsed.empty());
  EXPECT_EQ(s.shipID, 4);
  EXPECT_EQ(s.FuelLevel, 32);
}

// A log-in on foot or in an SRV names the suit or the buggy with its own "fuel": the ship
// and its tank stay as the last evening aboard left them, and boarding brings nothing new.
TEST(Fuel, LogInOffTheShipKeepsTheShip) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  // A log-in naming a suit or vehicle as its Ship. Its 1 t level and capacity must not reach the
  // ship's tank.
  const auto logIn = [](const char* vehicle) {
    return test::Concat(R"({ "timestamp":"2023-07-21T10:00:00Z", "event":"LoadGame", "Ship":")", vehicle,
                        R"(", "ShipID":4293000000, "FuelLevel":1.000000, "FuelCapacity":1.000000 })");
  };
  // Vehicle names in capitals and in lower case are both recognised.
  const Case cases[] = {
      {"on foot, then boarding", {logInOnFoot(), boardingLoadout()}},
      {"in the SRV", {logInInSRV()}},
      {"in the flight suit", {logIn("FlightSuit")}},
      {"a suit in capitals", {logIn("TACTICALSUIT_CLASS3")}},
      {"the multicrew SRV", {logIn("Combat_Multicrew_SRV_01")}},
      {"the buggy in lower case", {logIn("testbuggy")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    for (const std::string& line : anacondaEvening()) ASSERT_TRUE(ApplyLine(s, line)) << line;
    // The evening ends with the game not running, so the log-in must set Running again.
    ASSERT_FALSE(s.Running);
    for (const std::string& line : c.lines) ASSERT_TRUE(ApplyLine(s, line)) << line;
    EXPECT_TRUE(s.Running);
    EXPECT_EQ(s.ShipType, "anaconda");
    EXPECT_EQ(s.shipID, 41);
    EXPECT_EQ(s.FuelCap, 32);
    EXPECT_EQ(s.FuelLevel, 29.793457);
    EXPECT_EQ(Fuel(s), 29.793457);
    EXPECT_EQ(s.FuelUsed, std::vector<double>{0.066543});
  }

  // A log-in in another ship is a ship change.
  State s;
  for (const std::string& line : anacondaEvening()) ASSERT_TRUE(ApplyLine(s, line));
  // The ship type is stored in lower case: "Python" becomes "python".
  ASSERT_TRUE(ApplyLine(s, logIn("Python")));
  EXPECT_EQ(s.ShipType, "python");
  EXPECT_EQ(s.shipID, 4293000000);
  EXPECT_EQ(s.FuelLevel, 1);
  EXPECT_TRUE(s.FuelUsed.empty());
}

// A jump in a taxi or as crew in another commander's ship burns that ship's fuel: the
// commander arrives in the new system, and their own ship keeps its tank and its jumps.
TEST(Fuel, ARideInAnotherShipKeepsTheCommandersFuel) {
  struct Case {
    const char* name;
    std::string jump;
    double level;
    std::vector<double> used;
  };
  const Case cases[] = {
      {"in a taxi", taxiJump(), 29.793457, {0.066543}},
      {"as crew", crewJump(), 29.793457, {0.066543}},
      {"in the commander's own ship", ownJump(), 7.818798, {0.066543, 0.181202}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    for (const std::string& line : anacondaEvening()) ASSERT_TRUE(ApplyLine(s, line)) << line;
    // The route supplies Ngunabozho's star class and leaves Tong as the one system after it.
    ASSERT_TRUE(ApplyNavRoute(s, kRouteThroughNgunabozho));
    ASSERT_TRUE(ApplyLine(s, c.jump));
    ASSERT_TRUE(s.Sys);
    EXPECT_EQ(s.Sys->Name, "Ngunabozho");
    EXPECT_EQ(s.Sys->Addr, 4756642697962);
    EXPECT_EQ(s.Sys->StarClass, "K") << "the arrival star's class from the route";
    ASSERT_EQ(RemainingRoute(s).size(), 1u);
    EXPECT_EQ(RemainingRoute(s)[0].Name, "Tong");
    EXPECT_EQ(s.FuelCap, 32);
    // Only the own-ship jump appends 0.181202 and lowers the level to 7.818798. The rides leave
    // the tank and list as the evening left them.
    EXPECT_EQ(s.FuelLevel, c.level);
    EXPECT_EQ(Fuel(s), c.level);
    EXPECT_EQ(s.FuelUsed, c.used);
  }
}

TEST(Fuel, TankAndRefuelling) {
  struct Step {
    std::string_view line;
    double cap, level;
  };
  // Capacity comes only from a Loadout whose FuelCapacity is an object with a positive numeric
  // Main. A plain number, a zero Main, a string Main, a missing member and the LoadGame's own
  // FuelCapacity all leave it unchanged.
  const Step steps[] = {
      // Before any tank is known, refuelling has nothing to fill to or clamp at.
      {R"({"timestamp":"2024-05-01T10:00:00Z","event":"LoadGame","Ship":"adder","ShipID":3,"FuelLevel":4.0,"FuelCapacity":8.0})", 0, 4},
      {R"({"timestamp":"2024-05-01T10:00:01Z","event":"RefuelAll","Cost":10,"Amount":4.0})", 0, 4},
      {R"({"timestamp":"2024-05-01T10:00:02Z","event":"RefuelPartial","Cost":5,"Amount":1.5})", 0, 5.5},
      {R"({"timestamp":"2024-05-01T10:00:03Z","event":"Loadout","Ship":"adder","FuelCapacity":8.0})", 0, 5.5},
      {R"({"timestamp":"2024-05-01T10:00:04Z","event":"Loadout","Ship":"adder","FuelCapacity":{"Main":0,"Reserve":0.3}})", 0, 5.5},
      {R"({"timestamp":"2024-05-01T10:00:05Z","event":"Loadout","Ship":"adder","FuelCapacity":{"Main":"8"}})", 0, 5.5},
      {R"({"timestamp":"2024-05-01T10:00:06Z","event":"Loadout","Ship":"adder","FuelCapacity":{"Main":8.0,"Reserve":0.3}})", 8, 5.5},
      {R"({"timestamp":"2024-05-01T10:00:07Z","event":"Loadout","Ship":"adder"})", 8, 5.5},
      {R"({"timestamp":"2024-05-01T10:00:08Z","event":"RefuelPartial","Cost":5,"Amount":1.5})", 8, 7},
      {R"({"timestamp":"2024-05-01T10:00:09Z","event":"RefuelPartial","Cost":5,"Amount":1.5})", 8, 8},
      {R"({"timestamp":"2024-05-01T10:00:10Z","event":"FuelScoop","Scooped":0.5,"Total":3.25})", 8, 3.25},
      {R"({"timestamp":"2024-05-01T10:00:11Z","event":"RefuelAll","Cost":10,"Amount":4.75})", 8, 8},
  };
  // The steps run in order on one State. With no tank known, RefuelAll leaves 4 as it is, while
  // RefuelPartial adds to reach 5.5. Once the tank is 8, partials give 7 and then 8.5 clamped to
  // 8, FuelScoop sets the level to its Total 3.25, and RefuelAll leaves it full at 8.
  State s;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.line));
    ASSERT_TRUE(ApplyLine(s, step.line));
    EXPECT_EQ(s.FuelCap, step.cap);
    EXPECT_EQ(s.FuelLevel, step.level);
  }
}

TEST(Fuel, ArrivalStarClass) {
  struct Case {
    const char* name;
    std::string_view startJump;  // empty: none
    bool route;
    const char* want;
  };
  // The StartJump's "MOROMMO" matches the jump to Morommo despite its capitals, and its K
  // overrides the route's M. A StartJump for another system, or for supercruise, leaves the
  // route's class.
  const Case cases[] = {
      {"announced by the jump start", R"({"timestamp":"2024-05-01T10:00:00Z","event":"StartJump","JumpType":"Hyperspace","StarSystem":"MOROMMO","StarClass":"K"})", true, "K"},
      {"announced for another system", R"({"timestamp":"2024-05-01T10:00:00Z","event":"StartJump","JumpType":"Hyperspace","StarSystem":"Deciat","StarClass":"K"})", true, "M"},
      {"supercruise start changes nothing", R"({"timestamp":"2024-05-01T10:00:00Z","event":"StartJump","JumpType":"Supercruise"})", true, "M"},
      {"from the route", "", true, "M"},
      {"unknown", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    if (c.route) {
      ASSERT_TRUE(ApplyNavRoute(s, R"({"Route":[{"StarSystem":"Sol","StarClass":"G"},{"StarSystem":"Morommo","StarClass":"M"}]})"));
    }
    if (!c.startJump.empty()) {
      ASSERT_TRUE(ApplyLine(s, c.startJump));
    }
    ASSERT_TRUE(ApplyLine(s, jump("Morommo", 2, 10)));
    ASSERT_TRUE(s.Sys);
    // With no route and no StartJump, the class stays empty.
    EXPECT_EQ(s.Sys->StarClass, c.want);
    EXPECT_EQ(s.FuelLevel, 10);
  }
}

}  // namespace
}  // namespace ostrevane::ed
