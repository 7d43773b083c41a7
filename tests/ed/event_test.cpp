/*
 * Checks how raw journal lines become events. eventName cuts the event name straight from the text
 * without a full parse. decodeEvent fills an ev and returns false when the line is not one
 * well-formed JSON object, or when a known key holds a value of the wrong kind. A few lenient keys
 * are exempt from that kind check. eventBody and the raw Body and FuelCapacity values then give
 * the body and tank figures read from the decoded event.
 */
#include "ed/event.h"

#include <gtest/gtest.h>

namespace ostrevane::ed {
namespace {

// Only blanks and tabs may stand between the key and the colon and between the colon and the
// quoted value. A line feed, a missing colon, a non-string value or an unclosed quote each give an
// empty name.
TEST(Event, NameIsCutFromTheRawLine) {
  struct Case {
    const char* name;
    std::string_view line;
    std::string_view want;
  };
  const Case cases[] = {
      {"plain", R"({ "timestamp":"2024-01-01T00:00:00Z", "event":"Docked" })", "Docked"},
      {"blanks and tabs around the colon", "{\"event\" \t:\t \"FSDJump\"}", "FSDJump"},
      {"first event key wins", R"({"event":"Scan","x":{"event":"Died"}})", "Scan"},
      {"no event key", R"({"timestamp":"2024-01-01T00:00:00Z"})", ""},
      {"no colon", R"({"event" "Died"})", ""},
      {"value not a string", R"({"event":12})", ""},
      {"unterminated name", R"({"event":"Died)", ""},
      {"line feed is no blank", "{\"event\"\n:\"Died\"}", ""},
      {"empty name", R"({"event":""})", ""},
      {"empty line", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty result covers every failure, so a line without the key and a line whose name is ""
    // read the same.
    EXPECT_EQ(eventName(c.line), c.want);
  }
}

// An integer is taken where a float is expected, but a float is not taken where an integer is
// expected. Null reads as absent, and a later duplicate key is checked like the first. Only white
// space may follow the closing brace.
TEST(Event, WrongKindFailsTheLineButForLenientKeys) {
  struct Case {
    const char* name;
    std::string_view line;
    bool ok;
  };
  const Case cases[] = {
      {"all kinds right",
       R"({"timestamp":"2024-05-01T10:00:00Z","event":"FSDJump","StarSystem":"Sol","SystemAddress":10477373803,"StarPos":[0,0,0],"FuelUsed":1.5})",
       true},
      {"string where a number is", R"({"event":"FSDJump","FuelUsed":"1.5"})", false},
      {"float in an integer", R"({"event":"Bounty","Reward":1.5})", false},
      {"integer in a float", R"({"event":"FSDJump","FuelUsed":2})", true},
      {"null reads as absent", R"({"event":"FSDJump","StarSystem":null,"Docked":null})", true},
      {"time stamp that is no time", R"({"timestamp":"yesterday","event":"Died"})", false},
      {"time stamp as a number", R"({"timestamp":5,"event":"Died"})", false},
      {"progress as a number is ignored", R"({"event":"FSSDiscoveryScan","Progress":0.79815})", true},
      {"raw values of any kind", R"({"event":"Loadout","FuelCapacity":32.0,"Body":8})", true},
      {"star position of strings", R"({"event":"FSDJump","StarPos":["a","b","c"]})", false},
      {"list element of the wrong kind", R"({"event":"Materials","Raw":[1]})", false},
      {"materials as an object (old journals)", R"({"event":"Synthesis","Materials":{"iron":2}})", false},
      {"discovered body names are skipped",
       R"({"event":"SellExplorationData","Systems":["Sol"],"Discovered":["Sol A","Sol 3"]})", true},
      {"discovered of another kind", R"({"event":"SellExplorationData","Discovered":[5]})", false},
      {"root is no object", R"(["event","Died"])", false},
      {"a later duplicate of the wrong kind", R"({"event":"FSDJump","FuelUsed":1,"FuelUsed":"x"})", false},
      {"broken JSON inside a skipped member", R"({"event":"Died","Killers":[{"Name":"x",}]})", false},
      {"text after the object", R"({"event":"Died"} x)", false},
      {"white space after the object", "{\"event\":\"Died\"} \r", true},
      {"unfinished object", R"({"event":"Died","Killers":[)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh ev per case, so a failed decode leaves nothing behind for the next case.
    ev e;
    EXPECT_EQ(decodeEvent(c.line, e), c.ok);
  }
}

TEST(Event, FieldsTakeTheirKeys) {
  ev e;
  ASSERT_TRUE(decodeEvent(
      R"({"timestamp":"2024-05-01T10:00:00Z","event":"MultiSellExplorationData","StarPos":[1.5,-2,3,99],)"
      R"("Discovered":[{"SystemName":"Sol","NumBodies":3},"old string form"],"Progress":"Invited",)"
      R"("WasFootfalled":false,"Combat":3,"Body":"Earth","BodyName":"Sol 3","Finance":{"CarrierBalance":9}})",
      e));
  EXPECT_EQ(e.Timestamp, *base::ParseRfc3339("2024-05-01T10:00:00Z"));
  EXPECT_EQ(e.Event, "MultiSellExplorationData");
  // StarPos had four numbers; only the first three fill the Vec3.
  EXPECT_EQ(e.StarPos, (Vec3{1.5, -2, 3}));
  // The string entry in Discovered is skipped and the object entry kept, so one entry remains.
  ASSERT_EQ(e.Discovered.size(), 1u);
  EXPECT_EQ(e.Discovered[0].SystemName, "Sol");
  EXPECT_EQ(e.Progress, "Invited");
  EXPECT_EQ(e.WasFootfalled, std::optional<bool>(false));
  EXPECT_EQ(e.Combat, std::optional<int64_t>(3));
  EXPECT_FALSE(e.Trade.has_value());
  // Body is a string here, so it wins over BodyName.
  EXPECT_EQ(eventBody(e), "Earth");
  EXPECT_EQ(e.Finance.CarrierBalance, 9);
}

TEST(Event, BodyFallsBackToBodyName) {
  ev e;
  // Body holds a number (a body id), not a name, so eventBody falls back to BodyName.
  ASSERT_TRUE(decodeEvent(R"({"event":"ScanOrganic","Body":8,"BodyName":"Sol 3"})", e));
  EXPECT_EQ(eventBody(e), "Sol 3");
  ev none;
  // A default ev has neither Body nor BodyName, which gives an empty string.
  EXPECT_EQ(eventBody(none), "");
}

// "Body" and "FuelCapacity" take a value of any kind; the last one of the line counts.
TEST(Event, RawValuesKeepWhatTheirReadersNeed) {
  struct Case {
    const char* name;
    std::string_view line;
    std::optional<std::string> body;
    std::optional<int64_t> bodyID;
    std::optional<double> tank;
  };
  const Case cases[] = {
      {"name", R"({"Body":"Sol 3"})", "Sol 3", std::nullopt, std::nullopt},
      {"body id", R"({"Body":8})", std::nullopt, 8, std::nullopt},
      {"fraction is no id", R"({"Body":8.5})", std::nullopt, std::nullopt, std::nullopt},
      {"object", R"({"Body":{"a":[1]}})", std::nullopt, std::nullopt, std::nullopt},
      {"the last one counts", R"({"Body":"Sol 3","Body":null})", std::nullopt, std::nullopt, std::nullopt},
      {"tanks", R"({"FuelCapacity":{"Main":32.0,"Reserve":0.63}})", std::nullopt, std::nullopt, 32.0},
      {"tanks without a main one", R"({"FuelCapacity":{"Reserve":0.63}})", std::nullopt, std::nullopt, 0.0},
      {"main tank of the wrong kind", R"({"FuelCapacity":{"Main":"32"}})", std::nullopt, std::nullopt,
       std::nullopt},
      {"plain number", R"({"FuelCapacity":32.0})", std::nullopt, std::nullopt, std::nullopt},
      {"last tanks count", R"({"FuelCapacity":{"Main":8},"FuelCapacity":{"Main":16}})", std::nullopt,
       std::nullopt, 16.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ev e;
    ASSERT_TRUE(decodeEvent(c.line, e));
    // Body.Text is set only for a string. AsInt64 is set only for a whole number: 8 gives 8, while
    // 8.5 gives nothing. FuelCap is the "Main" member of an object, 0 when the object lacks it,
    // and absent for a plain number or a non-numeric Main.
    EXPECT_EQ(e.Body.Text, c.body);
    EXPECT_EQ(e.Body.AsInt64(), c.bodyID);
    EXPECT_EQ(e.FuelCap, c.tank);
  }
}

}  // namespace
}  // namespace ostrevane::ed
