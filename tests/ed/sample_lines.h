#pragma once
// Lines of the real game output kept beside the repository, for tests.

#include <filesystem>
#include <fstream>
#include <string>

namespace ostrevane::ed {

// Line n (from 1) of a sample file of the real journal lines; empty when absent.
inline std::string sampleLine(const std::string& file, int n) {
  std::ifstream in(std::filesystem::path(OSTREVANE_SAMPLES) / file, std::ios::binary);
  std::string line;
  for (int i = 0; i < n && std::getline(in, line); ++i) {
  }
  return in ? line : std::string();
}

}  // namespace ostrevane::ed
