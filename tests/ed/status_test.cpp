/*
 * Tests ApplyStatus, which decodes a status snapshot text into a State and returns whether the
 * result counts as a change. Most cases start from a State that already holds kBase, apply a
 * variant of it built by with(), and compare the returned flag with the step in State::Version.
 * Together the tests fix four rules: which field differences count as a change, that the stored
 * status is replaced whole even when no change is reported, that text which fails to decode leaves
 * State untouched, and that a sparse snapshot clears the fields it lacks.
 */
#include "ed/status.h"

#include <gtest/gtest.h>

#include "ed/state.h"

namespace ostrevane::ed {
namespace {

constexpr std::string_view kBase =
    R"({ "timestamp":"2024-11-24T07:56:55Z", "event":"Status", "Flags":16842765, "Flags2":0, "Pips":[4,8,0], "FireGroup":0, "GuiFocus":0, "Fuel":{ "FuelMain":30.00, "FuelReservoir":0.54 }, "Cargo":6.000000, "LegalState":"Clean", "Latitude":10.0, "Longitude":20.0, "Heading":-36, "Altitude":0, "BodyName":"Sol 3", "PlanetRadius":6371000.0, "Balance":1000, "Destination":{ "System":10477373803, "Body":3, "Name":"Earth" } })";

// kBase with one piece of text replaced.
std::string with(std::string_view from, std::string_view to) {
  std::string s(kBase);
  std::size_t at = s.find(from);
  // A missing piece fails the test but still returns kBase as it is, so the case runs on instead
  // of calling replace with npos.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(Status, WhatCountsAsAChange) {
  struct Case {
    const char* name;
    std::string next;
    int bioSamples;  // 0: no organism
    bool changed;
  };
  // Fuel has a threshold between 0.04 t and 0.05 t: 29.96 is no change, but 30.05 is. Latitude
  // counts only while a Bio record holds fewer than three samples; with three samples or no record
  // it is ignored. Swapping the pips alone is no change.
  const Case cases[] = {
      {"the same snapshot again", std::string(kBase), 0, false},
      {"fuel by 0.04 t", with("\"FuelMain\":30.00", "\"FuelMain\":29.96"), 0, false},
      {"fuel by 0.05 t", with("\"FuelMain\":30.00", "\"FuelMain\":30.05"), 0, true},
      {"flags", with("16842765", "16842764"), 0, true},
      {"second flags", with("\"Flags2\":0", "\"Flags2\":8"), 0, true},
      {"destination name", with("\"Name\":\"Earth\"", "\"Name\":\"Moon\""), 0, true},
      {"destination gone", with(R"(, "Destination":{ "System":10477373803, "Body":3, "Name":"Earth" })", ""), 0, true},
      {"GUI focus", with("\"GuiFocus\":0", "\"GuiFocus\":6"), 0, true},
      {"balance", with("\"Balance\":1000", "\"Balance\":1001"), 0, true},
      {"body", with("\"BodyName\":\"Sol 3\"", "\"BodyName\":\"Sol 4\""), 0, true},
      {"fuel gone (on foot)", with(R"("Fuel":{ "FuelMain":30.00, "FuelReservoir":0.54 }, )", ""), 0, true},
      {"latitude while sampling", with("\"Latitude\":10.0", "\"Latitude\":10.5"), 2, true},
      {"latitude after the analysis", with("\"Latitude\":10.0", "\"Latitude\":10.5"), 3, false},
      {"latitude without an organism", with("\"Latitude\":10.0", "\"Latitude\":10.5"), 0, false},
      {"radius and pips alone", with("\"Pips\":[4,8,0]", "\"Pips\":[8,4,0]"), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s;
    // A fresh State holds no status, so the first apply must report a change. The Bio record is
    // set after that apply, so only the second apply sees it.
    ASSERT_TRUE(ApplyStatus(s, kBase));
    if (c.bioSamples > 0) {
      s.Bio = std::make_unique<Bio>();
      s.Bio->Samples = c.bioSamples;
    }
    uint64_t before = s.Version;
    EXPECT_EQ(ApplyStatus(s, c.next), c.changed);
    // Version rises by exactly one on a change and otherwise stays where it was.
    EXPECT_EQ(s.Version, before + (c.changed ? 1 : 0));
  }
}

TEST(Status, ReplacedWholeEvenWithoutAChange) {
  State s;
  ASSERT_TRUE(ApplyStatus(s, kBase));
  EXPECT_TRUE(s.Status.HasLatLon);
  EXPECT_EQ(s.Status.Lat, 10.0);
  EXPECT_EQ(s.Status.Lon, 20.0);
  EXPECT_EQ(s.Status.Radius, 6371000.0);
  EXPECT_EQ(s.Status.Destination, "Earth");
  EXPECT_EQ(s.Status.At, *base::ParseRfc3339("2024-11-24T07:56:55Z"));

  // Only the latitude is left: no position; the small fuel change is not a change.
  std::string next = with("\"FuelMain\":30.00", "\"FuelMain\":30.01");
  // Removing the longitude together with its trailing comma and space keeps the JSON valid,
  // leaving a latitude with no partner.
  next.erase(next.find("\"Longitude\":20.0, "), std::string_view("\"Longitude\":20.0, ").size());
  // False is returned here, yet the checks below show the new snapshot was stored anyway:
  // HasLatLon is cleared, Lat is reset to 0 and the new fuel is kept.
  ASSERT_FALSE(ApplyStatus(s, next));
  EXPECT_FALSE(s.Status.HasLatLon);
  EXPECT_EQ(s.Status.Lat, 0);
  EXPECT_DOUBLE_EQ(s.Status.Fuel, 30.01);
}

TEST(Status, TextsThatDoNotDecodeChangeNothing) {
  // Each text either has one field of the wrong type or range, is cut in half, or is not an
  // object. The bad fields are a string cargo, a fractional pip, a flag value outside the unsigned
  // 32-bit range, a bool heading, a number in place of the fuel object, and a timestamp that does
  // not parse.
  const std::string cases[] = {
      with("\"Cargo\":6.000000", "\"Cargo\":\"six\""),
      with("\"Pips\":[4,8,0]", "\"Pips\":[4.5,8,0]"),
      with("\"Flags\":16842765", "\"Flags\":-1"),
      with("\"Flags\":16842765", "\"Flags\":4294967296"),
      with("\"Heading\":-36", "\"Heading\":true"),
      with("\"Fuel\":{ \"FuelMain\":30.00, \"FuelReservoir\":0.54 }", "\"Fuel\":30"),
      with("\"timestamp\":\"2024-11-24T07:56:55Z\"", "\"timestamp\":\"24 Nov\""),
      std::string(kBase.substr(0, kBase.size() / 2)),
      "[]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    State s;
    // The balance of 7 is a marker: it must survive, which shows a failed decode writes no field.
    s.Status.Balance = 7;
    EXPECT_FALSE(ApplyStatus(s, text));
    EXPECT_EQ(s.Status.Balance, 7);
    EXPECT_EQ(s.Version, 0u);
  }
}

TEST(Status, MainMenuSnapshot) {
  State s;
  s.Status.Flags = 1;
  // A snapshot with only timestamp, event and Flags still decodes, and every field it lacks comes
  // out false or empty.
  EXPECT_TRUE(ApplyStatus(s, R"({ "timestamp":"2024-11-24T08:00:00Z", "event":"Status", "Flags":0 })"));
  EXPECT_EQ(s.Status.Flags, 0u);
  EXPECT_FALSE(s.Status.HasFuel);
  EXPECT_EQ(s.Status.Body, "");
}

}  // namespace
}  // namespace ostrevane::ed
