// Real game output: every sample line of a handled event is taken, but for the few
// old forms that the decoder's rules refuse, and every real snapshot is accepted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ed/dispatch.h"
#include "ed/event.h"
#include "ed/locker.h"
#include "ed/route.h"
#include "ed/state.h"
#include "ed/status.h"
#include "ed/trade.h"

namespace ostrevane::ed {
namespace {

const std::filesystem::path kSamples = OSTREVANE_SAMPLES;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Lines that a strict decoder must refuse: a list of materials or ingredients written
// as an object (2016-2017 journals), and the journal manual's "Landable":1.
const std::set<std::pair<std::string, int>> kRefused = {
    {"Scan.jsonl", 1},
    {"Scan.jsonl", 2},
    {"Synthesis.jsonl", 1},
    {"EngineerCraft.jsonl", 1},
};

TEST(Samples, EveryHandledLineIsTaken) {
  int handled = 0;
  std::set<std::pair<std::string, int>> refused;
  for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
    if (entry.path().extension() != ".jsonl") continue;
    std::string file = entry.path().filename().string();
    std::istringstream lines(slurp(entry.path()));
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      SCOPED_TRACE(file + " line " + std::to_string(n));
      bool isHandled = findHandler(eventName(line)) != nullptr;
      State s;
      bool taken = ApplyLine(s, line);
      EXPECT_EQ(s.Version, taken ? 1u : 0u);
      if (!isHandled) {
        EXPECT_FALSE(taken);
        continue;
      }
      ++handled;
      if (!taken) refused.insert({file, n});
    }
  }
  EXPECT_EQ(refused, kRefused);
  EXPECT_GT(handled, 150);
}

TEST(Samples, UnhandledSpellingsAreIgnored) {
  std::istringstream lines(slurp(kSamples / "_unhandled-BackPack.jsonl"));
  std::string line;
  State s;
  while (std::getline(lines, line)) EXPECT_FALSE(ApplyLine(s, line));
  EXPECT_EQ(s.Version, 0u);
}

TEST(Samples, SnapshotsAreAccepted) {
  State s;
  EXPECT_TRUE(ApplyStatus(s, slurp(kSamples / "Status.json")));
  EXPECT_EQ(s.Status.Flags, 20971592u);
  EXPECT_EQ(s.Status.GuiFocus, 2);
  EXPECT_TRUE(s.Status.HasFuel);
  EXPECT_DOUBLE_EQ(s.Status.Fuel, 55.529995);
  EXPECT_EQ(s.Status.Balance, 5697675011);
  EXPECT_EQ(s.Status.Destination, "$MULTIPLAYER_SCENARIO14_TITLE;");
  EXPECT_FALSE(s.Status.HasLatLon);

  EXPECT_TRUE(ApplyNavRoute(s, slurp(kSamples / "NavRoute.json")));
  ASSERT_EQ(s.Route.size(), 3u);
  EXPECT_EQ(s.Route[1].Name, "Morommo");
  EXPECT_EQ(s.Route[1].Addr, 2871319930265);
  EXPECT_EQ(s.Route[1].StarClass, "M");
  EXPECT_EQ(s.Route[1].Pos, (Vec3{97.125, 10.90625, -25.96875}));

  EXPECT_TRUE(ApplyMarket(s, slurp(kSamples / "Market.json")));
  EXPECT_TRUE(ApplyCargo(s, slurp(kSamples / "Cargo.json")));
  EXPECT_TRUE(ApplyShipLocker(s, slurp(kSamples / "ShipLocker.json")));
  EXPECT_TRUE(ApplyBackpack(s, slurp(kSamples / "Backpack.json")));
}

// After a crash the game leaves runs of NUL bytes before its next line (8 and 28,170 were
// seen), and a file can start with a UTF-8 byte-order mark: the line or snapshot behind
// them is read as it is without them.
const std::pair<const char*, std::string> kPaddings[] = {
    {"8 NULs", std::string(8, '\0')},
    {"28170 NULs", std::string(28170, '\0')},
    {"a byte-order mark", "\xEF\xBB\xBF"},
    {"a byte-order mark after NULs", std::string(3, '\0') + "\xEF\xBB\xBF"},
};

TEST(Samples, LinesBehindPaddingAreTaken) {
  int tried = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
    if (entry.path().extension() != ".jsonl") continue;
    std::istringstream lines(slurp(entry.path()));
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      State plain;
      if (!ApplyLine(plain, line)) continue;
      SCOPED_TRACE(entry.path().filename().string() + " line " + std::to_string(n));
      ++tried;
      for (const auto& [name, padding] : kPaddings) {
        SCOPED_TRACE(name);
        State s;
        EXPECT_TRUE(ApplyLine(s, padding + line));
        EXPECT_EQ(s.Version, 1u);
      }
      break;  // the first taken line of each file
    }
  }
  EXPECT_GT(tried, 50);

  State s;
  std::string docked = slurp(kSamples / "Docked.jsonl");
  std::string first = docked.substr(0, docked.find('\n') + 1);
  applyAll(s, "\xEF\xBB\xBF" + first + std::string(28170, '\0') + first);
  EXPECT_EQ(s.Version, 2u) << "a journal that starts with a mark and holds a run of NULs";
}

TEST(Samples, SnapshotsBehindPaddingAreAccepted) {
  using Apply = bool (*)(State&, std::string_view);
  const std::pair<const char*, Apply> files[] = {
      {"Status.json", ApplyStatus},   {"NavRoute.json", ApplyNavRoute},
      {"Market.json", ApplyMarket},   {"Cargo.json", ApplyCargo},
      {"ShipLocker.json", ApplyShipLocker}, {"Backpack.json", ApplyBackpack},
  };
  for (const auto& [file, apply] : files) {
    SCOPED_TRACE(file);
    std::string text = slurp(kSamples / file);
    State plain;
    ASSERT_TRUE(apply(plain, text));
    for (const auto& [name, padding] : kPaddings) {
      SCOPED_TRACE(name);
      State s;
      EXPECT_TRUE(apply(s, padding + text));
      EXPECT_EQ(s.Version, plain.Version);
    }
  }
}

}  // namespace
}  // namespace ostrevane::ed
