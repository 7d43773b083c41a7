// Parsing and binding one journal line, the work done for every event the game writes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"

namespace ostrevane::base::json {
namespace {

// A typical FSDJump line (shape of the game's own output; values made up).
constexpr std::string_view kFsdJump =
    R"({ "timestamp":"2023-01-10T14:15:12Z", "event":"FSDJump", "Taxi":false, "Multicrew":false, )"
    R"("StarSystem":"Omega Sector VE-Q b5-15", "SystemAddress":33636975652345, )"
    R"("StarPos":[-1444.31250,-85.81250,5319.93750], "SystemAllegiance":"Independent", )"
    R"("SystemEconomy":"$economy_Extraction;", "SystemEconomy_Localised":"Extraction", )"
    R"("SystemSecondEconomy":"$economy_None;", "SystemSecondEconomy_Localised":"None", )"
    R"("SystemGovernment":"$government_Corporate;", "SystemGovernment_Localised":"Corporate", )"
    R"("SystemSecurity":"$SYSTEM_SECURITY_medium;", "SystemSecurity_Localised":"Medium Security", )"
    R"("Population":15000, "Body":"Omega Sector VE-Q b5-15 A", "BodyID":1, "BodyType":"Star", )"
    R"("JumpDist":11.230, "FuelUsed":0.157652, "FuelLevel":5.761242, "Factions":[ )"
    R"({ "Name":"Pilots Federation Local Branch", "FactionState":"None", "Government":"Democracy", )"
    R"("Influence":0.000000, "Allegiance":"PilotsFederation", "Happiness":"", "MyReputation":100.000000 }, )"
    R"({ "Name":"Omega Mining Corporation", "FactionState":"Investment", "Government":"Corporate", )"
    R"("Influence":0.762000, "Allegiance":"Independent", "Happiness":"$Faction_HappinessBand2;", )"
    R"("MyReputation":100.000000, "ActiveStates":[ { "State":"Investment" } ] } ], )"
    R"("SystemFaction":{ "Name":"Omega Mining Corporation", "FactionState":"Investment" } })";

// The fields that BindJump copies out of kFsdJump; a plain struct whose strings and vector make
// each bind allocate much as real handling of the line would.
struct Jump {
  std::string timestamp, event, system, allegiance, economy, secondEconomy, government,
      security, body, bodyType, faction, factionState;
  std::int64_t address = 0, population = 0;
  std::optional<std::int64_t> bodyId;
  bool taxi = false, multicrew = false;
  double jumpDist = 0, fuelUsed = 0, fuelLevel = 0;
  std::vector<double> starPos;
};

// Builds Fields over root with the given key mode and chains one Bind per key, each naming a key
// of the line and the member it fills; Object descends into the nested SystemFaction object for
// its two fields. Factions, the unlocalised economy names and the rest of the line are left
// unbound. The result is f.ok(), the combined outcome of the chain.
bool BindJump(Value root, Keys keys, Jump& j) {
  Fields f(root, keys);
  f.Bind("timestamp", j.timestamp)
      .Bind("event", j.event)
      .Bind("Taxi", j.taxi)
      .Bind("Multicrew", j.multicrew)
      .Bind("StarSystem", j.system)
      .Bind("SystemAddress", j.address)
      .Bind("StarPos", j.starPos)
      .Bind("SystemAllegiance", j.allegiance)
      .Bind("SystemEconomy_Localised", j.economy)
      .Bind("SystemSecondEconomy_Localised", j.secondEconomy)
      .Bind("SystemGovernment_Localised", j.government)
      .Bind("SystemSecurity_Localised", j.security)
      .Bind("Population", j.population)
      .Bind("Body", j.body)
      .Bind("BodyID", j.bodyId)
      .Bind("BodyType", j.bodyType)
      .Bind("JumpDist", j.jumpDist)
      .Bind("FuelUsed", j.fuelUsed)
      .Bind("FuelLevel", j.fuelLevel)
      .Object("SystemFaction", [&](Fields& sf) {
        sf.Bind("Name", j.faction).Bind("FactionState", j.factionState);
      });
  return f.ok();
}

// Times Parse alone, so that the bind cost can be read as the difference from
// BM_ParseAndBindJournalLine.
void BM_ParseJournalLine(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = Parse(kFsdJump);
    // Keeps the parsed document observable so the parse is not optimised away.
    benchmark::DoNotOptimize(doc);
  }
  // Bytes per iteration are the line's length, so the report shows parse throughput in bytes per
  // second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFsdJump.size()));
}
BENCHMARK(BM_ParseJournalLine);

void BM_ParseAndBindJournalLine(benchmark::State& state) {
  // Arg 0 selects Keys::Exact and arg 1 Keys::Fold, so the two runs compare the key modes on the
  // same line.
  Keys keys = state.range(0) ? Keys::Fold : Keys::Exact;
  for (auto _ : state) {
    auto doc = Parse(kFsdJump);
    // A fresh Jump each iteration puts the cost of filling its strings and vector inside the
    // timing.
    Jump j;
    // Binding is tried only when the parse succeeded; ok is false if either step fails.
    bool ok = doc && BindJump(doc->root(), keys, j);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFsdJump.size()));
}
BENCHMARK(BM_ParseAndBindJournalLine)->ArgName("fold")->Arg(0)->Arg(1);

void BM_WriteSettingsLikeObject(benchmark::State& state) {
  for (auto _ : state) {
    Writer w;
    w.BeginObject();
    // Twenty key pairs with repeated names: PanelScale takes 1.25, 2.25 up to 20.25, and On
    // alternates true, false.
    for (int i = 0; i < 20; ++i) w.Key("PanelScale").Double(1.25 + i).Key("On").Bool(i % 2 == 0);
    w.EndObject();
    // No byte count is set here, so only the time per object is reported.
    benchmark::DoNotOptimize(w.text());
  }
}
BENCHMARK(BM_WriteSettingsLikeObject);

}  // namespace
}  // namespace ostrevane::base::json
