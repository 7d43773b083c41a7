#include "ed/colony.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ed/state.h"
#include "sample_lines.h"

namespace ostrevane::ed {
namespace {


base::Time at(std::string_view text) { return *base::ParseRfc3339(text); }

void feed(State& s, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ASSERT_TRUE(ApplyLine(s, line)) << line;
}

// A depot report for market 42: steel 100 t (80 provided), gold 900 t (670 provided).
const std::string kReport =
    R"({ "timestamp":"2025-06-20T21:00:00Z", "event":"ColonisationConstructionDepot", "MarketID":42, "ConstructionProgress":0.5, "ConstructionComplete":false, "ConstructionFailed":false,)"
    R"( "ResourcesRequired":[ { "Name":"$steel_name;", "Name_Localised":"Steel", "RequiredAmount":100, "ProvidedAmount":80, "Payment":1500 },)"
    R"( { "Name":"$gold_name;", "RequiredAmount":900, "ProvidedAmount":670, "Payment":50000 } ] })";

std::string contribution(std::string_view items) {
  return R"({ "timestamp":"2025-06-20T21:10:00Z", "event":"ColonisationContribution", "MarketID":42, "Contributions":[ )" +
         std::string(items) + " ] }";
}

TEST(Colony, SplitSiteName) {
  struct Case {
    const char* name;
    const char* kind;
    const char* rest;
  };
  const Case cases[] = {
      {"Planetary Construction Site: Hopper Hub", "Planetary Construction Site", "Hopper Hub"},
      {"Orbital Construction Site: A: B", "Orbital Construction Site", "A: B"},
      {": Hopper Hub", "", ": Hopper Hub"},  // nothing before the first ": "
      {"Hopper Hub", "", "Hopper Hub"},
      {"Site:Hub", "", "Site:Hub"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [kind, rest] = splitSiteName(c.name);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(Colony, IsDepot) {
  struct Case {
    const char* type;
    const char* name;
    bool want;
  };
  const Case cases[] = {
      {"SpaceConstructionDepot", "Anything", true},
      {"PlanetaryConstructionDepot", "", true},
      {"spaceconstructiondepot", "Anything", false},  // the type as written
      {"Outpost", "Planetary CONSTRUCTION Site: Hub", true},
      {"SurfaceStation", "System Colonisation Ship", true},
      {"Coriolis", "Ziegel Dock", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.name);
    EXPECT_EQ(isDepot(c.type, c.name), c.want);
  }
}

TEST(Colony, DockingAtASite) {
  struct Case {
    const char* name;
    std::string line;
    bool made;
    const char* kind;
    const char* siteName;
  };
  const Case cases[] = {
      {"depot with a kind prefix, localised name first",
       R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"Docked", "StationName":"$EXT_PANEL_x;", "StationName_Localised":"Orbital Construction Site: Hopper Hub", "StationType":"SpaceConstructionDepot", "MarketID":42, "StarSystem":"Col 285 Sector AB-C d1", "SystemAddress":99 })",
       true, "Orbital Construction Site", "Hopper Hub"},
      {"location at a depot",
       R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"Location", "Docked":true, "StationName":"Planetary Construction Site: Ray Camp", "StationType":"PlanetaryConstructionDepot", "MarketID":42, "StarSystem":"Col 285 Sector AB-C d1", "SystemAddress":99 })",
       true, "Planetary Construction Site", "Ray Camp"},
      {"colonisation ship named after the system",
       R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"Docked", "StationName":"System Colonisation Ship", "StationType":"SurfaceStation", "MarketID":42, "StarSystem":"Col 285 Sector AB-C d1", "SystemAddress":99 })",
       true, "Colonisation ship", "Col 285 Sector AB-C d1"},
      {"colonisation ship of a Russian client, known by its internal name",
       R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"Docked", "StationName":"$EXT_PANEL_ColonisationShip:#index=1;", "StationName_Localised":"Корабль колонизации системы", "StationType":"SurfaceStation", "MarketID":42, "StarSystem":"Col 285 Sector AB-C d1", "SystemAddress":99 })",
       true, "Colonisation ship", "Col 285 Sector AB-C d1"},
      {"colonisation ship whose shown name reads like a kind and a name",
       R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"Location", "Docked":true, "StationName":"$EXT_PANEL_ColonisationShip;", "StationName_Localised":"Kolonisationsschiff: System", "StationType":"SurfaceStation", "MarketID":42, "StarSystem":"Col 285 Sector AB-C d1", "SystemAddress":99 })",
       true, "Colonisation ship", "Col 285 Sector AB-C d1"},
      {"internal name of another station",
       R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"Docked", "StationName":"$EXT_PANEL_x;", "StationName_Localised":"Маяк", "StationType":"SurfaceStation", "MarketID":42, "StarSystem":"Wu Guinagi", "SystemAddress":98 })",
       false, "", ""},
      {"ordinary station",
       R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"Docked", "StationName":"Ziegel Dock", "StationType":"Coriolis", "MarketID":42, "StarSystem":"Wu Guinagi", "SystemAddress":98 })",
       false, "", ""},
      {"depot without a market id",
       R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"Docked", "StationName":"Orbital Construction Site: Hub", "StationType":"SpaceConstructionDepot", "StarSystem":"Wu Guinagi" })",
       false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, {c.line});
    if (!c.made) {
      EXPECT_TRUE(s.sites.empty());
      EXPECT_EQ(ActiveSite(s), nullptr);
      continue;
    }
    const Site* site = ActiveSite(s);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->MarketID, 42);
    EXPECT_EQ(site->Kind, c.kind);
    EXPECT_EQ(site->Name, c.siteName);
    EXPECT_EQ(site->System, "Col 285 Sector AB-C d1");
    EXPECT_EQ(site->SystemAddr, 99);
    EXPECT_EQ(site->Touched, at("2025-06-20T20:00:00Z"));
    EXPECT_FALSE(site->Known);
  }
}

TEST(Colony, DepotReport) {
  State s;
  feed(s, {R"({ "timestamp":"2025-06-20T20:00:00Z", "event":"FSDJump", "StarSystem":"Col 285 Sector AB-C d1", "SystemAddress":99, "StarPos":[1,2,3] })",
           R"({ "timestamp":"2025-06-20T20:10:00Z", "event":"Docked", "StationName":"Orbital Construction Site: Hopper Hub", "StationType":"Coriolis", "MarketID":42, "StarSystem":"Col 285 Sector AB-C d1", "SystemAddress":99 })",
           kReport});
  const Site* site = ActiveSite(s);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->Name, "Hopper Hub");
  EXPECT_EQ(site->Kind, "Orbital Construction Site");
  EXPECT_EQ(site->System, "Col 285 Sector AB-C d1");
  EXPECT_DOUBLE_EQ(site->Progress, 0.5);
  EXPECT_FALSE(site->Complete);
  EXPECT_TRUE(site->Known);
  EXPECT_EQ(site->Snapshot, at("2025-06-20T21:00:00Z"));
  ASSERT_EQ(site->Needs.size(), 2u);
  EXPECT_EQ(site->Needs[0].Key, "steel");
  EXPECT_EQ(site->Needs[0].Label, "Steel");
  EXPECT_EQ(site->Needs[0].Payment, 1500);
  EXPECT_EQ(site->Needs[1].Key, "gold");
  EXPECT_EQ(site->Needs[1].Label, "Gold");  // no localised name
  EXPECT_EQ(site->Needs[1].Required, 900);
  EXPECT_EQ(site->Needs[1].Provided, 670);
  EXPECT_EQ(Remaining(*site), 20 + 230);
}

// A report for a site that has no name takes the station docked at, but only when the
// commander is docked at that very market.
TEST(Colony, DepotReportNamesTheSiteFromTheDockedStation) {
  const std::string plainDock =
      R"({ "timestamp":"2025-06-20T20:10:00Z", "event":"Docked", "StationName":"Frontier Site: Hopper Hub", "StationType":"Outpost", "MarketID":42, "StarSystem":"Col 285 Sector AB-C d1", "SystemAddress":99 })";
  const std::string undock = R"({ "timestamp":"2025-06-20T20:20:00Z", "event":"Undocked", "StationName":"Frontier Site: Hopper Hub", "MarketID":42 })";
  State docked;
  feed(docked, {plainDock, kReport});
  EXPECT_EQ(ActiveSite(docked)->Kind, "Frontier Site");
  EXPECT_EQ(ActiveSite(docked)->Name, "Hopper Hub");
  EXPECT_EQ(ActiveSite(docked)->System, "");  // no current system known

  State away;
  feed(away, {plainDock, undock, kReport});
  EXPECT_EQ(ActiveSite(away)->Name, "");
  EXPECT_TRUE(ActiveSite(away)->Known);
}

TEST(Colony, ContributionsAreClampedAtWhatIsRequired) {
  struct Case {
    const char* name;
    std::string items;
    int64_t steel, gold, gave;
    double progress;
  };
  const Case cases[] = {
      {"50 t against 20 t missing", R"({ "Name":"$Steel_name;", "Amount":50 })", 100, 670, 50, 770.0 / 1000},
      {"exactly what is missing", R"({ "Name":"$steel_name;", "Amount":20 })", 100, 670, 20, 770.0 / 1000},
      {"two commodities", R"({ "Name":"steel", "Amount":5 }, { "Name":"$gold_name;", "Amount":30 })", 85, 700, 35, 785.0 / 1000},
      {"a commodity the site does not need", R"({ "Name":"$titanium_name;", "Amount":12 })", 80, 670, 12, 750.0 / 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, {kReport, contribution(c.items)});
    const Site* site = ActiveSite(s);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->Needs[0].Provided, c.steel);
    EXPECT_EQ(site->Needs[1].Provided, c.gold);
    EXPECT_EQ(site->YouGave, c.gave);
    EXPECT_DOUBLE_EQ(site->Progress, c.progress);
    EXPECT_EQ(site->Touched, at("2025-06-20T21:10:00Z"));
    EXPECT_EQ(site->Snapshot, at("2025-06-20T21:00:00Z"));
  }
}

TEST(Colony, ContributionWithoutAReport) {
  State s;
  feed(s, {contribution(R"({ "Name":"$steel_name;", "Amount":50 })")});
  const Site* site = ActiveSite(s);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->YouGave, 50);
  EXPECT_EQ(site->Name, "");
  EXPECT_FALSE(site->Known);
  EXPECT_TRUE(site->Needs.empty());
  EXPECT_DOUBLE_EQ(site->Progress, 0);
}

TEST(Colony, ActiveSiteFollowsTheLastSiteDealtWith) {
  State s;
  feed(s, {kReport,
           R"({ "timestamp":"2025-06-20T21:05:00Z", "event":"ColonisationContribution", "MarketID":43, "Contributions":[ { "Name":"steel", "Amount":1 } ] })"});
  EXPECT_EQ(ActiveSite(s)->MarketID, 43);
  feed(s, {contribution(R"({ "Name":"steel", "Amount":1 })")});
  EXPECT_EQ(ActiveSite(s)->MarketID, 42);
  EXPECT_EQ(s.sites.size(), 2u);
}

TEST(Colony, Claims) {
  auto claim = [](std::string_view system, int64_t addr) {
    return R"({ "timestamp":"2025-06-20T21:00:00Z", "event":"ColonisationSystemClaim", "StarSystem":")" +
           std::string(system) + R"(", "SystemAddress":)" + std::to_string(addr) + " }";
  };
  auto release = [](std::string_view fields) {
    return R"({ "timestamp":"2025-06-21T21:00:00Z", "event":"ColonisationSystemClaimRelease", )" + std::string(fields) + " }";
  };
  struct Case {
    const char* name;
    std::string release;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"by name in another case", release(R"("StarSystem":"mel 22 sector uw-z b14-2")"), {"Col 285", "Byname"}},
      {"by address", release(R"("StarSystem":"", "SystemAddress":5066316129585)"), {"Col 285", "Byname"}},
      {"by both", release(R"("StarSystem":"Col 285", "SystemAddress":7)"), {"Mel 22 Sector UW-Z b14-2", "Byname"}},
      // A release by name only must not take every claim that has no address.
      {"claim without address by name", release(R"("StarSystem":"BYNAME")"), {"Mel 22 Sector UW-Z b14-2", "Col 285"}},
      {"unknown system", release(R"("StarSystem":"Sol", "SystemAddress":10477373803)"), {"Mel 22 Sector UW-Z b14-2", "Col 285", "Byname"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    feed(s, {sampleLine("ColonisationSystemClaim.jsonl", 1), claim("Col 285", 7), claim("Byname", 0), c.release});
    std::vector<std::string> left;
    for (const Claim& k : s.claims) left.push_back(k.System);
    EXPECT_EQ(left, c.left);
  }
  State s;
  feed(s, {sampleLine("ColonisationSystemClaim.jsonl", 1)});
  ASSERT_EQ(s.claims.size(), 1u);
  EXPECT_EQ(s.claims[0].Addr, 5066316129585);
  EXPECT_EQ(s.claims[0].At, at("2026-10-17T12:53:42Z"));
}

// Real depot reports and contributions.
TEST(Colony, RealLines) {
  State s;
  feed(s, {sampleLine("ColonisationConstructionDepot.jsonl", 2)});
  const Site* site = ActiveSite(s);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->MarketID, 4256179715);
  EXPECT_DOUBLE_EQ(site->Progress, 0.415954);
  ASSERT_EQ(site->Needs.size(), 20u);
  EXPECT_EQ(site->Needs[1].Key, "bioreducinglichen");
  EXPECT_EQ(site->Needs[1].Label, "Bioreducing Lichen");
  EXPECT_EQ(site->Needs[1].Required, 167);
  EXPECT_EQ(Remaining(*site), 1640);
  feed(s, {R"({ "timestamp":"2025-06-20T21:30:00Z", "event":"ColonisationContribution", "MarketID":4256179715, "Contributions":[ { "Name":"$Steel_name;", "Name_Localised":"Steel", "Amount":500 } ] })"});
  EXPECT_EQ(Remaining(*site), 1640 - 450);  // steel needed only 450 t more
  EXPECT_DOUBLE_EQ(site->Progress, (2808.0 - 1190) / 2808);

  // A finished site: the real contributions change no figure, only what was given.
  feed(s, {sampleLine("ColonisationConstructionDepot.jsonl", 1), sampleLine("ColonisationContribution.jsonl", 1),
           sampleLine("ColonisationContribution.jsonl", 2), sampleLine("ColonisationBeaconDeployed.jsonl", 1)});
  site = ActiveSite(s);
  EXPECT_EQ(site->MarketID, 3958981890);
  EXPECT_TRUE(site->Complete);
  EXPECT_EQ(site->YouGave, 1552);
  EXPECT_EQ(Remaining(*site), 0);
  EXPECT_DOUBLE_EQ(site->Progress, 1);
}

TEST(Colony, FiguresHoldAtTheIntegerRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const std::string report =
      R"({ "timestamp":"2025-06-20T21:00:00Z", "event":"ColonisationConstructionDepot", "MarketID":42,)"
      R"( "ResourcesRequired":[ { "Name":"$steel_name;", "RequiredAmount":9223372036854775807, "ProvidedAmount":-9223372036854775808 },)"
      R"( { "Name":"$gold_name;", "RequiredAmount":9223372036854775807, "ProvidedAmount":0 } ] })";
  State s;
  feed(s, {report});
  const Site* site = ActiveSite(s);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(Left(site->Needs[0]), kMax);
  EXPECT_EQ(Remaining(*site), kMax);

  feed(s, {contribution(R"({ "Name":"$gold_name;", "Amount":9223372036854775807 }, )"
                        R"({ "Name":"$gold_name;", "Amount":9223372036854775807 })")});
  EXPECT_EQ(site->Needs[1].Provided, kMax);
  EXPECT_EQ(site->YouGave, kMax);
  feed(s, {contribution(R"({ "Name":"$titanium_name;", "Amount":5 })")});
  EXPECT_EQ(site->YouGave, kMax);
  EXPECT_EQ(Left(site->Needs[1]), 0);
  EXPECT_EQ(Remaining(*site), kMax);
  EXPECT_GE(site->Progress, 0.0);
  EXPECT_LE(site->Progress, 1.0);
}

}  // namespace
}  // namespace ostrevane::ed
