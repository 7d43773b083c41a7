/*
 * Checks that Writer, driven by chained Begin/End, Key and scalar calls, produces byte-exact text
 * in both layouts. The default indented layout puts each member or element on its own line, two
 * spaces deeper per level, but writes empty containers as [] or {}. Compact writes no whitespace
 * at all. Further tables fix string escaping and number text, and non-finite doubles become null.
 */
#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ostrevane::base::json {
namespace {

// Uses every value kind, empty containers at several depths and the largest uint64, so one
// sequence tests both layouts.
void WritePins(Writer& w) {
  w.BeginObject()
      .Key("Pins")
      .BeginArray()
      .BeginObject()
      .Key("Type")
      .String("FSD")
      .Key("Grade")
      .Int(5)
      .Key("Rolls")
      .Uint(18446744073709551615u)
      .EndObject()
      .Int(-3)
      .BeginArray()
      .EndArray()
      .BeginObject()
      .EndObject()
      .EndArray()
      .Key("On")
      .Bool(true)
      .Key("Off")
      .Bool(false)
      .Key("None")
      .Null()
      .Key("Empty")
      .BeginArray()
      .EndArray()
      .EndObject();
}

TEST(JsonWriter, LayoutsMatchGo) {
  Writer indented;
  WritePins(indented);
  // The indented text ends at the closing brace with no newline after it.
  EXPECT_EQ(indented.text(),
            "{\n"
            "  \"Pins\": [\n"
            "    {\n"
            "      \"Type\": \"FSD\",\n"
            "      \"Grade\": 5,\n"
            "      \"Rolls\": 18446744073709551615\n"
            "    },\n"
            "    -3,\n"
            "    [],\n"
            "    {}\n"
            "  ],\n"
            "  \"On\": true,\n"
            "  \"Off\": false,\n"
            "  \"None\": null,\n"
            "  \"Empty\": []\n"
            "}");

  Writer compact(Layout::Compact);
  WritePins(compact);
  EXPECT_EQ(compact.text(),
            R"({"Pins":[{"Type":"FSD","Grade":5,"Rolls":18446744073709551615},-3,[],{}],)"
            R"("On":true,"Off":false,"None":null,"Empty":[]})");
}

// A lone scalar is written bare, while an array of one element still gets the indented layout.
TEST(JsonWriter, TopLevelValues) {
  struct Case {
    const char* name;
    void (*write)(Writer&);
    const char* expected;
  };
  const Case cases[] = {
      {"null", [](Writer& w) { w.Null(); }, "null"},
      {"empty array", [](Writer& w) { w.BeginArray().EndArray(); }, "[]"},
      {"empty object", [](Writer& w) { w.BeginObject().EndObject(); }, "{}"},
      {"array of one", [](Writer& w) { w.BeginArray().Int(1).EndArray(); }, "[\n  1\n]"},
      {"int64 min", [](Writer& w) { w.Int(INT64_MIN); }, "-9223372036854775808"},
      {"string", [](Writer& w) { w.String("x"); }, "\"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    c.write(w);
    EXPECT_EQ(w.text(), c.expected);
  }
}

TEST(JsonWriter, StringEscapesMatchGo) {
  struct Case {
    const char* name;
    std::string in;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "Sol", R"("Sol")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"slash unescaped", "a/b", R"("a/b")"},
      {"newline return tab", "\n\r\t", R"("\n\r\t")"},
      {"other controls", std::string("\x00\x01\x08\x0c\x1f", 5), R"("\u0000\u0001\u0008\u000c\u001f")"},
      {"delete unescaped", "\x7f", "\"\x7f\""},
      {"html characters", "<a & b>", R"("\u003ca \u0026 b\u003e")"},
      {"line and paragraph separators", "\u2028\u2029", R"("\u2028\u2029")"},
      {"other unicode kept", "\u00e9\u2713\U0001F680", "\"\u00e9\u2713\U0001F680\""},
      {"replacement char kept as is", "\uFFFD", "\"\uFFFD\""},
      {"broken utf-8", "a\xff" "b\xE2\x9C", R"("a\ufffdb\ufffd\ufffd")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    w.String(c.in);
    EXPECT_EQ(w.text(), c.expected);
  }
  Writer keys(Layout::Compact);
  keys.BeginObject().Key("<k>").Int(1).EndObject();
  EXPECT_EQ(keys.text(), R"({"\u003ck\u003e":1})");
}

// Doubles get the shortest text that reads back as the same value. The text is plain from 1e-6 up
// to just below 1e21 and uses an exponent with an explicit sign outside that range: 1e20 is plain
// but 1e21 is 1e+21, and 1.5e-6 is plain but 9.99e-7 is not. -0.0 keeps its sign, and
// 9007199254740993.0 prints as 9007199254740992 because that literal already is that double.
TEST(JsonWriter, NumbersMatchGo) {
  struct Case {
    double in;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {156.79999999999998, "156.79999999999998"},
      {100, "100"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {-1.5e300, "-1.5e+300"},
      {1e-6, "0.000001"},
      {1.5e-6, "0.0000015"},
      {9.99e-7, "9.99e-7"},
      {1e-7, "1e-7"},
      {1e-10, "1e-10"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {9007199254740993.0, "9007199254740992"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Writer w;
    w.Double(c.in);
    EXPECT_EQ(w.text(), c.expected);
  }
}

// NaN and both infinities have no JSON form, so each is written as null; the finite value after
// them is unaffected.
TEST(JsonWriter, NonFiniteDoublesAreWrittenAsNull) {
  Writer w(Layout::Compact);
  w.BeginArray()
      .Double(std::numeric_limits<double>::quiet_NaN())
      .Double(std::numeric_limits<double>::infinity())
      .Double(-std::numeric_limits<double>::infinity())
      .Double(1)
      .EndArray();
  EXPECT_EQ(w.text(), "[null,null,null,1]");
}

}  // namespace
}  // namespace ostrevane::base::json
