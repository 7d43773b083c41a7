/*
 * Checks QuoteArgumentWhenNeeded and CommandLine by quoting arguments and splitting them back with
 * a local splitter, so each argument must come back unchanged. The expected texts also pin the
 * exact quoting.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

namespace ostrevane::base {
namespace {

// Splits a command line's arguments after the program the way CommandLineToArgvW
// does (the rules since 2008), so quoting is checked by its round trip.
std::vector<std::string> splitArguments(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Trailing blanks end the loop here, so they never make an empty argument.
    if (i == line.size()) break;
    std::string arg;
    bool quoted = false;
    // Inside quotes, blanks and tabs belong to the argument.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      std::size_t slashes = 0;
      while (i < line.size() && line[i] == '\\') ++slashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(slashes / 2, '\\');
        // An odd count means the last backslash escapes the quote: three backslashes and a quote
        // give one backslash and a literal quote.
        if (slashes % 2) {
          arg += '"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        // Backslashes not before a quote are kept as written.
        arg.append(slashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    // Pushed even when empty, so a quoted empty pair yields one empty argument.
    out.push_back(arg);
  }
  return out;
}

TEST(CommandLine, ArgumentsSplitBackUnchanged) {
  struct Case {
    const char* name;
    std::string arg;
    std::string quoted;
  };
  // Only blanks, tabs, quotes or emptiness call for quotes. A trailing backslash inside quotes is
  // doubled so that it does not escape the closing quote.
  const Case cases[] = {
      {"plain", "--after-update", "--after-update"},
      {"a number", "4242", "4242"},
      {"empty", "", "\"\""},
      {"a blank", "a b", "\"a b\""},
      {"a tab", "a\tb", "\"a\tb\""},
      {"a quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
      {"backslashes without quotes stay single", "C:\\Program Files\\x", "\"C:\\Program Files\\x\""},
      {"bare backslashes need no quotes", "C:\\a\\b", "C:\\a\\b"},
      {"a trailing backslash inside quotes is doubled", "C:\\My Dir\\", "\"C:\\My Dir\\\\\""},
      {"backslashes before a quote", "a\\\"b", "\"a\\\\\\\"b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuoteArgumentWhenNeeded(c.arg), c.quoted);
    EXPECT_EQ(splitArguments(QuoteArgumentWhenNeeded(c.arg)), std::vector<std::string>{c.arg});
  }
}

TEST(CommandLine, ProgramThenArguments) {
  const std::vector<std::string> args = {"--after-update", "4242", "", "two words"};
  std::string line = CommandLine("C:\\Program Files\\Ostrevane\\OstrevaneVR.exe", args);
  EXPECT_EQ(line, "\"C:\\Program Files\\Ostrevane\\OstrevaneVR.exe\" --after-update 4242 \"\" \"two words\"");
  std::vector<std::string> split = splitArguments(line);
  // The program comes first in the split, followed by the four arguments, the empty one included.
  ASSERT_EQ(split.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(split.begin() + 1, split.end()), args);
}

}  // namespace
}  // namespace ostrevane::base
