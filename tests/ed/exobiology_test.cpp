/*
 * Exercises exobiology tracking on a State. Journal lines go through ApplyLine and status
 * snapshots through ApplyStatus; together they build s.Bio (species, body id, samples, sample
 * points, colony range, value) and the unsold count and value. Lines come from the sample files or
 * are built here by hand. Order matters: a snapshot with a position must come before a scan for
 * that scan to record a point. Further tests check the lookups: colony ranges by name and key,
 * species values, genus summaries, the ranking of a body's genera, the body chosen for sampling,
 * and surface distances.
 */
#include "ed/exobiology.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ed/exploration.h"
#include "ed/state.h"
#include "ed/status.h"
#include "ed/values.h"
#include "organic_lines.h"
#include "sample_lines.h"

namespace ostrevane::ed {
namespace {

// The fixed time stamp member, without brace or comma, so each builder splices it in after "{".
constexpr const char* kAt = R"("timestamp":"2024-05-01T10:00:00Z")";

// An organic scan of a stratum species; body is the raw "Body" member, or none.
std::string organic(const std::string& type, const std::string& species, const std::string& body) {
  // The species text lands after "_0" in the key, so "7" makes the key end in "_07_Name;". The
  // analysis cases below expect 19,010,800 for that key.
  std::string line = std::string("{") + kAt + R"(,"event":"ScanOrganic","ScanType":")" + type +
                     R"(","Genus":"$Codex_Ent_Stratum_Genus_Name;","Genus_Localised":"Stratum","Species":"$Codex_Ent_Stratum_0)" +
                     species + R"(_Name;","Species_Localised":"Stratum )" + species + R"(","SystemAddress":10)";
  // An empty body argument leaves the line with no body member at all.
  if (!body.empty()) line += "," + body;
  return line + "}";
}

// A status snapshot on a body at a position, or with no position when radius is 0.
void standAt(State& s, double lat, double lon, double radius = 1'000'000) {
  std::string status = std::string("{") + kAt + R"(,"event":"Status","Flags":0,"BodyName":"Sol 3")";
  // A radius of 0 omits latitude, longitude and radius, giving a snapshot with no position.
  if (radius > 0) {
    status += R"(,"Latitude":)" + std::to_string(lat) + R"(,"Longitude":)" + std::to_string(lon) +
              R"(,"PlanetRadius":)" + std::to_string(radius);
  }
  ApplyStatus(s, status + "}");  // true only when a change matters to the panels
  // A snapshot without a position must clear both fields, so Radius reads 0 rather than keeping an
  // earlier value.
  ASSERT_EQ(s.Status.HasLatLon, radius > 0);
  ASSERT_EQ(s.Status.Radius, radius);
}

TEST(Exobiology, RealSamplingSequence) {
  State s;
  // The position must be known before the Log, or the Log records no point.
  standAt(s, 10, 20);
  ASSERT_TRUE(ApplyLine(s, sampleLine("ScanOrganic.jsonl", 1)));  // Log, Tussock Propagito, body 8
  ASSERT_TRUE(s.Bio);
  EXPECT_EQ(s.Bio->Species, "Tussock Propagito");
  EXPECT_EQ(s.Bio->BodyID, 8) << "the body id comes from the number under \"Body\"";
  EXPECT_EQ(s.Bio->Samples, 1);
  // 200 is the colony range of the Tussocks genus, as ColonyRange below expects.
  EXPECT_EQ(s.Bio->Range, 200);
  EXPECT_EQ(s.Bio->Value, 1000000);
  EXPECT_TRUE(s.Bio->Variant.empty());
  // Moving 0.01 degrees of latitude before the Sample gives it a second point.
  standAt(s, 10.01, 20);
  ASSERT_TRUE(ApplyLine(s, sampleLine("ScanOrganic.jsonl", 2)));  // Sample
  EXPECT_EQ(s.Bio->Samples, 2);
  EXPECT_EQ(s.Bio->Points.size(), 2u);
  // The analysis raises Samples to 3 without adding a point. It adds the species value to the
  // unsold totals and records the species key as analysed.
  ASSERT_TRUE(ApplyLine(s, sampleLine("ScanOrganic.jsonl", 3)));  // Analyse
  EXPECT_EQ(s.Bio->Samples, 3);
  EXPECT_EQ(s.UnsoldBio, 1);
  EXPECT_EQ(s.UnsoldBioValue, 1000000);
  EXPECT_TRUE(s.analysed.contains("$Codex_Ent_Tussocks_09_Name;"));
  // A new species starts over at one sample, with only the point of this Log.
  ASSERT_TRUE(ApplyLine(s, sampleLine("ScanOrganic.jsonl", 4)));  // Log, Bacterium Aurasus
  EXPECT_EQ(s.Bio->Species, "Bacterium Aurasus");
  EXPECT_EQ(s.Bio->Samples, 1);
  EXPECT_EQ(s.Bio->Points.size(), 1u);
  EXPECT_EQ(s.Bio->Range, 500);

  // A line with a variant fills Variant; its range of 100 and its value come from the Bark Mounds
  // entry.
  ASSERT_TRUE(ApplyLine(s, sampleLine("ScanOrganic.jsonl", 5)));  // Bark Mounds, with a variant
  EXPECT_EQ(s.Bio->Variant, "Bark Mounds");
  EXPECT_EQ(s.Bio->Range, 100);
  EXPECT_EQ(s.Bio->Value, 1471900);

  // A sale clears the unsold totals but leaves Bio; only the death clears it.
  ASSERT_TRUE(ApplyLine(s, sampleLine("SellOrganicData.jsonl", 1)));
  EXPECT_EQ(s.UnsoldBio, 0);
  EXPECT_EQ(s.UnsoldBioValue, 0);
  EXPECT_TRUE(s.Bio) << "selling keeps the organism being sampled";
  ASSERT_TRUE(ApplyLine(s, sampleLine("Died.jsonl", 1)));
  EXPECT_FALSE(s.Bio);
}

// Samples restart at 1 on a Log of another species, another body, or the same species after an
// analysis. An Analyse sets 3 without a point. Every Analyse adds its value, even a repeated one,
// and an Inspect leaves the record as it was.
TEST(Exobiology, SamplingRecordsAcrossSpeciesAndBodies) {
  struct Step {
    std::string line;
    int64_t samples;
    size_t points;
    int64_t bodyID;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int64_t unsold;  // UnsoldBioValue at the end
  };
  // A number under "Body" is the body id; the "BodyID" case shows that key is read as well.
  const std::string b8 = R"("Body":8)";
  const std::string b9 = R"("Body":9)";
  const Case cases[] = {
      {"two logs of one species on one body",
       {{organic("Log", "7", b8), 1, 1, 8}, {organic("Log", "7", b8), 2, 2, 8}}, 0},
      {"another species starts over",
       {{organic("Log", "7", b8), 1, 1, 8}, {organic("Sample", "7", b8), 2, 2, 8},
        {organic("Log", "6", b8), 1, 1, 8}}, 0},
      {"the same species on another body starts over",
       {{organic("Log", "7", b8), 1, 1, 8}, {organic("Sample", "7", b8), 2, 2, 8},
        {organic("Log", "7", b9), 1, 1, 9}}, 0},
      {"a log after the analysis starts over",
       {{organic("Log", "7", b8), 1, 1, 8}, {organic("Sample", "7", b8), 2, 2, 8},
        {organic("Analyse", "7", b8), 3, 2, 8}, {organic("Log", "7", b8), 1, 1, 8},
        {organic("Sample", "7", b8), 2, 2, 8}}, 19010800},
      {"an analysis after one log", {{organic("Log", "7", b8), 1, 1, 8}, {organic("Analyse", "7", b8), 3, 1, 8}},
       19010800},
      {"each analysis counts", {{organic("Analyse", "7", b8), 3, 0, 8}, {organic("Analyse", "7", b8), 3, 0, 8}},
       2 * 19010800},
      {"a line with \"BodyID\" instead",
       {{organic("Log", "7", R"("BodyID":5)"), 1, 1, 5}, {organic("Log", "7", R"("BodyID":6)"), 1, 1, 6}}, 0},
      {"another scan type changes nothing more",
       {{organic("Log", "7", b8), 1, 1, 8}, {organic("Inspect", "7", b8), 1, 1, 8}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    // One position for the whole case: two scans at the same spot still give two points, so points
    // are not merged.
    standAt(s, -5, 40);
    for (const Step& step : c.steps) {
      ASSERT_TRUE(ApplyLine(s, step.line));
      ASSERT_TRUE(s.Bio);
      EXPECT_EQ(s.Bio->Samples, step.samples);
      EXPECT_EQ(s.Bio->Points.size(), step.points);
      EXPECT_EQ(s.Bio->BodyID, step.bodyID);
    }
    EXPECT_EQ(s.UnsoldBioValue, c.unsold);
    // Each analysed sample here is the same species, so the count is the value divided by its
    // price; for example 2 × 19,010,800 / 19,010,800 = 2.
    EXPECT_EQ(s.UnsoldBio, c.unsold / 19010800);
  }
}

// A sale takes away the samples it lists, each with the value its analysis added; what it
// does not list stays unsold until a later sale or a death.
TEST(Exobiology, ASaleTakesAwayWhatItLists) {
  using namespace testing;
  const std::string one = sampleLine("SellOrganicData.jsonl", 1);    // a Tussock Cultro
  const std::string many = sampleLine("SellOrganicData.jsonl", 2);   // 17 samples
  // One (species, value) pair for each sample of both sales. The first pair belongs to the
  // single-sample sale, which oneValue relies on.
  const std::vector<std::pair<std::string, int64_t>> all = samplesOfBothSales();
  ASSERT_EQ(all.size(), 18u);
  const int64_t oneValue = all[0].second;
  const int64_t manyValue = 81'808'900;  // the sum of the second sale's values
  const std::string died = sampleLine("Died.jsonl", 2);

  struct Case {
    const char* name;
    std::vector<std::string> after;  // lines after the analysis of all 18
    int64_t count, value;
  };
  // Selling the 17 twice leaves the totals at 0: the second sale finds nothing of its list still
  // unsold.
  const Case cases[] = {
      {"a sale of one", {one}, 17, manyValue},
      {"then of the rest", {one, many}, 0, 0},
      {"the rest first", {many}, 1, oneValue},
      {"a sale of more than is held takes no figure below 0", {many, many}, 0, 0},
      {"a death takes what was not sold", {one, died}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    for (const auto& [species, value] : all) {
      // No status is applied, so each analysis records no point; it only has to set Bio->Value to
      // the table value.
      ASSERT_TRUE(ApplyLine(s, analysisOf(species)));
      ASSERT_EQ(s.Bio->Value, value) << species << ": the game pays the value of the table";
    }
    ASSERT_EQ(s.UnsoldBio, 18);
    ASSERT_EQ(s.UnsoldBioValue, oneValue + manyValue);
    for (const std::string& line : c.after) ASSERT_TRUE(ApplyLine(s, line));
    EXPECT_EQ(s.UnsoldBio, c.count);
    EXPECT_EQ(s.UnsoldBioValue, c.value);
  }
}

TEST(Exobiology, NoPositionNoPoint) {
  State s;
  // No status snapshot has been applied, so the Log counts a sample but has no position to record.
  ASSERT_TRUE(ApplyLine(s, organic("Log", "7", R"("Body":8)")));
  EXPECT_EQ(s.Bio->Samples, 1);
  EXPECT_TRUE(s.Bio->Points.empty());
}

// The shown name is matched without regard to case ("OSSEUS"), and the singular "Tussock" counts
// too. A key counts only where its text holds a known genus word, as the Conchas key does. The
// Shrubs key holds none and gives 0.
TEST(Exobiology, ColonyRange) {
  struct Case {
    const char* genus;
    double want;
  };
  const Case cases[] = {
      {"Bacterium", 500},
      {"Tussocks", 200},
      {"Tussock", 200},
      {"$Codex_Ent_Conchas_Genus_Name;", 150},
      {"$Codex_Ent_Shrubs_Genus_Name;", 0},
      {"Frutexa", 150},
      {"OSSEUS", 800},
      {"Fonticulua", 500},
      {"Electricae", 1000},
      {"Bark Mounds", 100},
      {"Radicoida", 15},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.genus);
    EXPECT_EQ(ColonyRange(c.genus), c.want);
  }
}

// Clients in other languages show genus names that hold none of the English words: the
// distance then comes from the genus's key.
TEST(Exobiology, ColonyRangeOfKey) {
  struct Case {
    const char* key;
    double want;
  };
  // Keys only: a shown name such as "Bacterium", an unknown key or an empty string gives 0.
  const Case cases[] = {
      {"$Codex_Ent_Bacterial_Genus_Name;", 500},   // Bacterium
      {"$Codex_Ent_Brancae_Name;", 100},           // Brain Trees
      {"$Codex_Ent_Shrubs_Genus_Name;", 150},      // Frutexa
      {"$Codex_Ent_Tube_Name;", 100},              // Sinuous Tubers
      {"$Codex_Ent_Ground_Struct_Ice_Name;", 100}, // Crystalline Shards
      {"$Codex_Ent_Sphere_Name;", 100},            // Anemone
      {"$Codex_Ent_Tussocks_Genus_Name;", 200},
      {"$Codex_Ent_Electricae_Genus_Name;", 1000},
      {"$Codex_Ent_Cone_Name;", 100},  // Bark Mounds
      {"$Codex_Ent_Vents_Name;", 100},  // Amphora Plant
      {"$Codex_Ent_Ingensradices_Genus_Name;", 15},  // Radicoida
      {"$Codex_Ent_Mystery_Genus_Name;", 0},  // not in the species table
      {"Bacterium", 0},              // a shown name is not a key
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ColonyRangeOfKey(c.key), c.want);
  }
  // Every genus key of the species table must have a positive range, so the key lookup covers the
  // whole table.
  for (const bioSp& row : speciesValues()) EXPECT_GT(ColonyRangeOfKey(row.Genus), 0) << row.Genus;
}

// A shown name that matches a known genus decides the range, even against the key: the Bacterial
// key shown as "Brain Trees" gets 100. Otherwise the key decides, and 0 when neither matches.
TEST(Exobiology, SampleRangeFromTheShownNameElseTheKey) {
  struct Case {
    const char* name;
    const char* genus;
    const char* shown;  // "Genus_Localised"; empty: not in the line
    double want;
  };
  const Case cases[] = {
      {"Russian", "$Codex_Ent_Bacterial_Genus_Name;", "Бактерии", 500},
      {"German", "$Codex_Ent_Brancae_Name;", "Hirnbaeume", 100},
      {"no shown name", "$Codex_Ent_Shrubs_Genus_Name;", "", 150},
      {"a shown name that matches keeps its distance", "$Codex_Ent_Bacterial_Genus_Name;", "Brain Trees", 100},
      {"neither", "$Codex_Ent_Mystery_Genus_Name;", "Mystery", 0},
      {"Bark Mounds in another language", "$Codex_Ent_Cone_Name;", "Rindenhuegel", 100},
      {"Amphora Plant in another language", "$Codex_Ent_Vents_Name;", "Amphorenpflanze", 100},
      {"Radicoida in another language", "$Codex_Ent_Ingensradices_Genus_Name;", "Радикоиды", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    std::string line = std::string("{") + kAt + R"(,"event":"ScanOrganic","ScanType":"Log","Genus":")" + c.genus + "\"";
    // An empty shown name leaves "Genus_Localised" out of the line.
    if (*c.shown) line += std::string(R"(,"Genus_Localised":")") + c.shown + "\"";
    line += R"(,"Species":"$Codex_Ent_X_Name;","Species_Localised":"X","Body":3})";
    ASSERT_TRUE(ApplyLine(s, line));
    ASSERT_TRUE(s.Bio);
    EXPECT_EQ(s.Bio->Range, c.want);
  }
}

// The species found since the first table: Bark Mounds and Radicoida Unica in real lines,
// Amphora Plant as the game writes the other two. A sample shows the species' value and its
// genus's distance; the analysis adds the value to what is unsold and is no longer new.
TEST(Exobiology, SpeciesTheTableGained) {
  // Genus, Species and Variant all carry the same key here.
  const std::string amphora =
      std::string("{") + kAt + R"(,"event":"ScanOrganic","ScanType":"Log","Genus":"$Codex_Ent_Vents_Name;","Genus_Localised":"Amphora Plant",)"
      R"("Species":"$Codex_Ent_Vents_Name;","Species_Localised":"Amphora Plant","Variant":"$Codex_Ent_Vents_Name;","Variant_Localised":"Amphora Plant","SystemAddress":10,"Body":4})";
  struct Case {
    std::string line;
    const char* genus;
    const char* species;
    int64_t value;
    double range;
  };
  const Case cases[] = {
      {sampleLine("ScanOrganic.jsonl", 5), "$Codex_Ent_Cone_Name;", "$Codex_Ent_Cone_Name;", 1471900, 100},
      {sampleLine("ScanOrganic.jsonl", 6), "$Codex_Ent_Ingensradices_Genus_Name;",
       "$Codex_Ent_Ingensradices_Unicus_Name;", 119037, 15},
      {amphora, "$Codex_Ent_Vents_Name;", "$Codex_Ent_Vents_Name;", 1628800, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.species);
    State s;
    // Before any line, the genus has one species, so its minimum and maximum are both that
    // species' value.
    GenusValue before = GenusInfo(s, c.genus, "");
    EXPECT_EQ(before.Species, 1);
    EXPECT_EQ(before.Min, c.value);
    EXPECT_EQ(before.Max, c.value);
    EXPECT_TRUE(before.NewToYou);
    ASSERT_TRUE(ApplyLine(s, c.line));
    ASSERT_TRUE(s.Bio);
    EXPECT_EQ(s.Bio->Value, c.value);
    EXPECT_EQ(s.Bio->Range, c.range);
    std::string analyse = c.line;
    // Turns the Log into an Analyse by replacing the quoted "Log", which is five characters with
    // its quotes.
    analyse.replace(analyse.find("\"Log\""), 5, "\"Analyse\"");
    ASSERT_TRUE(ApplyLine(s, analyse));
    EXPECT_EQ(s.UnsoldBio, 1);
    EXPECT_EQ(s.UnsoldBioValue, c.value);
    EXPECT_FALSE(GenusInfo(s, c.genus, "").NewToYou);
  }
}

// Arguments are latitude and longitude in degrees for each point, then the radius in metres. A
// quarter circle of radius 1,000,000 is π/2 × 10⁶ ≈ 1,570,796 m.
TEST(Exobiology, SurfaceDistance) {
  const double r = 1'000'000;
  EXPECT_NEAR(SurfaceDistance(0, 0, 0, 90, r), 1570796, 0.5);
  EXPECT_EQ(SurfaceDistance(12, 34, 12, 34, r), 0);
  EXPECT_NEAR(SurfaceDistance(0, 0, 90, 0, r), 1570796, 0.5);
  // Rounding lifts the haversine term a hair above 1 for these nearly opposite points.
  double d = SurfaceDistance(2.5, 162.9, -2.5, 342.9, r);
  // The result must stay a number, close to half the circumference: π × 10⁶ ≈ 3,141,593 m.
  EXPECT_FALSE(std::isnan(d));
  EXPECT_NEAR(d, std::numbers::pi * r, 0.5);
}

TEST(Exobiology, SampleDistance) {
  State s;
  EXPECT_EQ(SampleDistance(s), -1) << "no organism";
  ASSERT_TRUE(ApplyLine(s, organic("Log", "7", R"("Body":8)")));
  standAt(s, 0, 0);
  // The Log came before any position, so there is no point yet.
  EXPECT_EQ(SampleDistance(s), -1) << "no sample point";
  ASSERT_TRUE(ApplyLine(s, organic("Sample", "7", R"("Body":8)")));
  standAt(s, 0, 1);
  ASSERT_TRUE(ApplyLine(s, organic("Sample", "7", R"("Body":8)")));
  // Points are at longitude 0 and 1. From 0.8 the nearer one is 0.2° away: 0.2 × π / 180 × 10⁶ ≈
  // 3,490.66 m.
  standAt(s, 0, 0.8);
  EXPECT_NEAR(SampleDistance(s), 0.2 * std::numbers::pi / 180 * 1'000'000, 0.001) << "the nearest point";
  // A snapshot with radius 0 clears the position.
  standAt(s, 0, 0.8, 0);
  EXPECT_EQ(SampleDistance(s), -1) << "no position";
  // Setting HasLatLon back by hand while Radius stays 0 still gives -1.
  s.Status.HasLatLon = true;
  EXPECT_EQ(SampleDistance(s), -1) << "no radius";
}

TEST(Exobiology, SpeciesTable) {
  // 118 species rows spread over 22 genera; a key missing from the table has the value 0.
  EXPECT_EQ(speciesValues().size(), 118u);
  std::set<std::string_view> genera;
  for (const bioSp& row : speciesValues()) genera.insert(row.Genus);
  EXPECT_EQ(genera.size(), 22u);
  EXPECT_EQ(SpeciesValue("$Codex_Ent_Conchas_04_Name;"), 19010800);
  EXPECT_EQ(SpeciesValue("$Codex_Ent_Fonticulus_05_Name;"), 20000000);
  EXPECT_EQ(SpeciesValue("$Codex_Ent_Tussocks_15_Name;"), 7025800);
  EXPECT_EQ(SpeciesValue("$Codex_Ent_SeedEFGH_Name;"), 1593700);
  EXPECT_EQ(SpeciesValue("$Codex_Ent_Ground_Struct_Ice_Name;"), 1628800);
  EXPECT_EQ(SpeciesValue("$Codex_Ent_Cone_Name;"), 1471900);
  EXPECT_EQ(SpeciesValue("$Codex_Ent_Mystery_Name;"), 0);
}

TEST(Exobiology, GenusInfo) {
  struct Case {
    const char* key;
    const char* name;
    const char* wantName;
    int64_t min, max, species;
    bool newToYou;
  };
  // With no shown name, Name is the key without "$Codex_Ent_" and without "_Genus_Name;" where
  // present, so the Sphere key keeps "Name;". An unknown text stays as it is, with zero figures.
  const Case cases[] = {
      {"$Codex_Ent_Electricae_Genus_Name;", "", "Electricae", 6284600, 6284600, 2, true},
      {"$Codex_Ent_Sphere_Name;", "", "Sphere_Name;", 1499900, 1499900, 8, true},
      {"$Codex_Ent_Bacterial_Genus_Name;", "Bacterium", "Bacterium", 1000000, 8418000, 13, false},
      {"$Codex_Ent_Cone_Name;", "Bark Mounds", "Bark Mounds", 1471900, 1471900, 1, true},
      {"Unknown", "", "Unknown", 0, 0, 0, true},
  };
  // One State for every case. Only a Bacterial species is analysed, so only that genus is no
  // longer new.
  State s;
  s.analysed.insert("$Codex_Ent_Bacterial_04_Name;");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    GenusValue g = GenusInfo(s, c.key, c.name);
    EXPECT_EQ(g.Key, c.key);
    EXPECT_EQ(g.Name, c.wantName);
    EXPECT_EQ(g.Min, c.min);
    EXPECT_EQ(g.Max, c.max);
    EXPECT_EQ(g.Species, c.species);
    EXPECT_EQ(g.NewToYou, c.newToYou);
  }
}

// A signals line with the given genera for a body of Sol.
std::string genera(int64_t id, const std::string& name, const std::string& list) {
  return std::string("{") + kAt + R"(,"event":"SAASignalsFound","BodyID":)" + std::to_string(id) +
         R"(,"BodyName":")" + name + R"(","Signals":[],"Genuses":[)" + list + "]}";
}

std::string genus(const std::string& key, const std::string& name) {
  return R"({"Genus":")" + key + R"(","Genus_Localised":")" + name + R"("})";
}

TEST(Exobiology, BodyGeneraMostValuableFirst) {
  State s;
  // The jump comes first so that s.Sys exists and the signals line can attach its body to it.
  ASSERT_TRUE(ApplyLine(s, std::string("{") + kAt + R"(,"event":"FSDJump","StarSystem":"Sol","SystemAddress":10})"));
  ASSERT_TRUE(ApplyLine(s, genera(3, "Sol 3",
                                  genus("$Codex_Ent_Sphere_Name;", "Anemone") + "," +
                                      genus("$Codex_Ent_Recepta_Genus_Name;", "Recepta") + "," +
                                      genus("$Codex_Ent_Stratum_Genus_Name;", "Stratum") + "," +
                                      genus("$Codex_Ent_Clypeus_Genus_Name;", "Clypeus"))));
  std::vector<std::string> order;
  // Bodies is looked up by body id, the 3 of the signals line.
  for (const GenusValue& g : BodyGenera(s, *s.Sys->Bodies.at(3))) order.push_back(g.Name);
  EXPECT_EQ(order, (std::vector<std::string>{"Stratum", "Clypeus", "Recepta", "Anemone"}))
      << "Clypeus and Recepta both reach 16,202,800: by name";
}

// BioBody prefers the body named in the status, then the body last approached. Both are matched
// without regard to case. Otherwise it takes the highest sum of genus maxima, with ties going to
// the lower id. A named body without genera is passed over. A body of no known value is returned
// only when named.
TEST(Exobiology, BioBody) {
  const std::string osseus = genus("$Codex_Ent_Osseus_Genus_Name;", "Osseus");  // up to 12,934,900
  const std::string stratum = genus("$Codex_Ent_Stratum_Genus_Name;", "Stratum");  // up to 19,010,800
  const std::string unknown = genus("$Codex_Ent_Mystery_Genus_Name;", "Mystery");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string statusBody, near;
    int64_t want;  // -1: none
  };
  const Case cases[] = {
      {"the most valuable", {genera(1, "Sol 1", osseus), genera(2, "Sol 2", stratum)}, "", "", 2},
      {"the body the commander is at",
       {genera(1, "Sol 1", osseus), genera(2, "Sol 2", stratum)}, "sol 1", "", 1},
      {"the body last approached", {genera(1, "Sol 1", osseus), genera(2, "Sol 2", stratum)}, "", "SOL 1", 1},
      {"an equal sum: the lower id", {genera(4, "Sol 4", osseus), genera(2, "Sol 2", osseus)}, "", "", 2},
      {"a name without genera is passed over",
       {genera(1, "Sol 1", osseus), genera(2, "Sol 2", unknown)}, "Sol 3", "", 1},
      {"nothing of known value", {genera(1, "Sol 1", unknown)}, "", "", -1},
      {"a body named but worth nothing", {genera(1, "Sol 1", unknown)}, "Sol 1", "", 1},
      {"no genera", {}, "", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    EXPECT_EQ(BioBody(s), nullptr) << "no system";
    ASSERT_TRUE(ApplyLine(s, std::string("{") + kAt + R"(,"event":"FSDJump","StarSystem":"Sol","SystemAddress":10})"));
    for (const std::string& line : c.lines) ASSERT_TRUE(ApplyLine(s, line));
    // The status body and the last approach are set directly rather than through lines.
    s.Status.Body = c.statusBody;
    s.Near = c.near;
    const Body* b = BioBody(s);
    if (c.want < 0) {
      EXPECT_EQ(b, nullptr);
    } else {
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->ID, c.want);
    }
  }
}

}  // namespace
}  // namespace ostrevane::ed
