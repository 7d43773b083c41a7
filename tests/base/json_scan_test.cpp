/*
 * Checks that the streaming Scanner reads JSON as Parse does by describing every value both ways
 * through readBoth and comparing the texts. It also checks that Skip accepts a text exactly when
 * Parse does. Cases cover number edges, bad UTF-8 and escapes, containers, broken texts and
 * nesting at kMaxDepth. The Read and Members binder rules and lines from journal files are tested
 * as well.
 */
#include "base/json_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_readings.h"

namespace ostrevane::base::json {
namespace {

// The scanner reads what Parse reads, and skipping agrees with Parse.
void expectSameReading(std::string_view text) {
  // readBoth turns a refusal into "error", so a broken text passes only when both readers refuse
  // it. The text is cut to 300 bytes to keep failure output short for long lines.
  testing::Readings r = testing::readBoth(text);
  ASSERT_EQ(r.scanned, r.parsed) << "text: " << text.substr(0, 300);
  EXPECT_TRUE(r.skipAgrees) << "text: " << text.substr(0, 300);
}

TEST(JsonScan, ReadsWhatParseReads) {
  // Numbers probe the int64 and uint64 edges, double overflow and underflow, and huge exponents.
  // Strings carry bad UTF-8, lone or misordered surrogate escapes, and runs around sixteen bytes.
  const std::string cases[] = {
      // kinds and numbers
      "null", " true ", "false", "0", "-0", "-12", "9223372036854775807", "9223372036854775808",
      "-9223372036854775808", "-9223372036854775809", "18446744073709551615",
      "18446744073709551616", "99999999999999999999", "1.5", "1.0", "1e3", "1E+3", "-2.5e-3",
      "0.1", "68.945007", "1e400", "-1e400", "1e-400", "-1e-400", "0.000001e-330", "123e-330",
      "0.0000000000000000000000000000001e310", "4.9e-324", "1.7976931348623157e308",
      "1.7976931348623159e308", "1e2147483647", "1e2147483648", "1.5e-2147483647",
      "1.5e-2147483648", "1e99999999999", "123456789012345678901234567890e2147483640",
      // strings
      R"("a\"b\\c\/d\n\t\b\f\r\u00e9\ud83d\ude80")", "\"a\x80" "b\"", "\"\xE2\x9C\"",
      "\"\xC0\xAF\"", "\"Caf\xE9\"", "\"\xC3\xA9\xE2\x9C\x93\"", R"("a\u0000b")",
      R"("a\ud83db")", R"("\ude80")", R"("\ud83d\ud83d\ude80")", R"("\ude80\ud83d")",
      R"("\\ud83d\ud800")", R"("\ud800\u")", "\"\x7F\"", "\"a long string past sixteen bytes\"",
      "\"sixteen bytes!!!\"", "\"\xE2\x9C\x93 check and then more than sixteen \\n bytes \xFF\"",
      // containers
      "[]", "{}", "[ ]", "{ }", "[1, [2, []], {}]", R"({"a": {"b": [true, null]}, "a": 2})",
      "{\"k\xFF\":1, \"\\udc00\":2, \"e\\u0301\":3}", " { \"a\" : 1 , \"b\" : [ 1 , 2 ] } \r\n",
      // broken
      "", "   ", "{", "[1,]", "{\"a\" 1}", "{'a':1}", "tru", "01", "1.", "-", "-a", "1e", "1e+",
      ".5", "+1", "\"abc", "\"a\nb\"", "\"a\tb\"", "{\"a\":1,}", "[1 2]", "nul", "nulls", "{\"a\"}",
      "\"\\x\"", "\"\\u12\"", "\"\\u12g4\"", "NaN", "// c\n{}", "\xff", "{} {}", "{}x", "1 2",
      "[1}", "{\"a\":1]", "{,}", "[,1]", "{\"a\":}", "[\"a\":1]", "{\"a\":1 \"b\":2}", "[01]",
      "[-]", "[1.e5]", "{\"a\":[1,{\"b\":2]}", "\"\\", "\"\\u", "[", "]", "}",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    expectSameReading(text);
  }
}

// "-0" is the integer 0 but, as a double, -0.0 to both readers.
TEST(JsonScan, MinusZeroReadsAsParseReadsIt) {
  // EXPECT_EQ with 0.0 also passes for -0.0, so the sign is checked apart and must match both
  // Parse and the leading minus.
  for (const char* text : {"-0", "0", "-0.0", "-0e5", "-0.0e-7", "0.0"}) {
    SCOPED_TRACE(text);
    Document doc = Parse(text).value();
    double parsed = 1;
    ASSERT_TRUE(Read(doc.root(), parsed));
    Scanner s(text);
    double scanned = 1;
    ASSERT_TRUE(Read(s, scanned));
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(scanned, 0.0);
    EXPECT_EQ(std::signbit(scanned), std::signbit(parsed));
    EXPECT_EQ(std::signbit(scanned), text[0] == '-');
  }
  Scanner s("-0");
  std::int64_t integer = 7;
  ASSERT_TRUE(Read(s, integer));
  // As an integer, "-0" is plain 0.
  EXPECT_EQ(integer, 0);
}

TEST(JsonScan, NestingDepthIsLimitedAsParseLimitsIt) {
  // Depths just below, at and just above kMaxDepth, for arrays and for objects, so both readers
  // must put the limit at the same depth.
  for (std::size_t depth : {kMaxDepth - 1, kMaxDepth, kMaxDepth + 1}) {
    SCOPED_TRACE(depth);
    expectSameReading(std::string(depth, '[') + std::string(depth, ']'));
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(depth, '}');
    expectSameReading(objects);
  }
  // An unclosed text far past the limit must get the same reading from both readers.
  expectSameReading(std::string(100'000, '['));
}

// The binder's rules: a wrong kind leaves the target alone and gives false; null and
// absent give true; the scanner goes on after a wrong kind.
TEST(JsonScan, ReadKeepsTheBindersRules) {
  struct Row {
    const char* name;
    const char* text;
    bool ok;
    std::string stored;
  };
  // The scanner must be Done even when Read fails, which shows it went on past a wrong kind.
  auto run = [](const char* text, auto target, auto show) {
    Scanner s(text);
    bool ok = Read(s, target);
    EXPECT_TRUE(s.Done());
    return std::pair(ok, show(target));
  };
  auto showInt = [](auto v) { return std::to_string(v); };
  auto showOpt = [](const std::optional<std::int64_t>& v) {
    return v ? std::to_string(*v) : std::string("absent");
  };
  auto showStr = [](const std::string& v) { return v; };
  auto showDouble = [](double v) { return testing::number(v); };
  auto showVec = [](const std::vector<std::int64_t>& v) {
    std::string out;
    for (std::int64_t x : v) out += std::to_string(x) + ";";
    return out;
  };
  // Each row starts the target at 5, so a stored 5 on a false row means the target was left alone.
  const Row rows[] = {
      {"int", "7", true, "7"},
      {"int from null", "null", true, "5"},
      {"int from double", "7.0", false, "5"},
      {"int from string", "\"7\"", false, "5"},
      {"int beyond int64", "9223372036854775808", false, "5"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto [ok, stored] = run(r.text, std::int64_t{5}, showInt);
    EXPECT_EQ(ok, r.ok);
    EXPECT_EQ(stored, r.stored);
  }
  // uint64 takes its maximum but refuses -1, and 300 does not fit int8.
  EXPECT_EQ(run("18446744073709551615", std::uint64_t{5}, showInt),
            std::pair(true, std::string("18446744073709551615")));
  EXPECT_EQ(run("-1", std::uint64_t{5}, showInt), std::pair(false, std::string("5")));
  EXPECT_EQ(run("300", std::int8_t{5}, showInt), std::pair(false, std::string("5")));
  EXPECT_EQ(run("null", std::optional<std::int64_t>{}, showOpt), std::pair(true, std::string("absent")));
  EXPECT_EQ(run("3", std::optional<std::int64_t>{}, showOpt), std::pair(true, std::string("3")));
  EXPECT_EQ(run("true", std::optional<std::int64_t>{}, showOpt), std::pair(false, std::string("absent")));
  EXPECT_EQ(run("5", std::string("x"), showStr), std::pair(false, std::string("x")));
  EXPECT_EQ(run("null", std::string("x"), showStr), std::pair(true, std::string("x")));
  EXPECT_EQ(run("3", 0.5, showDouble), std::pair(true, std::string("3")));
  EXPECT_EQ(run("1e400", 0.5, showDouble), std::pair(false, std::string("0.5")));
  // A wrong element becomes 0 while 1 and 3 are still read, replacing the earlier 9, yet the
  // result is false. An object where an array is wanted leaves the vector as it was.
  EXPECT_EQ(run("[1, \"a\", 3]", std::vector<std::int64_t>{9}, showVec),
            std::pair(false, std::string("1;0;3;")));
  EXPECT_EQ(run("{\"a\":1}", std::vector<std::int64_t>{9}, showVec), std::pair(false, std::string("9;")));

  // Members goes on after a wrong kind, binding the later members.
  Scanner s(R"({"a":"x","b":2,"c":[1,{"d":[]}],"b":3})");
  std::int64_t a = 0, b = 0;
  // "a" fails because a string meets an integer, "c" is skipped whole, and the later "b"
  // overwrites the first. So b ends at 3, and Members reports false after reading to the end.
  bool ok = Members(s, [&](std::string_view key) {
    if (key == "a") return Read(s, a);
    if (key == "b") return Read(s, b);
    return s.Skip();
  });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 3);
}

// Real game lines: the journal samples, and the real journals when they are present
// (every second file, and every eighth in the slower sanitised and Wine builds).
TEST(JsonScan, ReadsEveryRealLineAsParseDoes) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const char* folder : {OSTREVANE_SAMPLES, OSTREVANE_REAL_JOURNALS}) {
    // A missing folder counts as absent instead of throwing.
    if (!std::filesystem::is_directory(folder, ec)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  }
  if (files.empty()) GTEST_SKIP() << "no journal samples or real journals";
  // Directory order is unspecified, so sorting fixes which files the sampling picks.
  std::sort(files.begin(), files.end());
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
  constexpr std::size_t kEvery = 8;
#else
  constexpr std::size_t kEvery = 2;
#endif
  int lines = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string ext = files[i].extension().string();
    // Every .jsonl file is read, but a .log file only when its index among all sorted files is a
    // multiple of kEvery.
    if ((ext != ".log" && ext != ".jsonl") || (ext == ".log" && i % kEvery != 0)) continue;
    std::ifstream in(files[i], std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      SCOPED_TRACE(files[i].filename().string());
      expectSameReading(line);
      ++lines;
      // A failing ASSERT inside expectSameReading only returns from that helper, so the loop stops
      // here at the first mismatch.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // Guards against a run that found files but compared almost no lines.
  EXPECT_GT(lines, 100);
}

}  // namespace
}  // namespace ostrevane::base::json
