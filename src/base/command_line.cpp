/*
 * Builds Windows command lines whose arguments split back unchanged by CommandLineToArgvW's rules.
 */
#include "base/command_line.h"

namespace ostrevane::base {

std::string QuoteArgumentWhenNeeded(std::string_view arg) {
  // An empty argument must be quoted, or it would vanish as "".
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
  return QuoteArgumentAlways(arg);
}

std::string QuoteArgumentAlways(std::string_view arg) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string CommandLine(std::string_view program, std::span<const std::string> args) {
  std::string line = QuoteArgumentWhenNeeded(program);
  for (const std::string& arg : args) {
    line += ' ';
    line += QuoteArgumentWhenNeeded(arg);
  }
  return line;
}

}  // namespace ostrevane::base
