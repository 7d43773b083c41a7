#pragma once
// Lines of real game output, for the activity tests: the journal samples (a few real lines
// of each event) and the real journals (whole sessions).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ed/state.h"

namespace ostrevane::ed {

// Line n (from 1) of the file; empty, with a test failure, when it is missing.
inline std::string lineOf(const std::filesystem::path& file, int n) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i) {
    if (i == n) return line;
  }
  ADD_FAILURE() << file.string() << " has no line " << n;
  return {};
}

// Every non-empty line of the file.
inline std::vector<std::string> linesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The line with each text replaced where it first stands: a line that no sample holds, made
// from a real one. A text the line lacks fails the test.
inline std::string replacedIn(std::string line,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> swaps) {
  for (const auto& [from, to] : swaps) {
    const std::size_t at = line.find(from);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no " << from << " in " << line;
      continue;
    }
    line.replace(at, from.size(), to);
  }
  return line;
}

inline std::string sampleLine(std::string_view file, int n) {
  return lineOf(std::filesystem::path(OSTREVANE_SAMPLES) / file, n);
}

inline std::vector<std::string> sampleLines(std::string_view file) {
  return linesOf(std::filesystem::path(OSTREVANE_SAMPLES) / file);
}

// The same of one of the real journals, named by its file name.
inline std::string journalFileLine(std::string_view journal, int n) {
  return lineOf(std::filesystem::path(OSTREVANE_REAL_JOURNALS) / journal, n);
}

inline std::vector<std::string> journalFileLines(std::string_view journal) {
  return linesOf(std::filesystem::path(OSTREVANE_REAL_JOURNALS) / journal);
}

// Applies lines first to last (from 1, both included; last 0 for the journal's end) of one
// of the real journals, as the watcher hands them over: lines the state does not take are
// passed over. A journal shorter than last fails the test.
inline void applyJournalLines(State& s, std::string_view journal, std::size_t first = 1,
                              std::size_t last = 0) {
  const std::vector<std::string> lines = journalFileLines(journal);
  if (lines.size() < last) ADD_FAILURE() << journal << " has only " << lines.size() << " lines";
  const std::size_t end = last == 0 ? lines.size() : std::min(last, lines.size());
  for (std::size_t i = first - 1; i < end; ++i) ApplyLine(s, lines[i]);
}

}  // namespace ostrevane::ed
