/*
 * Tests the exploration bookkeeping by feeding journal lines through ApplyLine into a fresh State,
 * then reading the current system's bodies, their values and the unsold total. Small helpers build
 * FSDJump, Scan and SAAScanComplete lines around one shared timestamp member, and body() looks up
 * a body in the current system. Many cases check one figure in three places: on the body, on the
 * system's totals and through Unsold, so the figures must agree wherever they are kept. Later
 * tests cover nav-beacon records, the arrival star's carried shares, sales, scoopable classes,
 * short names and saturation at the int64 range.
 */
#include "ed/exploration.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ed/state.h"
#include "ed/values.h"
#include "sale_lines.h"
#include "sample_lines.h"

namespace ostrevane::ed {
namespace {

// The timestamp member as raw JSON, spliced in after the opening brace of every line the helpers
// build.
constexpr const char* kAt = R"("timestamp":"2024-05-01T10:00:00Z")";

// Opens a fresh current system before any scan. The name is pasted in as it stands, so it must
// hold no quote or backslash.
std::string jumpTo(const std::string& system, int64_t addr) {
  return std::string("{") + kAt + R"(,"event":"FSDJump","StarSystem":")" + system +
         R"(","SystemAddress":)" + std::to_string(addr) + R"(,"StarPos":[1,2,3]})";
}

// A "Scan" line for the body with the given members (class, mass, flags) added.
std::string scanLine(int64_t id, const std::string& name, const std::string& members) {
  // The members are placed between the comma after BodyName and the closing brace, so they must
  // not be empty and must not end with a comma.
  return std::string("{") + kAt + R"(,"event":"Scan","ScanType":"Detailed","BodyID":)" +
         std::to_string(id) + R"(,"BodyName":")" + name + R"(",)" + members + "}";
}

// The cases treat probes at or under the efficiency target as an efficient mapping. For example, 2
// against 2 and 1 against 1 are named efficient, while 3 against 2 is over target.
std::string mappedLine(int64_t id, int probes, int target) {
  return std::string("{") + kAt + R"(,"event":"SAAScanComplete","BodyID":)" + std::to_string(id) +
         R"(,"ProbesUsed":)" + std::to_string(probes) + R"(,"EfficiencyTarget":)" +
         std::to_string(target) + "}";
}

// Returns null when no system is current or the id is unknown. The pointer is owned by the
// system's map, so tests may keep it across later lines for the same id.
const Body* body(const State& s, int64_t id) {
  if (!s.Sys) return nullptr;
  auto it = s.Sys->Bodies.find(id);
  return it != s.Sys->Bodies.end() ? it->second.get() : nullptr;
}

TEST(Exploration, ScannedAndMappedBodiesAreWorthTheGamesValues) {
  struct Case {
    const char* name;
    std::string members;
    int probes, target;  // probes 0: not mapped
    int64_t want;
  };
  // seen means discovered before, so there is no first-discovery bonus; fresh means a first
  // discovery.
  const std::string seen = R"("WasDiscovered":true,"WasMapped":false)";
  const std::string fresh = R"("WasDiscovered":false,"WasMapped":false)";
  const std::string elw = R"("PlanetClass":"Earthlike body","TerraformState":"","MassEM":1.0,)";
  // Pairs of cases differ in one flag. The same K star is 1218 seen and 3167 fresh, and the seen
  // earth-like body is 283629 unmapped against 3731232 when first mapped with 2 probes against a
  // target of 2.
  const Case cases[] = {
      {"K star of 1 solar mass", R"("StarType":"K","StellarMass":1.0,)" + seen, 0, 0, 1218},
      {"K star first discovered", R"("StarType":"K","StellarMass":1.0,)" + fresh, 0, 0, 3167},
      {"DA white dwarf of 0.5", R"("StarType":"DA","StellarMass":0.5,)" + seen, 0, 0, 14163},
      {"neutron star of 1.2", R"("StarType":"N","StellarMass":1.2,)" + seen, 0, 0, 23038},
      {"supermassive black hole", R"("StarType":"SupermassiveBlackHole","StellarMass":1,)" + seen, 0, 0, 34},
      {"icy body of no mass", R"("PlanetClass":"Icy body","MassEM":0.0,)" + seen, 0, 0, 500},
      {"earth-like, bonus without terraforming", elw + seen, 0, 0, 283629},
      {"earth-like first discovered", elw + fresh, 0, 0, 737434},
      {"earth-like first discovered and mapped efficiently", elw + fresh, 1, 2, 4433370},
      {"earth-like first mapped efficiently", elw + seen, 2, 2, 3731232},
      {"earth-like mapped efficiently, mapped before",
       elw + R"("WasDiscovered":true,"WasMapped":true)", 1, 1, 1536321},
      {"terraformable high metal, mapped over target",
       R"("PlanetClass":"High metal content body","TerraformState":"Terraformable","MassEM":0.5,)" + seen,
       3, 2, 1733209},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh State per case keeps one case's unsold data out of the next.
    State s;
    ASSERT_TRUE(ApplyLine(s, jumpTo("Sol", 10)));
    ASSERT_TRUE(ApplyLine(s, scanLine(4, "Sol 4", c.members)));
    if (c.probes > 0) {
      ASSERT_TRUE(ApplyLine(s, mappedLine(4, c.probes, c.target)));
    }
    // Body 4 is the only body scanned, so its value, the system's current total and the unsold
    // total must all equal want.
    ASSERT_NE(body(s, 4), nullptr);
    EXPECT_EQ(body(s, 4)->Value(), c.want);
    EXPECT_EQ(Unsold(s), c.want);
    EXPECT_EQ(s.Sys->Value().Now, c.want);
  }
}

// Calls the value functions directly, without journal lines. StarValue("K", false, 1) reproduces
// the 1218 of the scanned K star above.
TEST(Exploration, ValueFunctionsFollowTheFormulas) {
  EXPECT_EQ(StarValue("K", false, 1), 1218);
  EXPECT_EQ(StarValue("DAB", true, 0), 36548) << "every class that begins with D is a white dwarf";
  EXPECT_EQ(StarValue("H", false, 0), 22628);
  EXPECT_EQ(StarValue("NS", false, 0), 1200) << "only N itself is a neutron star";
  EXPECT_EQ(PlanetValue("Icy body", false, false, false, false, false, -3), 500)
      << "a negative mass counts as none";
  EXPECT_EQ(PlanetValue("Icy body", true, false, false, false, false, 0), 93628);
  EXPECT_EQ(PlanetValue("Ammonia world", true, false, false, true, true, 1), 151788)
      << "unmapped: first mapped and efficient count for nothing";
  // Water and ammonia worlds are valuable classes, while a water giant is not, despite the shared
  // word.
  EXPECT_TRUE(Valuable("Water world"));
  EXPECT_TRUE(Valuable("Ammonia world"));
  EXPECT_FALSE(Valuable("Water giant"));
}

// A body is worth mapping when its mapped value reaches 500000, its class is valuable or it is
// terraformable. It never is when it is a star or already mapped.
TEST(Exploration, WorthMappingFromHalfAMillionUp) {
  struct Case {
    const char* name;
    Body body;
    int64_t mapValue;  // -1: not checked
    bool want;
  };
  // An unmapped, already-discovered planet, so that only the class and mass vary between cases.
  auto planet = [](const char* cls, double mass) {
    Body b;
    b.Class = cls;
    b.Mass = mass;
    b.WasDiscovered = true;
    return b;
  };
  // A star built with the planet helper. Once Star is set, class B at mass 100 must still not make
  // it worth mapping.
  Body star = planet("B", 100);
  star.Star = true;
  Body mapped = planet("Water world", 1);
  mapped.Mapped = true;
  Body terraformable = planet("Rocky body", 0.01);
  terraformable.Terraformable = true;
  // The threshold pair: a metal-rich body of 3.934 earth masses maps to 499999 and one of 3.9341
  // to 500000, so the cutoff includes 500000 itself.
  const Case cases[] = {
      {"just below", planet("Metal rich body", 3.934), 499999, false},
      {"at the threshold", planet("Metal rich body", 3.9341), 500000, true},
      {"a valuable class, however small", planet("Water world", 0.0001), -1, true},
      {"terraformable", terraformable, -1, true},
      {"a star", star, -1, false},
      {"already mapped", mapped, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mapValue >= 0) {
      EXPECT_EQ(c.body.MapValue(), c.mapValue);
    }
    EXPECT_EQ(c.body.WorthMapping(), c.want);
  }
  // A star cannot be mapped, so its map value is its plain value.
  EXPECT_EQ(star.MapValue(), star.Value());
}

TEST(Exploration, NavBeaconDataIsNotHeldUntilADetailedScan) {
  const std::string members =
      R"("PlanetClass":"Water world","TerraformState":"Terraformable","MassEM":0.8,"WasDiscovered":true,"WasMapped":false)";
  std::string beacon = scanLine(3, "Sol 3", members);
  // Turns the scan type into NavBeaconDetail; 8 is the length of "Detailed".
  beacon.replace(beacon.find("Detailed"), 8, "NavBeaconDetail");
  State s;
  ASSERT_TRUE(ApplyLine(s, jumpTo("Sol", 10)));
  ASSERT_TRUE(ApplyLine(s, beacon));
  const Body* b = body(s, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->NavBeacon);
  EXPECT_EQ(b->Class, "Water world");
  // The beacon record has a class and a value over 500, yet counts toward neither Unsold nor the
  // system's current total, while Known still counts it.
  int64_t worth = b->Value();
  EXPECT_GT(worth, 500);
  EXPECT_EQ(Unsold(s), 0);
  EXPECT_EQ(s.Sys->Value().Now, 0) << "nav-beacon records are not counted";
  EXPECT_EQ(s.Sys->Known(), 1);

  ASSERT_TRUE(ApplyLine(s, beacon));
  EXPECT_TRUE(b->NavBeacon) << "a second beacon scan keeps it a beacon record";
  // A detailed scan of the same id promotes the record in place. b stays usable and its value now
  // appears in Unsold.
  ASSERT_TRUE(ApplyLine(s, scanLine(3, "Sol 3", members)));
  EXPECT_FALSE(b->NavBeacon);
  EXPECT_EQ(Unsold(s), worth);
  ASSERT_TRUE(ApplyLine(s, beacon));
  EXPECT_FALSE(b->NavBeacon) << "a beacon scan does not demote a detailed record";
}

TEST(Exploration, MappingTwiceChangesNothing) {
  State s;
  ASSERT_TRUE(ApplyLine(s, jumpTo("Sol", 10)));
  ASSERT_TRUE(ApplyLine(s, scanLine(2, "Sol 2", R"("PlanetClass":"Earthlike body","MassEM":1.0,"WasDiscovered":true)")));
  ASSERT_TRUE(ApplyLine(s, mappedLine(2, 2, 2)));
  // Only the first mapping counts. The 9-probe repeat leaves the body efficient and valued at
  // 3731232, the first-mapped efficient earth-like figure.
  ASSERT_TRUE(ApplyLine(s, mappedLine(2, 9, 2)));
  EXPECT_TRUE(body(s, 2)->Efficient);
  EXPECT_EQ(Unsold(s), 3731232);
  // Id 7 was never scanned, so mapping it adds no body.
  ASSERT_TRUE(ApplyLine(s, mappedLine(7, 1, 2)));
  EXPECT_EQ(body(s, 7), nullptr) << "mapping an unknown body makes none";
}

TEST(Exploration, SystemTotalsAndOrder) {
  State s;
  ASSERT_TRUE(ApplyLine(s, jumpTo("Sol", 10)));
  const std::string seen = R"(,"WasDiscovered":true,"WasMapped":false)";
  ASSERT_TRUE(ApplyLine(s, scanLine(0, "Sol", R"("StarType":"K","StellarMass":1.0,"DistanceFromArrivalLS":0)" + seen)));
  ASSERT_TRUE(ApplyLine(s, scanLine(3, "Sol 3", R"("PlanetClass":"Earthlike body","MassEM":1.0,"DistanceFromArrivalLS":500)" + seen)));
  ASSERT_TRUE(ApplyLine(s, scanLine(2, "Sol 2", R"("PlanetClass":"Icy body","MassEM":0.0,"DistanceFromArrivalLS":500)" + seen)));
  ASSERT_TRUE(ApplyLine(s, scanLine(1, "Sol 1", R"("PlanetClass":"Icy body","MassEM":0.0,"DistanceFromArrivalLS":100)" + seen)));
  EXPECT_EQ(s.Sys->StarClass, "K") << "the arrival star gives the system its class";

  // Sorted orders by distance from arrival and breaks ties by id. Body 0 is at 0 ls and 1 at 100,
  // then 2 and 3 both at 500, so 2 comes before 3.
  std::vector<int64_t> order;
  for (const Body* b : s.Sys->Sorted()) order.push_back(b->ID);
  EXPECT_EQ(order, (std::vector<int64_t>{0, 1, 2, 3})) << "by distance, then id";
  SystemValue v = s.Sys->Value();
  // The arrival star carries a third of the earth-like body's value and 500 for each icy
  // body, whether they are mapped or not.
  const int64_t carried = 94543 + 500 + 500;
  // Now adds the K star's 1218, the unmapped earth-like 283629 and two icy bodies at 500 each. On
  // top comes the arrival star's share of 283629 / 3 = 94543, plus 500 for each icy body.
  EXPECT_EQ(v.Now, 1218 + 283629 + 500 + 500 + carried);
  // Mapped swaps only the earth-like body's figure for its first-mapped efficient 3731232, while
  // the carried share stays at 94543.
  EXPECT_EQ(v.Mapped, 1218 + 3731232 + 500 + 500 + carried) << "only the earth-like body is worth mapping";
  EXPECT_EQ(body(s, 0)->Short, "★");
  EXPECT_EQ(body(s, 3)->Short, "3");

  // A belt cluster has no class and is not kept; nor is a scan for another system.
  ASSERT_TRUE(ApplyLine(s, scanLine(9, "Sol A Belt Cluster 1", R"("DistanceFromArrivalLS":5)")));
  // SystemAddress 99 differs from the current system's 10, so this line is ignored.
  ASSERT_TRUE(ApplyLine(s, scanLine(8, "Elsewhere 8", R"("SystemAddress":99,"PlanetClass":"Icy body")")));
  EXPECT_EQ(s.Sys->Bodies.size(), 4u);
  // Neither ignored line changed the total.
  EXPECT_EQ(Unsold(s), v.Now);
}

TEST(Exploration, DiscoveryAndAllBodiesFound) {
  State s;
  ASSERT_TRUE(ApplyLine(s, jumpTo("Tosia EN-H b37-0", 161732389185)));
  ASSERT_TRUE(ApplyLine(s, sampleLine("Scan.jsonl", 4)));
  // The discovery scan marks the system honked and takes the body count from the event, here 4.
  ASSERT_TRUE(ApplyLine(s, sampleLine("FSSDiscoveryScan.jsonl", 1)));
  EXPECT_TRUE(s.Sys->Honked);
  EXPECT_EQ(s.Sys->BodyCount, 4);
  // All bodies found keeps the count the discovery scan gave.
  ASSERT_TRUE(ApplyLine(s, sampleLine("FSSAllBodiesFound.jsonl", 1)));
  EXPECT_TRUE(s.Sys->AllFound);
  EXPECT_EQ(s.Sys->BodyCount, 4);
  EXPECT_EQ(s.Sys->StarClass, "M");
  // The three unscanned bodies are paid for only because the discovery scan set BodyCount to 4.
  EXPECT_EQ(Unsold(s), 3137 + 3 * 1300)
      << "an M star of 0.367188 solar masses, first discovered, with 500 x 2.6 for each of the "
         "other three bodies counted";

  // Without a discovery scan the count is the bodies known; another system's event does nothing.
  State t;
  ASSERT_TRUE(ApplyLine(t, jumpTo("Tosia EN-H b37-0", 161732389185)));
  ASSERT_TRUE(ApplyLine(t, sampleLine("Scan.jsonl", 4)));
  ASSERT_TRUE(ApplyLine(t, sampleLine("FSSDiscoveryScan.jsonl", 2)));
  EXPECT_FALSE(t.Sys->Honked);
  ASSERT_TRUE(ApplyLine(t, sampleLine("FSSAllBodiesFound.jsonl", 1)));
  EXPECT_EQ(t.Sys->BodyCount, 1);
}

TEST(Exploration, RealScansAndMapping) {
  State s;
  ASSERT_TRUE(ApplyLine(s, jumpTo("Tosia LT-O b33-0", 161464019233)));
  ASSERT_TRUE(ApplyLine(s, sampleLine("Scan.jsonl", 3)));
  const Body* b = body(s, 8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Short, "B 1");
  EXPECT_EQ(b->Class, "High metal content body");
  EXPECT_TRUE(b->Landable);
  EXPECT_FALSE(b->FootfallKnown) << "2023 scans carry no footfall";
  EXPECT_EQ(Unsold(s), 28312);
  // The body's mapped value replaces its scanned value in the total, raising it from 28312 to
  // 170210.
  ASSERT_TRUE(ApplyLine(s, sampleLine("SAAScanComplete.jsonl", 1)));
  EXPECT_TRUE(b->Mapped);
  EXPECT_TRUE(b->Efficient) << "1 probe against a target of 2";
  EXPECT_EQ(Unsold(s), 170210);

  State t;
  ASSERT_TRUE(ApplyLine(t, jumpTo("HIP 87678", 10460596603)));
  ASSERT_TRUE(ApplyLine(t, sampleLine("Scan.jsonl", 6)));
  ASSERT_NE(body(t, 0), nullptr);
  EXPECT_TRUE(body(t, 0)->FootfallKnown);
  EXPECT_EQ(body(t, 0)->Short, "★");
  EXPECT_EQ(Unsold(t), 1224);

  State belt;
  ASSERT_TRUE(ApplyLine(belt, jumpTo("LHS 304", 3480810948971)));
  ASSERT_TRUE(ApplyLine(belt, sampleLine("Scan.jsonl", 5)));
  // A belt-cluster scan taken from the samples keeps no body.
  EXPECT_TRUE(belt.Sys->Bodies.empty());
}

TEST(Exploration, FootfallOnlyOnUnvisitedLandablesOfEmptySystems) {
  struct Case {
    const char* name;
    std::string footfall;  // the scan's "WasFootfalled" member, or none
    bool landable;
    int64_t population;
    bool want;
  };
  const Case cases[] = {
      {"never set foot on", R"(,"WasFootfalled":false)", true, 0, true},
      {"set foot on before", R"(,"WasFootfalled":true)", true, 0, false},
      {"footfall unknown", "", true, 0, false},
      {"not landable", R"(,"WasFootfalled":false)", false, 0, false},
      {"inhabited system", R"(,"WasFootfalled":false)", true, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    std::string arrival = jumpTo("Sol", 10);
    // Inserts the Population member just before the jump line's closing brace.
    arrival.insert(arrival.size() - 1, R"(,"Population":)" + std::to_string(c.population));
    ASSERT_TRUE(ApplyLine(s, arrival));
    ASSERT_TRUE(ApplyLine(s, scanLine(5, "Sol 5", std::string(R"("PlanetClass":"Rocky body","Landable":)") +
                                                      (c.landable ? "true" : "false") + c.footfall)));
    // Footfall is available only on a landable body whose scan says WasFootfalled false, in a
    // system of zero population. A missing member counts as unknown, not as never visited.
    EXPECT_EQ(FootfallAvailable(s, *body(s, 5)), c.want);
  }
}

TEST(Exploration, BodySignals) {
  State s;
  ASSERT_TRUE(ApplyLine(s, jumpTo("Tosia LT-O b33-0", 161464019233)));
  // A signals line alone creates body 6 with its biological count and genera but no class, so
  // Known stays 0.
  ASSERT_TRUE(ApplyLine(s, sampleLine("SAASignalsFound.jsonl", 1)));
  const Body* b = body(s, 6);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Short, "A 4");
  EXPECT_EQ(b->Bio, 5);
  ASSERT_EQ(b->Genuses.size(), 5u);
  EXPECT_EQ(b->Genuses[0].Key, "$Codex_Ent_Bacterial_Genus_Name;");
  EXPECT_EQ(b->Genuses[4].Name, "Tussock");
  EXPECT_TRUE(b->Class.empty());
  EXPECT_EQ(s.Sys->Known(), 0);

  // A later scan fills the body in and records it; signals without genera keep the list.
  ASSERT_TRUE(ApplyLine(s, scanLine(6, "Tosia LT-O b33-0 A 4", R"("PlanetClass":"Icy body","WasDiscovered":true)")));
  EXPECT_EQ(b->Class, "Icy body");
  EXPECT_FALSE(b->NavBeacon);
  EXPECT_EQ(Unsold(s), 500);
  // An FSSBodySignals line with no Genuses member updates the count to 2 but keeps the five genera
  // already listed.
  std::string noGenera = std::string("{") + kAt +
                         R"(,"event":"FSSBodySignals","BodyID":6,"BodyName":"Tosia LT-O b33-0 A 4","Signals":[{"Type":"$SAA_SignalType_Biological;","Count":2}]})";
  ASSERT_TRUE(ApplyLine(s, noGenera));
  EXPECT_EQ(b->Bio, 2);
  EXPECT_EQ(b->Genuses.size(), 5u);
}

TEST(Exploration, RingSignalsAreNotBodies) {
  struct Case {
    const char* name;
    std::string system;
    int64_t addr;
    std::string line;
    bool kept;
  };
  // Builds a signals line for any body name, to test the naming rule without sample data.
  auto signals = [](const std::string& bodyName) {
    return std::string("{") + kAt + R"(,"event":"FSSBodySignals","BodyID":12,"BodyName":")" + bodyName +
           R"(","Signals":[{"Type":"$SAA_SignalType_Biological;","Count":1}]})";
  };
  const Case cases[] = {
      {"a real ring", "Caucini", 8330323956458, sampleLine("SAASignalsFound.jsonl", 2), false},
      {"a body of a system named with Ring", "Ring Sector AB-C d1", 0,
       signals("Ring Sector AB-C d1 3 a"), true},
      {"a ring of that system", "Ring Sector AB-C d1", 0, signals("Ring Sector AB-C d1 3 A Ring"), false},
      {"a real planet", "Blua Flyoae IR-Z b47-0", 162805934489, sampleLine("FSSBodySignals.jsonl", 1), true},
  };
  // Only a ring part of the body name drops the line. In the system named with Ring, its body 3 a
  // is kept and its 3 A Ring is not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    ASSERT_TRUE(ApplyLine(s, jumpTo(c.system, c.addr)));
    ASSERT_TRUE(ApplyLine(s, c.line));
    EXPECT_EQ(s.Sys->Bodies.size(), c.kept ? 1u : 0u);
  }
}

TEST(Exploration, SalesRemoveWholeSystems) {
  const std::string icy = R"("PlanetClass":"Icy body","WasDiscovered":true)";
  State s;
  for (const char* system : {"Alcor", "HIP 78085", "Ga Gigah", "Sol"}) {
    // Every jump uses address 0, so unsold data is told apart by system name, the key s.unsold is
    // checked with.
    ASSERT_TRUE(ApplyLine(s, jumpTo(system, 0)));
    ASSERT_TRUE(ApplyLine(s, scanLine(1, std::string(system) + " 1", icy)));
    ASSERT_TRUE(ApplyLine(s, scanLine(2, std::string(system) + " 2", icy)));
  }
  // Four systems with two icy bodies at 500 each give 8 × 500.
  EXPECT_EQ(Unsold(s), 8 * 500);
  ASSERT_TRUE(ApplyLine(s, sampleLine("MultiSellExplorationData.jsonl", 1)));  // Alcor, ...
  EXPECT_FALSE(s.unsold.contains("Alcor"));
  EXPECT_EQ(Unsold(s), 6 * 500);
  ASSERT_TRUE(ApplyLine(s, sampleLine("SellExplorationData.jsonl", 1)));  // "Systems": HIP 78085, ...
  EXPECT_EQ(Unsold(s), 4 * 500);
  std::string sellHere = std::string("{") + kAt +
                         R"(,"event":"MultiSellExplorationData","Discovered":[{"SystemName":"Sol","NumBodies":2}]})";
  // Selling the current system clears its unsold data but leaves its Bodies map.
  ASSERT_TRUE(ApplyLine(s, sellHere));
  EXPECT_EQ(Unsold(s), 2 * 500) << "the current system's data sells too";
  EXPECT_EQ(s.Sys->Bodies.size(), 2u) << "its bodies stay known";
  // A death clears all unsold data.
  ASSERT_TRUE(ApplyLine(s, std::string("{") + kAt + R"(,"event":"Died"})"));
  EXPECT_EQ(Unsold(s), 0);
}

// The arrival star's data pays a share of every other body of its system, scanned or only
// counted, as the game paid for the two stars of its sale.
TEST(Exploration, TheArrivalStarCarriesAShareOfEveryOtherBody) {
  using namespace testing;
  // The sample star A line is an AutoScan. Swapping that 8-letter type for NavBeaconDetail makes
  // it a beacon record, and B's Detailed type is swapped the same way below.
  std::string beaconA = saleStarA();
  beaconA.replace(beaconA.find("AutoScan"), 8, "NavBeaconDetail");
  std::string beaconB = saleStarB();
  beaconB.replace(beaconB.find("Detailed"), 8, "NavBeaconDetail");
  // A belt cluster of the sale system, scanned in detail, which must carry no share.
  const std::string belt = saleLine("20:15:00", "Scan",
                                    std::string("\"ScanType\":\"Detailed\", \"BodyName\":\"") +
                                        std::string(kSaleSystem) + " A A Belt Cluster 1\", \"BodyID\":5, " +
                                        saleSystemMembers() + ", \"DistanceFromArrivalLS\":3.2");
  const std::string signals = saleLine(
      "20:15:30", "FSSBodySignals",
      std::string("\"BodyName\":\"") + std::string(kSaleSystem) +
          " A 1\", \"BodyID\":3, \"SystemAddress\":2557887812314, \"Signals\":[ { \"Type\":\"$SAA_SignalType_Biological;\", \"Count\":2 } ]");
  // A discovered, unmapped planet of the sale system at 410.5 ls, with the class members given.
  auto planet = [](int id, const std::string& members) {
    return saleLine("20:16:00", "Scan",
                    "\"ScanType\":\"Detailed\", \"BodyName\":\"" + std::string(kSaleSystem) + " A " +
                        std::to_string(id) + "\", \"BodyID\":" + std::to_string(id) + ", " +
                        saleSystemMembers() + ", \"DistanceFromArrivalLS\":410.5, " + members +
                        ", \"WasDiscovered\":true, \"WasMapped\":false");
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // after the arrival
    int64_t want;                    // unsold, and the system's worth now
  };
  // kSalePaid is A's 1223 plus B's 3151 plus 404, a third of B's 1211.7 rounded, as the beacon
  // case's 1223 + 404 shows. A first-discovered A at 3181 carries 1211.7 / 3 × 2.6, rounding to
  // 1050. The earth-like share is 283629 / 3 = 94543, and a small icy body still carries the 500
  // minimum.
  const Case cases[] = {
      {"the sale: A 1,223, B 3,151 and a third of B's 1,211.7 carried by A",
       {saleStarA(), saleHonk(), saleStarB(), saleAllFound()}, kSalePaid},
      {"the arrival star scanned last", {saleStarB(), saleHonk(), saleStarA()}, kSalePaid},
      {"B counted but not yet scanned pays 500", {saleStarA(), saleHonk()}, 1223 + 500},
      {"every counted body that no scan classed pays 500", {saleStarA(), saleHonk(5)}, 1223 + 4 * 500},
      {"a first-discovered arrival star multiplies the shares by 2.6",
       {saleStarA(false), saleHonk(), saleStarB()}, 3181 + 3151 + 1050},
      {"a planet pays a third of its value", {saleStarA(), planet(3, R"("PlanetClass":"Earthlike body", "MassEM":1.0)")},
       1223 + 283629 + 94543},
      {"and at least 500", {saleStarA(), planet(3, R"("PlanetClass":"Icy body", "MassEM":0.01)")}, 1223 + 500 + 500},
      {"a belt cluster pays nothing", {saleStarA(), saleHonk(), saleStarB(), belt}, kSalePaid},
      {"a body known only from its signals is a body no scan classed", {saleStarA(), saleHonk(), signals},
       1223 + 500},
      {"without the arrival star's data nothing is carried", {saleStarB(), saleHonk()}, 3151},
      {"nor when it is known only from a nav beacon", {beaconA, saleHonk(), saleStarB()}, 3151},
      {"a body known from a nav beacon is carried", {saleStarA(), saleHonk(), beaconB}, 1223 + 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    // Every case starts with the sale system's arrival, so A is the arrival star.
    ASSERT_TRUE(ApplyLine(s, saleArrival()));
    for (const std::string& line : c.lines) ASSERT_TRUE(ApplyLine(s, line)) << line;
    EXPECT_EQ(Unsold(s), c.want);
    // Unsold and the system total must agree, carried shares included.
    EXPECT_EQ(s.Sys->Value().Now, c.want);
  }
}

// What the arrival star carries is kept with the system's unsold data: a jump away and
// back loses none of it, a sale or a death takes it with the rest.
TEST(Exploration, TheSharesStayWithTheSystemsUnsoldData) {
  using namespace testing;
  State s;
  for (const std::string& line : {saleArrival(), saleStarA(), saleHonk(), saleStarB()}) {
    ASSERT_TRUE(ApplyLine(s, line));
  }
  // Jumping away keeps the sale system's paid figure in unsold data, and the G star's 1218 is
  // added for Sol.
  ASSERT_TRUE(ApplyLine(s, jumpTo("Sol", 10)));
  ASSERT_TRUE(ApplyLine(s, scanLine(0, "Sol", R"("StarType":"G","StellarMass":1.0,"WasDiscovered":true)")));
  EXPECT_EQ(Unsold(s), kSalePaid + 1218);
  // Returning makes a fresh system record with no bodies, yet the stored unsold figure stays.
  ASSERT_TRUE(ApplyLine(s, saleArrival()));
  EXPECT_TRUE(s.Sys->Bodies.empty());
  EXPECT_EQ(Unsold(s), kSalePaid + 1218) << "back again, nothing scanned yet";
  // Scanning A again adds neither its 1223 nor its share a second time.
  ASSERT_TRUE(ApplyLine(s, saleStarA()));
  EXPECT_EQ(Unsold(s), kSalePaid + 1218) << "the arrival star scanned again counts once";
  // The sale removes the sale system's unsold data, leaving Sol's 1218.
  ASSERT_TRUE(ApplyLine(s, saleSold()));
  EXPECT_EQ(Unsold(s), 1218);
  // After the sale A is new data. With no honk or B since the return, only its own 1223 is added.
  ASSERT_TRUE(ApplyLine(s, saleStarA()));
  EXPECT_EQ(Unsold(s), 1218 + 1223) << "after the sale only what is scanned anew";
  ASSERT_TRUE(ApplyLine(s, sampleLine("Died.jsonl", 2)));
  EXPECT_EQ(Unsold(s), 0);
}

TEST(Exploration, ScoopableStars) {
  struct Case {
    const char* cls;
    bool want;
  };
  // A main-sequence letter is scoopable alone or before an underscore suffix. White dwarfs,
  // neutron stars, other classes, the empty class and a lower-case letter are not.
  const Case cases[] = {
      {"O", true},  {"B", true},  {"A", true},  {"F", true},  {"G", true},
      {"K", true},  {"M", true},  {"K_OrangeGiant", true},    {"M_RedSuperGiant", true},
      {"A_BlueWhiteSuperGiant", true}, {"D", false}, {"DA", false}, {"N", false},
      {"H", false}, {"MS", false}, {"TTS", false}, {"L", false}, {"", false},
      {"SupermassiveBlackHole", false}, {"k", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(Scoopable(c.cls), c.want);
  }
}

TEST(Exploration, ShortNames) {
  struct Case {
    const char* from;
    const char* want;
  };
  // Short classes drop a trailing "body", shorten "gas giant" to GG and render Sudarsky classes as
  // "Gas giant" with the numeral.
  const Case classes[] = {
      {"Icy body", "Icy"},
      {"Rocky body", "Rocky"},
      {"Ammonia world", "Ammonia"},
      {"Earthlike body", "Earth-like"},
      {"Rocky ice body", "Rocky ice"},
      {"Metal rich body", "Metal rich"},
      {"Helium gas giant", "Helium GG"},
      {"Helium rich gas giant", "Helium rich GG"},
      {"High metal content body", "High metal"},
      {"Sudarsky class I gas giant", "Gas giant I"},
      {"Sudarsky class II gas giant", "Gas giant II"},
      {"Sudarsky class III gas giant", "Gas giant III"},
      {"Sudarsky class IV gas giant", "Gas giant IV"},
      {"Sudarsky class V gas giant", "Gas giant V"},
      {"Gas giant with water based life", "GG water life"},
      {"Gas giant with ammonia based life", "GG ammonia life"},
      {"Water world", "Water world"},
      {"Water giant", "Water giant"},
      {"", ""},
  };
  for (const Case& c : classes) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(ShortPlanetClass(c.from), c.want);
  }

  struct NameCase {
    const char* system;
    const char* body;
    const char* want;
  };
  // A body named exactly as its system becomes the star mark. Otherwise the system prefix is
  // removed and the surrounding whitespace trimmed. An empty system name, or a name that differs
  // in case, keeps the whole body name.
  const NameCase names[] = {
      {"Sol", "Sol", "★"},
      {"Sol", "Sol 3", "3"},
      {"Sol", "Earth", "Earth"},
      {"Sol", "Sol  A 1 a ", "A 1 a"},
      {"", "Sol 3", "Sol 3"},
      {"Sol", "sol 3", "sol 3"},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(std::string(c.system) + " / " + c.body);
    EXPECT_EQ(shortBodyName(c.system, c.body), c.want);
  }
}

TEST(Exploration, ValuesHoldAtTheIntegerRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Values saturate at the int64 maximum and a negative mass counts as none. A NaN mass gives 0
  // for a star and 500 for a planet.
  struct Case {
    const char* name;
    int64_t got, want;
  } cases[] = {
      {"a star of 1e300 solar masses", StarValue("K", true, 1e300), kMax},
      {"a star of -1e300 solar masses counts as none", StarValue("K", false, -1e300), 1200},
      {"a white dwarf of -0.5 solar masses counts as none", StarValue("DA", true, -0.5), 36548},
      {"a star of NaN solar masses", StarValue("K", false, kNaN), 0},
      {"a planet of 1e300 earth masses", PlanetValue("Water world", true, true, true, true, true, 1e300), kMax},
      {"a planet of the largest double", PlanetValue("Icy body", false, false, false, false, false, 1.7e308), kMax},
      {"a planet of NaN earth masses", PlanetValue("Icy body", false, false, false, false, false, kNaN), 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }

  State s;
  ASSERT_TRUE(ApplyLine(s, jumpTo("Sol", 10)));
  const std::string seen = R"(,"WasDiscovered":true,"WasMapped":false)";
  ASSERT_TRUE(ApplyLine(s, scanLine(0, "Sol", R"("StarType":"K","StellarMass":1e300)" + seen)));
  ASSERT_TRUE(ApplyLine(s, scanLine(1, "Sol 1", R"("PlanetClass":"Water world","MassEM":1e300)" + seen)));
  // Summing two saturated body values still yields the maximum for both totals and for Unsold.
  SystemValue v = s.Sys->Value();
  EXPECT_EQ(v.Now, kMax);
  EXPECT_EQ(v.Mapped, kMax);
  EXPECT_EQ(Unsold(s), kMax);

  // One corrupt star line cannot take a system's total below zero.
  State corrupt;
  ASSERT_TRUE(ApplyLine(corrupt, jumpTo("Ostra", 11)));
  ASSERT_TRUE(ApplyLine(corrupt, scanLine(0, "Ostra", R"("StarType":"K","StellarMass":-1e300)" + seen)));
  ASSERT_TRUE(ApplyLine(corrupt, scanLine(1, "Ostra 1", R"("PlanetClass":"Icy body","MassEM":0)" + seen)));
  // The star counts as massless at 1200, and it carries the icy body's share of 500.
  EXPECT_EQ(corrupt.Sys->Value().Now, 1200 + 500 + 500) << "with the icy body's share";
  EXPECT_EQ(Unsold(corrupt), 1200 + 500 + 500);
}

}  // namespace
}  // namespace ostrevane::ed
