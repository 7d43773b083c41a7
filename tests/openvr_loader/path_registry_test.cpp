/*
 * Checks firstRuntimeEntry, which parses the registry text as JSON and returns the first string of
 * the "runtime" array in the top-level object, or nothing. The parser is strict: a syntax error
 * anywhere in the text gives nothing, even after the member was read. Escapes, surrogate pairs and
 * a leading byte-order mark are accepted.
 */
#include "openvr_loader/path_registry.h"

#include <gtest/gtest.h>

namespace ostrevane::openvr_loader {
namespace {

TEST(PathRegistry, FirstRuntimeEntry) {
  struct Case {
    const char* name;
    std::string json;
    std::optional<std::string> expected;
  };
  // The empty result shared by every row that expects no entry.
  const std::optional<std::string> none;
  // Only a member of the top-level object counts, and a repeated member is decided by its last
  // occurrence even when that is no array. The first entry must be a non-empty string without NUL;
  // a later string never stands in for it. Lone surrogates are replaced rather than refused, and a
  // document nested 100000 arrays deep yields nothing.
  const Case cases[] = {
      {"as SteamVR writes it",
       R"({"config":["C:\\Program Files (x86)\\Steam\\config"],"external_drivers":null,"jsonid":"vrpathreg",)"
       R"("log":["C:\\Program Files (x86)\\Steam\\logs"],)"
       R"("runtime":["C:\\Program Files (x86)\\Steam\\steamapps\\common\\SteamVR"],"version":1})",
       R"(C:\Program Files (x86)\Steam\steamapps\common\SteamVR)"},
      {"first of several", R"({"runtime": ["/opt/a", "/opt/b"]})", "/opt/a"},
      {"escapes", R"({"runtime":["\u00e9\/\"\t\\\b\f\n\r"]})", "\xC3\xA9/\"\t\\\b\f\n\r"},
      {"surrogate pair", R"({"runtime":["\ud83d\ude80"]})", "\xF0\x9F\x9A\x80"},
      {"lone surrogates", R"({"runtime":["a\ud83db\ude80"]})", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
      {"byte-order mark", "\xEF\xBB\xBF{\"runtime\":[\"/r\"]}", "/r"},
      {"every kind of value around it",
       R"( { "version" : -1.5e+3, "a": [true, false, null, {"b": [0, 0.25, 1E9]}], "runtime" : [ "/r" , 7 ] } )",
       "/r"},
      {"repeated member: the last counts", R"({"runtime":["/a"],"runtime":["/b"]})", "/b"},
      {"repeated member: a later non-array clears it", R"({"runtime":["/a"],"runtime":"/b"})", none},
      {"nested member does not count", R"({"x":{"runtime":["/a"]}})", none},
      {"empty array", R"({"runtime":[]})", none},
      {"not an array", R"({"runtime":"/a"})", none},
      {"first entry not a string", R"({"runtime":[1,"/a"]})", none},
      {"first entry empty", R"({"runtime":["","/a"]})", none},
      {"NUL inside", R"({"runtime":["/a\u0000b"]})", none},
      {"no member", R"({"config":["/a"]})", none},
      {"top-level array", R"([{"runtime":["/a"]}])", none},
      {"empty text", "", none},
      {"trailing comma", R"({"runtime":["/a"],})", none},
      {"missing brace", R"({"runtime":["/a"])", none},
      {"trailing text", R"({"runtime":["/a"]} x)", none},
      {"two documents", R"({"runtime":["/a"]}{})", none},
      {"raw control character", "{\"runtime\":[\"/a\tb\"]}", none},
      {"unknown escape", R"({"runtime":["\x41"]})", none},
      {"truncated unicode escape", R"({"runtime":["\u12"]})", none},
      {"unterminated string", R"({"runtime":["/a)", none},
      {"leading zero", R"({"v":01,"runtime":["/a"]})", none},
      {"bare minus", R"({"v":-,"runtime":["/a"]})", none},
      {"misspelt literal", R"({"v":nul,"runtime":["/a"]})", none},
      {"single quotes", R"({'runtime':['/a']})", none},
      {"deep nesting", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Presence and content are compared together, so a wrong entry and a missing one both fail.
    EXPECT_EQ(firstRuntimeEntry(c.json), c.expected);
  }
}

}  // namespace
}  // namespace ostrevane::openvr_loader
