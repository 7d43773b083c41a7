#pragma once
// Windows command lines: a process receives one text, which its runtime splits
// into arguments again (CommandLineToArgvW's rules).

#include <span>
#include <string>
#include <string_view>

namespace ostrevane::base {

// One argument quoted so that it splits back unchanged: bare when it holds no
// blank, tab, newline or quote and is not empty; otherwise in quotes, with the
// backslashes before a quote or the closing quote doubled.
std::string QuoteArgumentWhenNeeded(std::string_view arg);
// The same, but in quotes even when it could stand bare.
std::string QuoteArgumentAlways(std::string_view arg);

// The program and its arguments, quoted and joined by blanks.
std::string CommandLine(std::string_view program, std::span<const std::string> args);

}  // namespace ostrevane::base
