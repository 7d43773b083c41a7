/*
 * Exercises the route kept in State. ApplyNavRoute decodes a route snapshot into State::Route and
 * bumps Version, RemainingRoute lists the hops ahead of the current system, and a NavRouteClear
 * line given to ApplyLine empties the route. Each test builds its State directly and sets Sys
 * before or after the snapshot as the case needs.
 */
#include "ed/route.h"

#include <gtest/gtest.h>

#include "ed/state.h"

namespace ostrevane::ed {
namespace {

// The route has five hops, the first being where it starts. HIP 1 has address 0 and HIP 2 closes
// the route.
constexpr std::string_view kRoute = R"({ "timestamp":"2024-05-09T16:50:30Z", "event":"NavRoute", "Route":[
 { "StarSystem":"Shinrarta Dezhra", "SystemAddress":3932277478106, "StarPos":[55.71875,17.59375,27.15625], "StarClass":"K" },
 { "StarSystem":"Morommo", "SystemAddress":2871319930265, "StarPos":[97.125,10.90625,-25.96875], "StarClass":"M" },
 { "StarSystem":"Deciat", "SystemAddress":6681123623626, "StarPos":[122.625,-0.8125,-47.28125], "StarClass":"K" },
 { "StarSystem":"HIP 1", "SystemAddress":0, "StarPos":[1,2,3], "StarClass":"DA" },
 { "StarSystem":"HIP 2", "SystemAddress":22, "StarPos":[4,5,6], "StarClass":"F" } ] })";

std::vector<std::string> names(const std::vector<Hop>& hops) {
  std::vector<std::string> out;
  for (const Hop& h : hops) out.push_back(h.Name);
  return out;
}

// RemainingRoute returns the hops after the one matching the current system. With no Sys it
// returns every hop but the first; a system off the route, the last hop, or an empty State gives
// none. "Renamed" carries Morommo's address, so it must be found by address.
TEST(Route, RemainingRoute) {
  struct Case {
    const char* name;
    const char* system;  // nullptr: no current system
    int64_t addr;
    std::vector<std::string> ahead;
  };
  const Case cases[] = {
      {"before any arrival", nullptr, 0, {"Morommo", "Deciat", "HIP 1", "HIP 2"}},
      {"in the third system", "Deciat", 6681123623626, {"HIP 1", "HIP 2"}},
      {"found by address", "Renamed", 2871319930265, {"Deciat", "HIP 1", "HIP 2"}},
      {"found by name without regard to case", "hip 1", 0, {"HIP 2"}},
      {"off the route", "Sol", 10477373803, {}},
      {"at the end", "HIP 2", 22, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    ASSERT_TRUE(ApplyNavRoute(s, kRoute));
    if (c.system != nullptr) {
      s.Sys = std::make_unique<System>();
      s.Sys->Name = c.system;
      s.Sys->Addr = c.addr;
    }
    EXPECT_EQ(names(RemainingRoute(s)), c.ahead);
  }
  State empty;
  EXPECT_TRUE(RemainingRoute(empty).empty());
}

// Sys is named "MOROMMO" with no address before the snapshot, so the class M comes from the route
// by a name match that ignores case.
TEST(Route, SnapshotReplacesTheRoute) {
  State s;
  s.Sys = std::make_unique<System>();
  s.Sys->Name = "MOROMMO";
  ASSERT_TRUE(ApplyNavRoute(s, kRoute));
  EXPECT_EQ(s.Version, 1u);
  ASSERT_EQ(s.Route.size(), 5u);
  EXPECT_EQ(s.Route[0].Addr, 3932277478106);
  EXPECT_EQ(s.Route[2].Pos, (Vec3{122.625, -0.8125, -47.28125}));
  EXPECT_EQ(s.Sys->StarClass, "M") << "an unknown star class of the current system comes from the route";

  // GCC 12 at -O3 takes this assignment for a copy that overlaps itself or is larger than
  // any object (its bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  s.Sys->StarClass = "G";
#pragma GCC diagnostic pop
  ASSERT_TRUE(ApplyNavRoute(s, kRoute));
  EXPECT_EQ(s.Sys->StarClass, "G") << "a known class stays";

  // Each applied snapshot adds one to Version: 1 after the first, 2 after the second, 3 for the
  // empty Route and 4 for one with no Route at all.
  ASSERT_TRUE(ApplyNavRoute(s, R"({ "timestamp":"2024-05-09T16:51:00Z", "event":"NavRoute", "Route":[] })"));
  EXPECT_TRUE(s.Route.empty());
  EXPECT_EQ(s.Version, 3u) << "an empty route still counts";
  ASSERT_TRUE(ApplyNavRoute(s, R"({ "timestamp":"2024-05-09T16:51:00Z", "event":"NavRoute" })"));
  EXPECT_EQ(s.Version, 4u);
}

// Each of these has a field of the wrong kind, or a Route that is not an array or is cut short.
// The call returns false and leaves the five hops and Version 1 as they were.
TEST(Route, SnapshotsThatDoNotDecode) {
  const std::string_view cases[] = {
      R"({ "Route":[ { "StarSystem":"A", "SystemAddress":"1" } ] })",
      R"({ "Route":[ { "StarSystem":"A", "StarPos":[1,"2",3] } ] })",
      R"({ "Route":{ "StarSystem":"A" } })",
      R"({ "Route":[ { "StarSystem":"A" } )",
  };
  for (std::string_view text : cases) {
    SCOPED_TRACE(std::string(text));
    State s;
    ASSERT_TRUE(ApplyNavRoute(s, kRoute));
    EXPECT_FALSE(ApplyNavRoute(s, text));
    EXPECT_EQ(s.Route.size(), 5u);
    EXPECT_EQ(s.Version, 1u);
  }
}

TEST(Route, JournalClearEmptiesTheRoute) {
  State s;
  ASSERT_TRUE(ApplyNavRoute(s, kRoute));
  ASSERT_TRUE(ApplyLine(s, R"({ "timestamp":"2024-05-09T17:00:00Z", "event":"NavRouteClear" })"));
  EXPECT_TRUE(s.Route.empty());
}

}  // namespace
}  // namespace ostrevane::ed
