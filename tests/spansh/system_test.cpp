// The summary of a Spansh system dump.

#include "spansh/system.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrevane::spansh {
namespace {

// Wraps body objects in a whole dump of a system that is on record. The text in more goes in just
// before "bodies", so anything passed there must end with its own comma. With bodies "" the list
// is [].
std::string dump(const std::string& bodies, const std::string& more = "") {
  return R"({"system":{"id64":10477373803,"name":"Sol","bodyCount":40,"population":22780919531,)" + more +
         R"("bodies":[)" + bodies + "]}}";
}

// The counts of a decoded summary, for comparing in one go.
struct Counts {
  // The field order is the order of the brace rows in the tables below, so reordering these fields
  // shifts every expected count.
  int Bodies, Stars, ELW, WW, AW, Terraform, Bio, Landable;
  friend bool operator==(const Counts&, const Counts&) = default;
};

Counts counts(const System& s) { return {s.Bodies, s.Stars, s.ELW, s.WW, s.AW, s.Terraform, s.Bio, s.Landable}; }

// gtest finds this PrintTo by argument-dependent lookup and uses it to show both sides of a failed
// EXPECT_EQ on Counts.
void PrintTo(const Counts& c, std::ostream* os) {
  *os << "bodies " << c.Bodies << " stars " << c.Stars << " elw " << c.ELW << " ww " << c.WW << " aw " << c.AW
      << " terraform " << c.Terraform << " bio " << c.Bio << " landable " << c.Landable;
}

// The rows fix the counting rules. A type matches in any case, and a barycentre is no body. A
// terraformable earth-like world counts only as ELW, while water worlds and other planets with a
// state count as terraformable. Ammonia worlds never count as terraformable, nor do empty states
// or states starting "Not" or "NOT". A body counts once for biology, through a positive biological
// count or a non-empty genus list. A count that is no number gives no biology even beside genuses,
// and the reply still decodes.
TEST(SpanshDecode, CountsTheBodiesByKind) {
  struct Row {
    const char* name;
    std::string bodies;
    Counts expected;
  };
  const Row rows[] = {
      {"no bodies", "", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"a star, whatever the case of its type", R"({"type":"STAR","subType":"G (White-Yellow) Star"})",
       {1, 1, 0, 0, 0, 0, 0, 0}},
      {"a terraformable earth-like world counts only as one",
       R"({"type":"Planet","subType":"Earth-like world","terraformingState":"Terraformable"})",
       {1, 0, 1, 0, 0, 0, 0, 0}},
      {"a terraformable water world",
       R"({"type":"Planet","subType":"Water world","terraformingState":"Candidate for terraforming"})",
       {1, 0, 0, 1, 0, 1, 0, 0}},
      {"a water world that is not terraformable",
       R"({"type":"Planet","subType":"Water world","terraformingState":"Not terraformable"})",
       {1, 0, 0, 1, 0, 0, 0, 0}},
      {"an ammonia world is never terraformable",
       R"({"type":"Planet","subType":"Ammonia world","terraformingState":"Terraformable"})",
       {1, 0, 0, 0, 1, 0, 0, 0}},
      {"another body with a terraforming state",
       R"({"type":"Planet","subType":"High metal content world","terraformingState":"Terraformed"})",
       {1, 0, 0, 0, 0, 1, 0, 0}},
      {"an empty terraforming state", R"({"type":"Planet","subType":"Icy body","terraformingState":""})",
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {"a state beginning with NOT in capitals",
       R"({"type":"Planet","subType":"Rocky body","terraformingState":"NOT TERRAFORMABLE"})",
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {"landable", R"({"type":"Planet","subType":"Rocky body","isLandable":true})", {1, 0, 0, 0, 0, 0, 0, 1}},
      {"two biological signals count once",
       R"({"type":"Planet","subType":"Rocky body","signals":{"signals":{"$SAA_SignalType_Biological;":2,"$SAA_SignalType_Biological;x":1}}})",
       {1, 0, 0, 0, 0, 0, 1, 0}},
      {"a genus without signals", R"({"type":"Planet","signals":{"genuses":["$Codex_Ent_Bacterial_Genus_Name;"]}})",
       {1, 0, 0, 0, 0, 0, 1, 0}},
      {"a biological count of 0", R"({"type":"Planet","signals":{"signals":{"$SAA_SignalType_Biological;":0}}})",
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {"biological in lower case is not it", R"({"type":"Planet","signals":{"signals":{"biological":3}}})",
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {"geological only", R"({"type":"Planet","signals":{"signals":{"$SAA_SignalType_Geological;":4},"genuses":[]}})",
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {"signals of another shape have no biology", R"({"type":"Planet","signals":["Biological"]})",
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {"a count that is no number has no biology",
       R"({"type":"Planet","signals":{"signals":{"Biological":"3"},"genuses":["g"]}})", {1, 0, 0, 0, 0, 0, 0, 0}},
      {"null signals", R"({"type":"Planet","signals":null})", {1, 0, 0, 0, 0, 0, 0, 0}},
      {"a barycentre is no body, whatever the case of its type",
       R"({"type":"Barycentre","name":"Sol A-B","bodyId":1},{"type":"barycentre"})", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"a mix",
       R"({"type":"Star"},{"type":"Planet","subType":"Earth-like world","isLandable":false},)"
       R"({"type":"Planet","subType":"Water world","terraformingState":"Terraformable"},)"
       R"({"type":"Planet","subType":"Rocky body","isLandable":true,"signals":{"genuses":["a","b"]}})",
       {4, 1, 1, 1, 0, 1, 1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto sys = Decode(dump(row.bodies));
    // An ASSERT inside the loop ends the whole test at the first row that fails to decode, with
    // the decode error in its message. SCOPED_TRACE names that row.
    ASSERT_TRUE(sys) << sys.error();
    // Every dump here has a system object, so it must be on record even with no bodies.
    EXPECT_TRUE(sys->Known);
    EXPECT_EQ(counts(*sys), row.expected);
  }
}

TEST(SpanshDecode, ReadsTheSystemExactly) {
  // 2^63 - 25 and a population above 2^53: no double may sit between the text and the field.
  auto sys = Decode(
      R"({"system":{"id64":9223372036854775783,"name":"Colonia","bodyCount":7,"population":9007199254740993,)"
      R"("date":"2024-05-01 12:30:00+00","bodies":[]}})");
  ASSERT_TRUE(sys) << sys.error();
  EXPECT_EQ(sys->ID64, 9223372036854775783);
  EXPECT_EQ(sys->Name, "Colonia");
  EXPECT_EQ(sys->BodyCount, 7);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. A read through a double would give
  // 9007199254740992.
  EXPECT_EQ(sys->Population, 9007199254740993);
  // The date is half an hour past the noon of the date test: 1714564800 + 1800 = 1714566600.
  EXPECT_EQ(sys->Updated, base::Time::FromUnix(1714566600));
}

// These replies parse but have no system, or a null one, and they decode as not on record. A reply
// that is malformed, or has a field of the wrong type or out of range, fails with one fixed
// message. Keys match in any case.
TEST(SpanshDecode, TellsUnknownSystemsFromBadReplies) {
  struct Row {
    const char* name;
    const char* body;
    bool ok;
    bool known;
  };
  const Row rows[] = {
      {"no system", R"({"error":"not found"})", true, false},
      {"a null system", R"({"system":null})", true, false},
      {"null", "null", true, false},
      {"an empty system is on record", R"({"system":{}})", true, true},
      {"keys in another case", R"({"SYSTEM":{"ID64":5}})", true, true},
      {"not JSON", "<html>busy</html>", false, false},
      {"cut short", R"({"system":{"id64":5,"name":"Sol")", false, false},
      {"trailing text", R"({"system":{}} x)", false, false},
      {"empty", "", false, false},
      {"an array", "[]", false, false},
      {"an id that is text", R"({"system":{"id64":"5"}})", false, false},
      {"an id past 64 bits", R"({"system":{"id64":18446744073709551616}})", false, false},
      {"an id with a fraction", R"({"system":{"id64":5.5}})", false, false},
      {"bodies that are no list", R"({"system":{"bodies":{}}})", false, false},
      {"a body that is no object", R"({"system":{"bodies":[1]}})", false, false},
      {"landable as text", R"({"system":{"bodies":[{"isLandable":"yes"}]}})", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto sys = Decode(row.body);
    // The ASSERT keeps the branches below from reading error() of a value, or the value of an
    // error, when a row goes the wrong way.
    ASSERT_EQ(sys.has_value(), row.ok);
    if (row.ok) {
      EXPECT_EQ(sys->Known, row.known);
    } else {
      EXPECT_EQ(sys.error(), "unexpected reply from Spansh");
    }
  }
}

// By these rows, a space may join date and time, with a zone of +HH, +HH:MM or Z and an optional
// fraction. A T may join them with Z or +HH:MM. A space with no zone reads as UTC. Each other row
// gives the zero Time: a T with no zone or a bare hour offset, a one-digit offset, a named zone,
// month 13 or no time.
TEST(SpanshDecode, ReadsTheDateInFourForms) {
  const base::Time noon = base::Time::FromUnix(1714564800);  // 2024-05-01 12:00:00 UTC
  struct Row {
    const char* date;
    base::Time expected;
  };
  // Worked: "14:00:00+02" is two hours east of UTC, so 14 - 2 = 12:00 UTC. "13:30:00+01:30" gives
  // 13:30 - 1:30 = 12:00.
  const Row rows[] = {
      {"2024-05-01 14:00:00+02", noon},
      {"2024-05-01 10:00:00-02", noon},
      {"2024-05-01 12:00:00.5+00", noon.Add(std::chrono::milliseconds(500))},
      {"2024-05-01 12:00:00Z", noon},
      {"2024-05-01 13:30:00+01:30", noon},
      {"2024-05-01T12:00:00Z", noon},
      {"2024-05-01T11:00:00-01:00", noon},
      {"2024-05-01 12:00:00", noon},
      {"2024-05-01T12:00:00", {}},
      {"2024-05-01T12:00:00+02", {}},
      {"2024-05-01 12:00:00+2", {}},
      {"2024-05-01 12:00:00 UTC", {}},
      {"2024-13-01 12:00:00", {}},
      {"2024-05-01", {}},
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.date);
    EXPECT_EQ(ParseDumpDate(row.date), row.expected);
    // Inside a dump the same text must give the same Updated, and an unreadable date must not make
    // the reply fail.
    auto sys = Decode(std::string(R"({"system":{"date":")") + row.date + R"("}})");
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys->Updated, row.expected);
  }
}

// A dump lists barycentres among its bodies while "bodyCount" counts stars and planets
// only: a system with a body missing from the record is not complete.
TEST(SpanshDecode, BarycentresDoNotMakeASystemComplete) {
  // Five entries, two of them barycentres: three bodies, two stars and one planet.
  const std::string bodies =
      R"({"bodyId":0,"name":"Ostra AB","type":"Barycentre","parents":[]},)"
      R"({"bodyId":1,"name":"Ostra A","type":"Star","subType":"K (Yellow-Orange) Star","parents":[{"Null":0}]},)"
      R"({"bodyId":2,"name":"Ostra B","type":"Star","subType":"M (Red dwarf) Star","parents":[{"Null":0}]},)"
      R"({"bodyId":3,"name":"Ostra B 1-2","type":"Barycentre","parents":[{"Star":2},{"Null":0}]},)"
      R"({"bodyId":4,"name":"Ostra B 1","type":"Planet","subType":"Icy body","parents":[{"Null":3}]})";
  struct Row {
    int bodyCount;
    bool complete;
  };
  // Had the barycentres been counted, Bodies would be 5, and a bodyCount of 4 would read as
  // complete.
  for (const Row row : {Row{4, false}, Row{3, true}}) {
    SCOPED_TRACE(row.bodyCount);
    auto sys = Decode(R"({"system":{"id64":5,"name":"Ostra","bodyCount":)" + std::to_string(row.bodyCount) +
                      R"(,"bodies":[)" + bodies + "]}}");
    ASSERT_TRUE(sys) << sys.error();
    EXPECT_EQ(counts(*sys), (Counts{3, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sys->Complete(), row.complete);
  }
}

TEST(SpanshSystem, IsCompleteWhenEveryBodyIsOnRecord) {
  struct Row {
    int bodyCount, bodies;
    bool complete;
  };
  // Complete needs a positive bodyCount and at least that many bodies on record. A bodyCount of 0
  // is never complete, and 13 of 12 still is.
  const Row rows[] = {{0, 0, false}, {0, 3, false}, {12, 12, true}, {12, 13, true}, {12, 5, false}, {1, 1, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.bodies) + " of " + std::to_string(row.bodyCount));
    System s;
    s.BodyCount = row.bodyCount;
    s.Bodies = row.bodies;
    EXPECT_EQ(s.Complete(), row.complete);
  }
}

}  // namespace
}  // namespace ostrevane::spansh
