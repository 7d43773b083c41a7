#include "ed/carrier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ed/state.h"
#include "sample_lines.h"
#include "test_support/concat.h"

namespace ostrevane::ed {
namespace {


base::Time at(std::string_view text) { return *base::ParseRfc3339(text); }

void feed(State& s, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ASSERT_TRUE(ApplyLine(s, line)) << line;
}

std::string stats(int64_t id, std::string_view time = "2024-05-01T11:00:00Z") {
  return test::Concat(
      R"({ "timestamp":")", time, R"(", "event":"CarrierStats", "CarrierID":)", std::to_string(id),
      R"(, "Callsign":"K7Q-1XZ", "Name":"LONG HAUL", "DockingAccess":"squadron", "FuelLevel":412.9,)"
      R"( "SpaceUsage":{ "FreeSpace":21000 }, "Finance":{ "CarrierBalance":900000000, "AvailableBalance":750000000 } })");
}

std::string commander(std::string_view time) {
  return R"({ "timestamp":")" + std::string(time) + R"(", "event":"Commander", "Name":"X" })";
}

// Booked at 11:55 for a departure at 12:00:00 to Morgor.
const std::string kBooking =
    R"({ "timestamp":"2024-05-01T11:55:00Z", "event":"CarrierJumpRequest", "CarrierID":7, "SystemName":"Morgor", "SystemAddress":5068732704169, "DepartureTime":"2024-05-01T12:00:00Z" })";

TEST(Carrier, StatusReportMakesTheRecord) {
  State s;
  feed(s, {stats(7)});
  ASSERT_TRUE(s.Carrier);
  const Carrier& c = *s.Carrier;
  EXPECT_EQ(c.ID, 7);
  EXPECT_EQ(c.Callsign, "K7Q-1XZ");
  EXPECT_EQ(c.Name, "LONG HAUL");
  EXPECT_EQ(c.Tritium, 412);  // fractions dropped
  EXPECT_EQ(c.Balance, 900000000);
  EXPECT_EQ(c.Available, 750000000);
  EXPECT_EQ(c.FreeSpace, 21000);
  EXPECT_EQ(c.Docking, "squadron");
  EXPECT_EQ(c.Updated, at("2024-05-01T11:00:00Z"));
}

TEST(Carrier, JumpTimeline) {
  struct Case {
    const char* name;
    const char* eventTime;  // of the event that follows the booking
    bool completed;
  };
  const Case cases[] = {
      {"before departure", "2024-05-01T11:59:59Z", false},
      {"at departure", "2024-05-01T12:00:00Z", false},
      {"last second of the jump", "2024-05-01T12:04:59Z", false},
      {"jump length passed", "2024-05-01T12:05:00Z", true},
      {"long after (game was closed)", "2024-05-03T08:00:00Z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, {stats(7), kBooking});
    ASSERT_EQ(s.Carrier->JumpTo, "Morgor");
    EXPECT_EQ(s.Carrier->Departure, at("2024-05-01T12:00:00Z"));
    feed(s, {commander(c.eventTime)});
    if (c.completed) {
      EXPECT_EQ(s.Carrier->JumpTo, "");
      EXPECT_EQ(s.Carrier->System, "Morgor");
      EXPECT_EQ(s.Carrier->SystemAddr, 0);
      EXPECT_EQ(s.Carrier->Arrival, at("2024-05-01T12:05:00Z"));
    } else {
      EXPECT_EQ(s.Carrier->JumpTo, "Morgor");
      EXPECT_EQ(s.Carrier->System, "");
      EXPECT_TRUE(s.Carrier->Arrival.IsZero());
    }
  }
}

// The tick runs before the event is applied: a new booking at the completion time
// first lands the old jump.
TEST(Carrier, RebookingAfterTheJumpLandsTheOldOneFirst) {
  State s;
  feed(s, {stats(7), kBooking,
           R"({ "timestamp":"2024-05-01T12:05:00Z", "event":"CarrierJumpRequest", "CarrierID":7, "SystemName":"Hemang", "DepartureTime":"2024-05-01T12:20:00Z" })"});
  EXPECT_EQ(s.Carrier->System, "Morgor");
  EXPECT_EQ(s.Carrier->Arrival, at("2024-05-01T12:05:00Z"));
  EXPECT_EQ(s.Carrier->JumpTo, "Hemang");
  EXPECT_EQ(s.Carrier->Departure, at("2024-05-01T12:20:00Z"));
}

TEST(Carrier, Jumping) {
  State s;
  feed(s, {stats(7), kBooking});
  const Carrier& c = *s.Carrier;
  EXPECT_TRUE(Jumping(c, at("2024-05-01T11:56:00Z")));  // booked
  EXPECT_TRUE(Jumping(c, at("2024-05-01T12:04:59Z")));
  EXPECT_FALSE(Jumping(c, at("2024-05-01T12:05:00Z")));
  Carrier none;
  EXPECT_FALSE(Jumping(none, at("2024-05-01T12:00:00Z")));
}

TEST(Carrier, EventsOfTheHeldCarrierOnly) {
  struct Case {
    const char* name;
    std::string line;
    void (*check)(const Carrier&);
  };
  const Case cases[] = {
      {"fuel deposit", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierDepositFuel", "CarrierID":7, "Amount":45, "Total":457 })",
       [](const Carrier& c) { EXPECT_EQ(c.Tritium, 457); }},
      {"fuel deposit for another carrier", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierDepositFuel", "CarrierID":8, "Amount":45, "Total":457 })",
       [](const Carrier& c) { EXPECT_EQ(c.Tritium, 412); }},
      {"location", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierLocation", "CarrierID":7, "StarSystem":"Dewindji", "SystemAddress":11667412952457 })",
       [](const Carrier& c) {
         EXPECT_EQ(c.System, "Dewindji");
         EXPECT_EQ(c.SystemAddr, 11667412952457);
         EXPECT_EQ(c.JumpTo, "");
       }},
      {"location of another carrier", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierLocation", "CarrierID":8, "StarSystem":"Dewindji", "SystemAddress":11667412952457 })",
       [](const Carrier& c) {
         EXPECT_EQ(c.System, "Sol");
         EXPECT_EQ(c.JumpTo, "Morgor");
       }},
      {"cancellation", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierJumpCancelled", "CarrierID":7 })",
       [](const Carrier& c) {
         EXPECT_EQ(c.JumpTo, "");
         EXPECT_TRUE(c.Departure.IsZero());
         EXPECT_EQ(c.System, "Sol");
       }},
      {"cancellation for another carrier", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierJumpCancelled", "CarrierID":8 })",
       [](const Carrier& c) { EXPECT_EQ(c.JumpTo, "Morgor"); }},
      {"booking for another carrier", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierJumpRequest", "CarrierID":8, "SystemName":"Hemang", "DepartureTime":"2024-05-01T11:20:00Z" })",
       [](const Carrier& c) { EXPECT_EQ(c.JumpTo, "Morgor"); }},
      {"jump of the own carrier", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierJump", "Docked":true, "MarketID":7, "StarSystem":"Aparctias", "SystemAddress":358797513434, "StarPos":[25.1875,-56.375,22.90625] })",
       [](const Carrier& c) {
         EXPECT_EQ(c.System, "Aparctias");
         EXPECT_EQ(c.SystemAddr, 358797513434);
         EXPECT_EQ(c.JumpTo, "");
         EXPECT_EQ(c.Arrival, at("2024-05-01T11:10:00Z"));
       }},
      {"bank deposit", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierBankTransfer", "CarrierID":7, "CarrierType":"FleetCarrier", "Deposit":500000, "PlayerBalance":502669479, "CarrierBalance":900500000 })",
       [](const Carrier& c) {
         EXPECT_EQ(c.Balance, 900500000);
         EXPECT_EQ(c.Available, 750000000) << "until the next status report";
       }},
      {"withdrawal written before carrier types", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierBankTransfer", "CarrierID":7, "Withdraw":100000000, "PlayerBalance":602669479, "CarrierBalance":800000000 })",
       [](const Carrier& c) { EXPECT_EQ(c.Balance, 800000000); }},
      {"bank transfer for another carrier", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierBankTransfer", "CarrierID":8, "CarrierType":"FleetCarrier", "Deposit":500000, "PlayerBalance":502669479, "CarrierBalance":1017481 })",
       [](const Carrier& c) { EXPECT_EQ(c.Balance, 900000000); }},
      {"bank transfer for the squadron's carrier", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierBankTransfer", "CarrierID":7, "CarrierType":"SquadronCarrier", "Deposit":500000, "PlayerBalance":502669479, "CarrierBalance":1017481 })",
       [](const Carrier& c) { EXPECT_EQ(c.Balance, 900000000); }},
      // Riding another commander's carrier leaves the own one and its booking alone.
      {"jump aboard another carrier", R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierJump", "Docked":true, "MarketID":8, "StarSystem":"Aparctias", "SystemAddress":358797513434 })",
       [](const Carrier& c) {
         EXPECT_EQ(c.System, "Sol");
         EXPECT_EQ(c.JumpTo, "Morgor");
         EXPECT_TRUE(c.Arrival.IsZero());
       }},
  };
  const std::string atSol =
      R"({ "timestamp":"2024-05-01T11:01:00Z", "event":"CarrierLocation", "CarrierID":7, "StarSystem":"Sol", "SystemAddress":10477373803 })";
  const std::string booking =
      R"({ "timestamp":"2024-05-01T11:02:00Z", "event":"CarrierJumpRequest", "CarrierID":7, "SystemName":"Morgor", "DepartureTime":"2024-05-01T12:00:00Z" })";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, {stats(7), atSol, booking, c.line});
    ASSERT_TRUE(s.Carrier);
    EXPECT_EQ(s.Carrier->ID, 7);
    c.check(*s.Carrier);
  }
}

TEST(Carrier, NothingBeforeTheFirstStatusReport) {
  State s;
  feed(s, {kBooking,
           R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierLocation", "CarrierID":7, "StarSystem":"Sol", "SystemAddress":10477373803 })",
           R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"CarrierJump", "MarketID":7, "StarSystem":"Sol", "SystemAddress":10477373803 })"});
  EXPECT_FALSE(s.Carrier);
}

// The purchase comes an hour or more before the new carrier's first status report, with its
// location at once: the record is made by the purchase, so that the location is taken.
TEST(Carrier, APurchaseMakesTheRecordOfTheNewCarrier) {
  const std::string buy =
      R"({ "timestamp":"2025-11-26T19:22:42Z", "event":"CarrierBuy", "CarrierType":"FleetCarrier", "CarrierID":3714348544, "BoughtAtMarket":3225023488, "Location":"Napia", "SystemAddress":11667412559297, "Price":5000000000, "Variant":"CarrierDockB", "Callsign":"JFZ-93T" })";
  const std::string location =
      R"({ "timestamp":"2025-11-26T19:22:42Z", "event":"CarrierLocation", "CarrierType":"FleetCarrier", "CarrierID":3714348544, "StarSystem":"Napia", "SystemAddress":11667412559297, "BodyID":0 })";
  const std::string deposit =
      R"({ "timestamp":"2025-11-28T07:54:00Z", "event":"CarrierBankTransfer", "CarrierID":3714348544, "CarrierType":"FleetCarrier", "Deposit":500000, "PlayerBalance":502669479, "CarrierBalance":1017481 })";

  State s;
  feed(s, {stats(7), buy});
  ASSERT_TRUE(s.Carrier);
  EXPECT_EQ(s.Carrier->ID, 3714348544);
  EXPECT_EQ(s.Carrier->Callsign, "JFZ-93T");
  EXPECT_EQ(s.Carrier->System, "Napia");
  EXPECT_EQ(s.Carrier->SystemAddr, 11667412559297);
  EXPECT_EQ(s.Carrier->Name, "") << "nothing of the carrier sold before";
  EXPECT_EQ(s.Carrier->Balance, 0);
  EXPECT_TRUE(s.Carrier->Updated.IsZero());
  std::string moved = location;
  moved.replace(moved.find("\"Napia\""), 7, "\"Sol\"");
  feed(s, {moved, deposit});
  EXPECT_EQ(s.Carrier->System, "Sol") << "the location after the purchase is taken";
  EXPECT_EQ(s.Carrier->Balance, 1017481);
  feed(s, {stats(3714348544, "2025-11-28T08:30:00Z")});
  EXPECT_EQ(s.Carrier->Name, "LONG HAUL");
  EXPECT_EQ(s.Carrier->System, "Sol") << "the first status report keeps the record";

  State squadron;
  std::string theirs = buy;
  theirs.replace(theirs.find("FleetCarrier"), 12, "SquadronCarrier");
  feed(squadron, {theirs, location});
  EXPECT_FALSE(squadron.Carrier) << "a squadron's carrier changes nothing";
}

TEST(Carrier, AnotherCarriersReportReplacesTheRecordWhole) {
  State s;
  feed(s, {stats(7),
           R"({ "timestamp":"2024-05-01T11:01:00Z", "event":"CarrierLocation", "CarrierID":7, "StarSystem":"Sol", "SystemAddress":10477373803 })",
           kBooking, stats(9, "2024-05-01T11:56:00Z")});
  ASSERT_TRUE(s.Carrier);
  EXPECT_EQ(s.Carrier->ID, 9);
  EXPECT_EQ(s.Carrier->System, "");
  EXPECT_EQ(s.Carrier->SystemAddr, 0);
  EXPECT_EQ(s.Carrier->JumpTo, "");
  EXPECT_TRUE(s.Carrier->Departure.IsZero());

  // A report for the same carrier keeps where it is.
  feed(s, {R"({ "timestamp":"2024-05-01T11:57:00Z", "event":"CarrierLocation", "CarrierID":9, "StarSystem":"Sol", "SystemAddress":10477373803 })",
           stats(9, "2024-05-01T11:58:00Z")});
  EXPECT_EQ(s.Carrier->System, "Sol");
}

// The tick runs before the event: a jump event after the jump length still sets the
// system the journal names and its own arrival time.
TEST(Carrier, JumpEventAfterTheTickCorrectsTheSystem) {
  State s;
  feed(s, {stats(7), kBooking,
           R"({ "timestamp":"2024-05-01T12:06:10Z", "event":"CarrierJump", "Docked":true, "MarketID":7, "StarSystem":"Morgor A", "SystemAddress":5068732704169 })"});
  EXPECT_EQ(s.Carrier->System, "Morgor A");
  EXPECT_EQ(s.Carrier->SystemAddr, 5068732704169);
  EXPECT_EQ(s.Carrier->Arrival, at("2024-05-01T12:06:10Z"));
  EXPECT_EQ(s.Carrier->JumpTo, "");
}

TEST(Carrier, DockingAtTheCarrierPlacesItInTheCurrentSystem) {
  const std::string arrival =
      R"({ "timestamp":"2024-05-01T11:10:00Z", "event":"FSDJump", "StarSystem":"Hemang", "SystemAddress":4756709905082, "StarPos":[1,2,3] })";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* system;
    int64_t addr;
  };
  const Case cases[] = {
      {"docked at the carrier", {stats(7), arrival, R"({ "timestamp":"2024-05-01T11:20:00Z", "event":"Docked", "StationName":"K7Q-1XZ", "StationType":"FleetCarrier", "MarketID":7, "StarSystem":"Hemang", "SystemAddress":4756709905082 })"},
       "Hemang", 4756709905082},
      {"docked at another carrier", {stats(7), arrival, R"({ "timestamp":"2024-05-01T11:20:00Z", "event":"Docked", "StationName":"X", "StationType":"FleetCarrier", "MarketID":8, "StarSystem":"Hemang", "SystemAddress":4756709905082 })"},
       "", 0},
      {"no current system", {stats(7), R"({ "timestamp":"2024-05-01T11:20:00Z", "event":"Docked", "StationName":"K7Q-1XZ", "MarketID":7 })"},
       "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, c.lines);
    EXPECT_EQ(s.Carrier->System, c.system);
    EXPECT_EQ(s.Carrier->SystemAddr, c.addr);
  }
}

TEST(Carrier, Distance) {
  const std::string carrierAtSol =
      R"({ "timestamp":"2024-05-01T11:01:00Z", "event":"CarrierLocation", "CarrierID":7, "StarSystem":"Sol", "SystemAddress":10477373803 })";
  const std::string solSeen =
      R"({ "timestamp":"2024-05-01T11:02:00Z", "event":"FSDJump", "StarSystem":"Sol", "SystemAddress":10477373803, "StarPos":[0,0,0.5] })";
  auto jumpTo = [](std::string_view system, std::string_view pos) {
    return R"({ "timestamp":"2024-05-01T11:03:00Z", "event":"FSDJump", "StarSystem":")" + std::string(system) +
           R"(", "SystemAddress":1, "StarPos":)" + std::string(pos) + " }";
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    double want;
  };
  const Case cases[] = {
      {"no carrier", {solSeen, jumpTo("Alpha", "[3,4,0.5]")}, -1},
      {"no current system", {stats(7), carrierAtSol}, -1},
      {"carrier's system never seen with a position", {stats(7), carrierAtSol, jumpTo("Alpha", "[3,4,0.5]")}, -1},
      {"current system at the origin", {stats(7), carrierAtSol, solSeen, jumpTo("Nowhere", "[0,0,0]")}, -1},
      {"both known", {stats(7), carrierAtSol, solSeen, jumpTo("Alpha", "[3,4,0.5]")}, 5},
      {"at the carrier", {stats(7), carrierAtSol, solSeen}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, c.lines);
    EXPECT_DOUBLE_EQ(CarrierDistance(s), c.want);
  }
}

// Real lines: a status report, a fuel deposit and a booking without a departure time
// (older journals), which then counts as completed at the next event.
TEST(Carrier, RealLines) {
  State s;
  feed(s, {sampleLine("CarrierStats.jsonl", 1), sampleLine("CarrierDepositFuel.jsonl", 1)});
  ASSERT_TRUE(s.Carrier);
  EXPECT_EQ(s.Carrier->ID, 3700005632);
  EXPECT_EQ(s.Carrier->Callsign, "L14-X1J");
  EXPECT_EQ(s.Carrier->Name, "Spirula");
  EXPECT_EQ(s.Carrier->Balance, 10000000);
  EXPECT_EQ(s.Carrier->Available, 8171946);
  EXPECT_EQ(s.Carrier->FreeSpace, 17379);
  EXPECT_EQ(s.Carrier->Docking, "all");
  EXPECT_EQ(s.Carrier->Tritium, 112);

  feed(s, {sampleLine("CarrierJumpRequest.jsonl", 1)});
  EXPECT_EQ(s.Carrier->JumpTo, "Morgor");
  EXPECT_TRUE(s.Carrier->Departure.IsZero());
  feed(s, {commander("2020-03-24T08:55:00Z")});
  EXPECT_EQ(s.Carrier->System, "Morgor");
  EXPECT_EQ(s.Carrier->JumpTo, "");

  // A squadron carrier's report is not about the commander's own: the record stays.
  feed(s, {sampleLine("CarrierStats.jsonl", 5)});
  EXPECT_EQ(s.Carrier->ID, 3700005632);
  EXPECT_EQ(s.Carrier->Tritium, 112);
  EXPECT_EQ(s.Carrier->System, "Morgor");
}

// Since squadron carriers, the carrier lines name their kind. A squadron member's log-in
// reports the own carrier's place and then the squadron's; opening the squadron carrier's
// management reports its status. None of the squadron's lines make, replace or change the
// record of the commander's own; lines without the kind are taken as before.
TEST(Carrier, TheSquadronsCarrierLeavesTheOwnAlone) {
  const std::string ownStats = sampleLine("CarrierStats.jsonl", 6);      // VHJ-9KY, DEWINDJI'S CALL
  const std::string ownPlace = sampleLine("CarrierLocation.jsonl", 2);   // Dewindji
  const std::string squadronStats = sampleLine("CarrierStats.jsonl", 5);  // MERC, THE HIGHWAYMAN
  const std::string squadronPlace =
      R"({ "timestamp":"2026-06-28T11:12:02Z", "event":"CarrierLocation", "CarrierType":"SquadronCarrier", "CarrierID":3713242624, "StarSystem":"LHS 5333", "SystemAddress":1183364158186, "BodyID":1 })";
  const std::string squadronBooking =
      R"({ "timestamp":"2026-06-28T11:13:00Z", "event":"CarrierJumpRequest", "CarrierType":"SquadronCarrier", "CarrierID":3713242624, "SystemName":"Sol", "SystemAddress":10477373803, "DepartureTime":"2026-06-28T11:30:00Z" })";
  const std::string ownMove =
      R"({ "timestamp":"2026-06-28T12:00:00Z", "event":"CarrierLocation", "CarrierType":"FleetCarrier", "CarrierID":3707956480, "StarSystem":"Shinrarta Dezhra", "SystemAddress":3932277478106, "BodyID":0 })";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int64_t id;  // 0: no carrier held
    const char* carrier;
    const char* system;
  };
  const Case cases[] = {
      {"the squadron's report after the own", {ownStats, ownPlace, squadronStats}, 3707956480,
       "DEWINDJI'S CALL", "Dewindji"},
      {"a squadron member's log-in", {ownStats, ownPlace, squadronPlace, squadronBooking}, 3707956480,
       "DEWINDJI'S CALL", "Dewindji"},
      {"the own carrier's later reports still count", {ownStats, squadronStats, squadronPlace, ownMove},
       3707956480, "DEWINDJI'S CALL", "Shinrarta Dezhra"},
      {"the squadron's report alone makes no carrier", {squadronStats, squadronPlace}, 0, "", ""},
      {"the squadron's report first", {squadronStats, ownStats, ownPlace}, 3707956480, "DEWINDJI'S CALL",
       "Dewindji"},
      {"a report without the kind is taken as before", {ownStats, ownPlace, sampleLine("CarrierStats.jsonl", 1)},
       3700005632, "Spirula", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, c.lines);
    if (c.id == 0) {
      EXPECT_FALSE(s.Carrier);
      continue;
    }
    ASSERT_TRUE(s.Carrier);
    EXPECT_EQ(s.Carrier->ID, c.id);
    EXPECT_EQ(s.Carrier->Name, c.carrier);
    EXPECT_EQ(s.Carrier->System, c.system);
    EXPECT_EQ(s.Carrier->JumpTo, "");
  }
}

}  // namespace
}  // namespace ostrevane::ed
