/*
 * Exercises the JSON reader: Parse turns text into a Document whose root Value reports its Kind
 * and converts to exact integers or doubles, and Fields binds object members onto typed targets
 * while ok() records whether any member had the wrong kind or range. Most tests are tables of
 * cases run under SCOPED_TRACE, so a failing row names itself. They cover how numbers are
 * classified, -0, key matching with case folding, trailing text, error messages with byte offsets,
 * the nesting limit, UTF-8 repair and member order. The last test parses a sample journal file
 * when one is present.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ostrevane::base::json {
namespace {

// Parses text and records a test failure with the parser's message if parsing fails. On failure it
// returns the parse of "null" instead, so the calling test keeps running rather than dereferencing
// an empty result.
Document MustParse(std::string_view text, Trailing trailing = Trailing::Reject) {
  auto doc = Parse(text, trailing);
  // The conditional calls error() only on a failed result, since a successful one has no message.
  EXPECT_TRUE(doc.has_value()) << text << ": " << (doc ? "" : doc.error());
  if (!doc) return std::move(*Parse("null"));
  return std::move(*doc);
}

// Kind follows the literal's form. A number with no fraction or exponent is Integer while it fits
// in 64 bits, signed or unsigned, so 18446744073709551615 is Integer but 99999999999999999999
// becomes Double. Any '.' or exponent gives Double, even 1.0.
TEST(Json, ParsesEachKind) {
  struct Case {
    const char* name;
    const char* text;
    Kind kind;
  };
  const Case cases[] = {
      {"null", "null", Kind::Null},           {"true", " true ", Kind::Bool},
      {"integer", "-12", Kind::Integer},      {"big unsigned", "18446744073709551615", Kind::Integer},
      {"fraction", "1.5", Kind::Double},      {"integral fraction", "1.0", Kind::Double},
      {"exponent", "1e3", Kind::Double},      {"beyond uint64", "99999999999999999999", Kind::Double},
      {"string", "\"a\"", Kind::String},      {"array", "[1, [2]]", Kind::Array},
      {"object", "{\"a\": {}}", Kind::Object},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = MustParse(c.text);
    EXPECT_EQ(doc.root().kind(), c.kind);
    // A parsed root is present even when it is JSON null; only lookups that find nothing give an
    // absent Value.
    EXPECT_FALSE(doc.root().IsAbsent());
  }
}

// AsInt64 fails above INT64_MAX, AsUint64 fails on any negative, and AsDouble accepts every
// number, rounding to the nearest double: 9223372036854775807 reads as 9223372036854775808.0.
// Non-numbers give nullopt from all three, and a Double never converts to an integer even when its
// value is whole.
TEST(Json, IntegersStayExact) {
  using I = std::optional<std::int64_t>;
  using U = std::optional<std::uint64_t>;
  struct Case {
    const char* text;
    I asInt64;
    U asUint64;
    std::optional<double> asDouble;
  };
  const Case cases[] = {
      {"0", 0, 0u, 0.0},
      {"-0", 0, 0u, 0.0},
      {"9223372036854775807", INT64_MAX, 9223372036854775807u, 9223372036854775808.0},
      {"9223372036854775808", std::nullopt, 9223372036854775808u, 9223372036854775808.0},
      {"-9223372036854775808", INT64_MIN, std::nullopt, -9223372036854775808.0},
      {"18446744073709551615", std::nullopt, UINT64_MAX, 18446744073709551616.0},
      {"-1", -1, std::nullopt, -1.0},
      {"1.0", std::nullopt, std::nullopt, 1.0},
      {"1e3", std::nullopt, std::nullopt, 1000.0},
      {"99999999999999999999", std::nullopt, std::nullopt, 1e20},
      {"-9223372036854775809", std::nullopt, std::nullopt, -9223372036854775808.0},
      {"\"5\"", std::nullopt, std::nullopt, std::nullopt},
      {"true", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc = MustParse(c.text);
    EXPECT_EQ(doc.root().AsInt64(), c.asInt64);
    EXPECT_EQ(doc.root().AsUint64(), c.asUint64);
    EXPECT_EQ(doc.root().AsDouble(), c.asDouble);
  }
}

// "-0" is the integer 0 but, as a double, -0.0, as Go reads it: a file written back
// with -0.0 in it reads as what was written.
TEST(Json, MinusZeroKeepsItsSignAsADouble) {
  // Each case is read through Read into a double that starts at 1, so a zero result shows the read
  // happened. The bracketed case checks -0 inside an array as well.
  struct Case {
    const char* text;
    bool negative;
  } cases[] = {{"-0", true}, {"0", false}, {"-0.0", true}, {"-0e5", true}, {"[-0]", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc = MustParse(c.text);
    Value v = doc.root().kind() == Kind::Array ? doc.root()[0] : doc.root();
    double d = 1;
    ASSERT_TRUE(Read(v, d));
    EXPECT_EQ(d, 0.0);
    // EXPECT_EQ cannot tell -0.0 from 0.0 because they compare equal, so signbit checks the sign
    // separately.
    EXPECT_EQ(std::signbit(d), c.negative);
  }
  // As an integer, -0 is plain 0 with no sign to keep.
  EXPECT_EQ(MustParse("-0").root().AsInt64(), 0);
}

// Read into a typed integer succeeds only when the JSON integer fits the target's range. A Double
// literal such as 1.0 is refused by every integer target. For -129 the int8 target refuses because
// its range ends at -128.
TEST(Json, IntegerTargetsCheckTheirRange) {
  struct Case {
    const char* text;
    bool int64Ok, intOk, uint16Ok, uint64Ok, int8Ok;
  };
  const Case cases[] = {
      {"65535", true, true, true, true, false},
      {"65536", true, true, false, true, false},
      {"-1", true, true, false, false, true},
      {"-128", true, true, false, false, true},
      {"-129", true, true, false, false, false},
      {"2147483648", true, false, false, true, false},
      {"18446744073709551615", false, false, false, true, false},
      {"1.0", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc = MustParse(c.text);
    // Every target starts at 7, so a refused Read can be told apart from one that wrote a value.
    std::int64_t i64 = 7;
    int i = 7;
    std::uint16_t u16 = 7;
    std::uint64_t u64 = 7;
    std::int8_t i8 = 7;
    EXPECT_EQ(Read(doc.root(), i64), c.int64Ok);
    EXPECT_EQ(Read(doc.root(), i), c.intOk);
    EXPECT_EQ(Read(doc.root(), u16), c.uint16Ok);
    EXPECT_EQ(Read(doc.root(), u64), c.uint64Ok);
    EXPECT_EQ(Read(doc.root(), i8), c.int8Ok);
    // A refused value leaves the target as it was.
    if (!c.int64Ok) {
      EXPECT_EQ(i64, 7);
    }
    if (!c.uint16Ok) {
      EXPECT_EQ(u16, 7);
    }
    if (!c.int8Ok) {
      EXPECT_EQ(i8, 7);
    }
  }
  // UINT64_MAX does not fit int64, so it must reach the unsigned target without passing through a
  // signed value.
  Document id = MustParse("18446744073709551615");
  std::uint64_t u = 0;
  ASSERT_TRUE(Read(id.root(), u));
  EXPECT_EQ(u, UINT64_MAX);
}

TEST(Json, DoublesAreReadToFullPrecision) {
  // Literals whose nearest double a multiply-by-power-of-ten reading misses.
  struct Case {
    const char* text;
    double expected;
  };
  // 9007199254740993 is 2^53 + 1, which no double can hold; the tie rounds to the even neighbour
  // 9007199254740992. 1e-400 underflows to zero and still parses.
  const Case cases[] = {
      {"0.1", 0.1},
      {"0.30000000000000004", 0.30000000000000004},
      {"2.2250738585072014e-308", 2.2250738585072014e-308},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"9007199254740993.0", 9007199254740992.0},
      {"156.79999999999998", 156.79999999999998},
      {"1.448997445238699", 1.448997445238699},
      {"8.98846567431158e307", 8.98846567431158e307},
      {"-5.761242", -5.761242},
      {"1e-400", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc = MustParse(c.text);
    std::optional<double> d = doc.root().AsDouble();
    ASSERT_TRUE(d.has_value());
    // Exact equality is intended: the parsed value must be the same double the compiler makes from
    // the literal.
    EXPECT_EQ(*d, c.expected);
  }
  // Beyond the largest double: no double field accepts it, as Go's ParseFloat refuses it.
  Document huge = MustParse("1e400");
  // Overflow to infinity is refused and the target keeps 3, unlike underflow, which gives 0.
  double target = 3;
  EXPECT_FALSE(Read(huge.root(), target));
  EXPECT_EQ(target, 3);
}

// Each default differs from any value the cases bind ("unset", -1, an empty optional, an empty
// vector), so an untouched field is visible.
struct Record {
  std::string system = "unset";
  std::int64_t address = -1;
  double fuel = -1;
  bool taxi = false;
  std::uint16_t port = 0;
  std::optional<std::int64_t> body;
  std::vector<double> pos;
};

// Binds each Record field to its key in one chained call sequence and returns the Fields, so the
// caller can read ok() after the values have been written into r.
Fields BindRecord(Value v, Record& r, Keys keys = Keys::Exact) {
  Fields f(v, keys);
  f.Bind("StarSystem", r.system)
      .Bind("SystemAddress", r.address)
      .Bind("FuelLevel", r.fuel)
      .Bind("Taxi", r.taxi)
      .Bind("Port", r.port)
      .Bind("BodyID", r.body)
      .Bind("StarPos", r.pos);
  return f;
}

// A member of the wrong kind or out of range fails the whole record and leaves its own target
// untouched, while the other members are still written. JSON null counts as absent and keeps the
// default. In an array target, a bad element becomes the element type's default (0 for "x") and
// the other elements still land. An object where the array goes leaves the vector empty.
TEST(Json, WrongKindFailsTheRecordButKeepsTheGoodFields) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    Record expected;
  };
  // A default Record serves as the expected value for rows where nothing may be written.
  const Record untouched;
  const Case cases[] = {
      {"all good",
       R"({"StarSystem":"Sol","SystemAddress":10477373803,"FuelLevel":5.5,"Taxi":true,)"
       R"("Port":8080,"BodyID":3,"StarPos":[0,1.5,-2]})",
       true,
       {"Sol", 10477373803, 5.5, true, 8080, 3, {0, 1.5, -2}}},
      {"nulls count as absent",
       R"({"StarSystem":null,"SystemAddress":null,"FuelLevel":null,"Taxi":null,"Port":null,)"
       R"("BodyID":null,"StarPos":null})",
       true,
       untouched},
      {"absent keys", R"({"Other":1})", true, untouched},
      {"string where a number goes",
       R"({"StarSystem":"Sol","SystemAddress":"10477373803","FuelLevel":2})",
       false,
       {"Sol", -1, 2, false, 0, std::nullopt, {}}},
      {"number where a string goes", R"({"StarSystem":5,"FuelLevel":2})", false,
       {"unset", -1, 2, false, 0, std::nullopt, {}}},
      {"fraction into an integer", R"({"SystemAddress":1.0,"Taxi":true})", false,
       {"unset", -1, -1, true, 0, std::nullopt, {}}},
      {"out of range", R"({"Port":70000,"BodyID":9223372036854775808,"StarSystem":"A"})", false,
       {"A", -1, -1, false, 0, std::nullopt, {}}},
      {"number where a bool goes", R"({"Taxi":1,"FuelLevel":3})", false,
       {"unset", -1, 3, false, 0, std::nullopt, {}}},
      {"bad array element keeps the others", R"({"StarPos":[1,"x",3]})", false,
       {"unset", -1, -1, false, 0, std::nullopt, {1, 0, 3}}},
      {"object where an array goes", R"({"StarPos":{}})", false, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = MustParse(c.text);
    // Each row gets a fresh Record, so no value carries over from an earlier row.
    Record r;
    Fields f = BindRecord(doc.root(), r);
    EXPECT_EQ(f.ok(), c.ok);
    EXPECT_EQ(r.system, c.expected.system);
    EXPECT_EQ(r.address, c.expected.address);
    EXPECT_EQ(r.fuel, c.expected.fuel);
    EXPECT_EQ(r.taxi, c.expected.taxi);
    EXPECT_EQ(r.port, c.expected.port);
    EXPECT_EQ(r.body, c.expected.body);
    EXPECT_EQ(r.pos, c.expected.pos);
  }
}

// Fields over null or an empty object binds nothing and succeeds. Over an array, number or string
// it fails without writing anything. A default-constructed Value, as a failed lookup returns,
// behaves like null.
TEST(Json, BinderOverNonObjects) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {{"null", true}, {"{}", true}, {"[]", false}, {"3", false}, {"\"x\"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc = MustParse(c.text);
    Record r;
    EXPECT_EQ(BindRecord(doc.root(), r).ok(), c.ok);
    EXPECT_EQ(r.system, "unset");
  }
  Record r;
  EXPECT_TRUE(BindRecord(Value(), r).ok());  // an absent nested object
}

// Has is true for any present non-null member, even a falsy one such as 0 or "". Lookups match
// keys exactly unless the Fields was built with Keys::Fold.
TEST(Json, HasTreatsNullAsAbsent) {
  Document doc = MustParse(R"({"Fuel":{"FuelMain":1},"Cargo":null,"Zero":0,"Empty":""})");
  Fields f(doc.root());
  EXPECT_TRUE(f.Has("Fuel"));
  EXPECT_FALSE(f.Has("Cargo"));
  EXPECT_FALSE(f.Has("Missing"));
  EXPECT_TRUE(f.Has("Zero"));
  EXPECT_TRUE(f.Has("Empty"));
  EXPECT_FALSE(f.Has("fuel"));
  EXPECT_TRUE(Fields(doc.root(), Keys::Fold).Has("fuel"));
}

// Each row binds the key "Name" into a string. With Keys::Exact only a byte-equal key matches.
// With Keys::Fold every case-insensitive match is applied in document order, so the last non-null
// one wins and an earlier exact match gets no priority. A null match is skipped rather than
// clearing the value, and folding compares whole keys, never prefixes, and leaves non-letters
// alone.
TEST(Json, KeyMatching) {
  struct Case {
    const char* name;
    const char* text;
    Keys keys;
    std::string expected;
  };
  const Case cases[] = {
      {"exact only", R"({"name":"a","Name":"b","NAME":"c"})", Keys::Exact, "b"},
      {"exact ignores other case", R"({"name":"a"})", Keys::Exact, "unset"},
      {"fold finds other case", R"({"nAmE":"a"})", Keys::Fold, "a"},
      {"fold: last matching member wins", R"({"Name":"a","name":"b"})", Keys::Fold, "b"},
      {"fold: last wins over an earlier exact", R"({"Name":"a","NAME":"b","x":1})", Keys::Fold,
       "b"},
      {"fold: exact last", R"({"NAME":"a","Name":"b"})", Keys::Fold, "b"},
      {"fold: null does not undo an earlier match", R"({"name":"a","Name":null})", Keys::Fold,
       "a"},
      {"duplicate exact keys: last wins", R"({"Name":"a","Name":"b"})", Keys::Exact, "b"},
      {"fold is not prefix", R"({"Names":"a","Nam":"b"})", Keys::Fold, "unset"},
      {"fold leaves non-letters alone", R"({"Name_":"a","Name\u007f":"b"})", Keys::Fold,
       "unset"},
      // U+212A KELVIN SIGN folds to k, but nothing folds "a" and "e" together.
      {"fold beyond ASCII", "{\"N\u00c1ME\":\"x\",\"NAME\":\"a\",\"N\\u0061me\":\"b\"}", Keys::Fold, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = MustParse(c.text);
    std::string target = "unset";
    Fields f(doc.root(), c.keys);
    f.Bind("Name", target);
    // Every row binds strings into a string target, so no row may fail.
    EXPECT_TRUE(f.ok());
    EXPECT_EQ(target, c.expected);
  }
}

// Folding reaches beyond ASCII: the Kelvin sign in the document matches the ASCII "k" of the
// binding key, and É in the document matches é in the key.
TEST(Json, FoldMatchesUnicodeCaseOrbits) {
  Document doc = MustParse("{\"\u212Aind\":\"kelvin\",\"\u00c9TAT\":\"e\"}");
  std::string kind = "unset", etat = "unset";
  Fields f(doc.root(), Keys::Fold);
  f.Bind("kind", kind).Bind("\u00e9tat", etat);
  EXPECT_EQ(kind, "kelvin");
  EXPECT_EQ(etat, "e");
}

TEST(Json, DuplicateWithWrongKindFailsEvenWhenALaterOneIsGood) {
  // Go applies every member in turn: the bad one is reported, the good one is kept.
  Document doc = MustParse(R"({"n":"x","N":5})");
  std::int64_t n = 0;
  Fields f(doc.root(), Keys::Fold);
  f.Bind("n", n);
  // "x" cannot go into an int64, so ok() turns false even though the later "N":5 is applied and
  // kept.
  EXPECT_FALSE(f.ok());
  EXPECT_EQ(n, 5);
}

// With Trailing::Reject only whitespace (space, tab, CR, LF) may follow the value. With
// Trailing::Accept, parsing stops after the first complete value and ignores what follows, but
// that first value must still be complete.
TEST(Json, TrailingText) {
  struct Case {
    const char* text;
    Trailing trailing;
    bool ok;
  };
  const Case cases[] = {
      {"{} ", Trailing::Reject, true},
      {"{}\r\n\t ", Trailing::Reject, true},
      {"{} {}", Trailing::Reject, false},
      {"{}x", Trailing::Reject, false},
      {"1 2", Trailing::Reject, false},
      {"{} {}", Trailing::Accept, true},
      {"{\"a\":1}garbage", Trailing::Accept, true},
      {"1 2", Trailing::Accept, true},
      {"{\"a\":1", Trailing::Accept, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto doc = Parse(c.text, c.trailing);
    EXPECT_EQ(doc.has_value(), c.ok) << (doc ? "" : doc.error());
  }
  // Accept keeps the first of several values, not the last.
  Document first = MustParse("{\"a\":1} {\"a\":2}", Trailing::Accept);
  EXPECT_EQ(first.root().Find("a").AsInt64(), 1);
  Document number = MustParse("12 13", Trailing::Accept);
  EXPECT_EQ(number.root().AsInt64(), 12);
}

// Every malformed input gives an error starting with a fixed prefix: empty text, leading zeros, a
// bare '.', single quotes, comments, NaN and a stray non-UTF-8 byte. The exact messages show the
// offset is a zero-based byte index: the ']' of "[1,]" is at index 3, and the 'x' of "{} x" is
// also at 3.
TEST(Json, BrokenJsonIsAnErrorValue) {
  const char* cases[] = {"",         "   ",       "{",         "[1,]",      "{\"a\" 1}",
                         "{'a':1}",  "tru",       "01",        "1.",        "-",
                         "\"abc",    "\"a\nb\"",  "{\"a\":1,}", "[1 2]",     "nul",
                         "{\"a\"}",  "\"\\x\"",   "NaN",       "// c\n{}",  "\xff"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    auto doc = Parse(text);
    ASSERT_FALSE(doc.has_value());
    // rfind starting at position 0 tests for a prefix.
    EXPECT_EQ(doc.error().rfind("invalid JSON at byte ", 0), 0u) << doc.error();
  }
  EXPECT_EQ(Parse("[1,]").error(), "invalid JSON at byte 3: syntax error");
  EXPECT_EQ(Parse("{} x").error(), "invalid JSON at byte 3: extra data");
}

// Broken bytes are read as U+FFFD (three bytes each), but an error names the byte of the
// text as it was given.
TEST(Json, ErrorOffsetsCountTheBytesGiven) {
  // In the first row the four 0xFF bytes sit at 2 through 5 and the 'x' at 8. If counted after
  // repair, where each bad byte becomes three, the 'x' would be at 16.
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"after four broken bytes", "[\"\xff\xff\xff\xff\" x]", "invalid JSON at byte 8: syntax error"},
      {"a broken byte outside a string", "[1, \xff]", "invalid JSON at byte 4: syntax error"},
      {"after valid multi-byte text and a broken byte", "[\"\xC3\xA9\xfe\", \"\xE2\x82\xAC\" x]",
       "invalid JSON at byte 14: syntax error"},
      {"extra data after a broken byte", "\"\xff\" 1", "invalid JSON at byte 4: extra data"},
      {"a lone surrogate escape after a broken byte", "[\"\xff\", \"\\ud800\" x]",
       "invalid JSON at byte 15: syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = Parse(c.text);
    ASSERT_FALSE(doc.has_value());
    EXPECT_EQ(doc.error(), c.error);
  }
}

// kMaxDepth nested arrays parse, and the innermost is an empty array; one level more fails. A
// million unclosed brackets must also come back as an error.
TEST(Json, NestingDepthIsLimited) {
  auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  auto ok = Parse(nested(kMaxDepth));
  ASSERT_TRUE(ok.has_value()) << ok.error();
  Value v = ok->root();
  // Descends kMaxDepth - 1 times from the root to reach the innermost array.
  for (std::size_t i = 1; i < kMaxDepth; ++i) v = v[0];
  EXPECT_EQ(v.kind(), Kind::Array);
  EXPECT_EQ(v.size(), 0u);
  EXPECT_FALSE(Parse(nested(kMaxDepth + 1)).has_value());
  EXPECT_FALSE(Parse(std::string(1'000'000, '[')).has_value());
}

// Escapes decode, and a surrogate pair becomes one four-byte character. Invalid UTF-8 and unpaired
// surrogate escapes become U+FFFD. A truncated sequence or an overlong form gives one replacement
// per byte, and valid multibyte text passes through unchanged. A high surrogate followed by
// another high one replaces only the first, so the second can still pair. An escaped backslash
// leaves the "u" after it as plain text.
TEST(Json, StringsDecodeEscapesAndRepairBrokenUtf8) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"escapes", R"("a\"b\\c\/d\n\t\u00e9\ud83d\ude80")", "a\"b\\c/d\n\t\u00e9\U0001F680"},
      {"stray byte", "\"a\x80" "b\"", "a\uFFFD" "b"},
      {"truncated sequence", "\"\xE2\x9C\"", "\uFFFD\uFFFD"},
      {"overlong", "\"\xC0\xAF\"", "\uFFFD\uFFFD"},
      {"latin-1 byte", "\"Caf\xE9\"", "Caf\uFFFD"},
      {"valid multibyte untouched", "\"\xC3\xA9\xE2\x9C\x93\"", "\xC3\xA9\xE2\x9C\x93"},
      {"embedded nul escape", R"("a\u0000b")", std::string("a\0b", 3)},
      {"lone high surrogate escape", R"("a\ud83db")", "a\uFFFD" "b"},
      {"lone low surrogate escape", R"("\ude80")", "\uFFFD"},
      {"high then high", R"("\ud83d\ud83d\ude80")", "\uFFFD\U0001F680"},
      {"reversed pair", R"("\ude80\ud83d")", "\uFFFD\uFFFD"},
      {"escaped backslash before u", R"("\\ud83d\ud800")", "\\ud83d\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = MustParse(c.text);
    EXPECT_EQ(doc.root().AsString(), c.expected);
  }
  // Keys are repaired the same way, so Find must be given the repaired text.
  Document key = MustParse("{\"k\xFF\":1, \"\\udc00\":2}");
  EXPECT_EQ(key.root().Find("k\uFFFD").AsInt64(), 1);
  EXPECT_EQ(key.root().Find("\uFFFD").AsInt64(), 2);
}

// members() and elements() yield entries in document order, not sorted, and size() counts them. An
// index past the end, a missing key, indexing an object and Find on an array all give an absent
// Value, which differs from a present null.
TEST(Json, MembersAndElementsInDocumentOrder) {
  Document doc = MustParse(R"({"z":1,"a":[true,null,"s",{"k":2}],"m":{}})");
  std::vector<std::string> keys;
  for (Member m : doc.root().members()) keys.emplace_back(m.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(doc.root().size(), 3u);

  Value a = doc.root().Find("a");
  ASSERT_EQ(a.size(), 4u);
  std::vector<Kind> kinds;
  for (Value e : a.elements()) kinds.push_back(e.kind());
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Bool, Kind::Null, Kind::String, Kind::Object}));
  EXPECT_EQ(a[3].Find("k").AsInt64(), 2);
  EXPECT_TRUE(a[4].IsAbsent());
  EXPECT_FALSE(a[1].IsAbsent());
  EXPECT_TRUE(a[1].IsNull());
  EXPECT_TRUE(doc.root().Find("missing").IsAbsent());
  EXPECT_TRUE(doc.root()[0].IsAbsent());  // an object is no array
  EXPECT_EQ(doc.root().Find("m").size(), 0u);
  EXPECT_TRUE(a.Find("k").IsAbsent());  // an array has no members
  // members() of an array and elements() of a number must yield nothing; any iteration would make
  // count nonzero.
  int count = 0;
  for (Member m : a.members()) count += static_cast<int>(m.key.size()) + 1;
  for (Value e : doc.root().Find("z").elements()) count += static_cast<int>(e.size()) + 1;
  EXPECT_EQ(count, 0);
}

// Each runs its callback once per array element, and a false return fails the outer record. Object
// runs its callback with a Fields over the nested object, and failures inside it also fail the
// outer record. A failing element does not stop later elements, and null in place of either nested
// value counts as absent.
TEST(Json, NestedObjectsAndArraysThroughCallbacks) {
  struct Faction {
    std::string name;
    double influence = 0;
  };
  struct Jump {
    std::string system;
    std::vector<Faction> factions;
    std::int64_t fuelMain = -1;
  };
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    std::size_t factions;
    std::int64_t fuelMain;
  };
  const Case cases[] = {
      {"good",
       R"({"StarSystem":"A","Factions":[{"Name":"X","Influence":0.5},{"Name":"Y"}],)"
       R"("Fuel":{"FuelMain":32}})",
       true, 2, 32},
      {"bad element fails, keeps the rest",
       R"({"Factions":[{"Name":"X","Influence":"high"},{"Name":"Y"}],"Fuel":{"FuelMain":3}})",
       false, 2, 3},
      {"nested wrong kind fails the outer record", R"({"Fuel":{"FuelMain":"a"}})", false, 0, -1},
      {"nested object of the wrong kind", R"({"Fuel":[1]})", false, 0, -1},
      {"null nested and null array", R"({"Fuel":null,"Factions":null})", true, 0, -1},
      {"array of the wrong kind", R"({"Factions":"none"})", false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = MustParse(c.text);
    Jump j;
    Fields f(doc.root());
    f.Bind("StarSystem", j.system)
        .Each("Factions",
              [&](Value v) {
                // The element is added before binding, so one whose bind fails still takes a slot,
                // which the "bad element" row counts.
                Faction& fa = j.factions.emplace_back();
                return Fields(v).Bind("Name", fa.name).Bind("Influence", fa.influence).ok();
              })
        .Object("Fuel", [&](Fields& fuel) { fuel.Bind("FuelMain", j.fuelMain); });
    EXPECT_EQ(f.ok(), c.ok);
    EXPECT_EQ(j.factions.size(), c.factions);
    EXPECT_EQ(j.fuelMain, c.fuelMain);
  }
}

TEST(Json, ReadsEveryJournalSampleLine) {
  // Every event of the sample journal parses and binds its header fields.
  for (const char* file : {OSTREVANE_SAMPLES "/FSDJump.jsonl"}) {
    std::FILE* in = std::fopen(file, "rb");
    // GTEST_SKIP returns from the test, so the loop never runs without the file.
    if (!in) GTEST_SKIP() << "no journal samples at " << file;
    std::string line;
    int lines = 0;
    // Lines are split on '\n' only. A final line with no newline after it is never parsed. A '\r'
    // before the newline stays in the line, where Parse takes it as trailing whitespace.
    for (int ch; (ch = std::fgetc(in)) != EOF;) {
      if (ch != '\n') {
        line.push_back(static_cast<char>(ch));
        continue;
      }
      SCOPED_TRACE(line);
      auto doc = Parse(line);
      ASSERT_TRUE(doc.has_value()) << doc.error();
      std::string event, system;
      Fields f(doc->root());
      f.Bind("event", event).Bind("StarSystem", system);
      EXPECT_TRUE(f.ok());
      EXPECT_EQ(event, "FSDJump");
      EXPECT_FALSE(system.empty());
      ++lines;
      line.clear();
    }
    std::fclose(in);
    EXPECT_GT(lines, 0);
  }
}

}  // namespace
}  // namespace ostrevane::base::json
