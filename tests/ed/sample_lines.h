#pragma once
// Lines of real game output from the journal samples, for the activity tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevane::ed {

// Line n (from 1) of the samples' file; empty, with a test failure, when it is missing.
inline std::string sampleLine(std::string_view file, int n) {
  std::ifstream in(std::filesystem::path(OSTREVANE_SAMPLES) / file, std::ios::binary);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i) {
    if (i == n) return line;
  }
  ADD_FAILURE() << file << " has no line " << n;
  return {};
}

// Every non-empty line of the samples' file.
inline std::vector<std::string> sampleLines(std::string_view file) {
  std::ifstream in(std::filesystem::path(OSTREVANE_SAMPLES) / file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace ostrevane::ed
