#pragma once
// A folder of several commanders replayed twice over: every journal into one State, as the
// watcher replays the folder, and each commander's journals alone into a State of their
// own. Whatever the first State holds of the commander playing must equal what the second
// holds, at every moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/files.h"
#include "ed/commanders.h"
#include "ed/event.h"
#include "ed/journals.h"
#include "ed/state.h"
#include "sample_lines.h"

namespace ostrevane::ed::testing {

// Where the two replays are held side by side.
struct soloMoment {
  std::string journal;  // base name
  std::size_t line = 0;   // from 1
  bool switched = false;  // a line that changed the commander playing
  std::string who;       // the commander playing, by "FID" (name without one)
};

// The real journals of several commanders, oldest first; none when the folder is missing.
// The sanitised and Wine builds run many times slower, so they read only the journals of up
// to 500 KB: a tenth of the bytes, with 25 of the 34 switches between commanders.
inline std::vector<std::string> soloJournals() {
  const std::filesystem::path dir = OSTREVANE_REAL_JOURNALS;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return {};
  std::vector<std::string> journals = Journals(base::PathToUtf8(dir));
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
  std::erase_if(journals, [](const std::string& path) {
    std::error_code size_ec;
    return std::filesystem::file_size(base::PathFromUtf8(path), size_ec) > 500'000;
  });
#endif
  return journals;
}

// The key of a commander in these replays.
inline std::string soloKey(const commanderID& c) { return c.FID.empty() ? c.Name : c.FID; }

// The commander that a line names, or empty.
inline std::string namedBy(std::string_view line) {
  if (!namesCommander(eventName(line))) return {};
  ev e;
  if (!decodeEvent(line, e)) return {};
  return soloKey(namedCommander(e));
}

// The commander each journal belongs to, given the journals' lines oldest first: the one
// it names, and for one that names none the commander before (the first commander named,
// for journals before any).
inline std::vector<std::string> journalOwners(const std::vector<std::vector<std::string>>& journals) {
  std::vector<std::string> owners;
  std::string owner;
  for (const std::vector<std::string>& lines : journals) {
    for (const std::string& line : lines) {
      if (std::string named = namedBy(line); !named.empty()) {
        owner = named;
        break;
      }
    }
    owners.push_back(owner);
  }
  const auto firstNamed = std::find_if(owners.begin(), owners.end(),
                                       [](const std::string& o) { return !o.empty(); });
  if (firstNamed != owners.end()) std::fill(owners.begin(), firstNamed, *firstNamed);
  return owners;
}

// Replays the journals (paths, oldest first) both ways, line by line. check(moment, all,
// alone) runs after every line that switches commanders and at the end of the last
// journal, with alone the State of the commander playing. (A commander's part changes
// only while they play, so what a stay left is checked when they come back.)
template <typename Check>
void replaySolo(const std::vector<std::string>& journals, Check&& check) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& path : journals) lines.push_back(linesOf(std::filesystem::path(path)));
  const std::vector<std::string> owners = journalOwners(lines);

  std::unique_ptr<State> all = NewState();
  std::map<std::string, std::unique_ptr<State>> alone;
  std::string playing;  // as the lines name them
  for (std::size_t j = 0; j < journals.size(); ++j) {
    std::unique_ptr<State>& solo = alone[owners[j]];
    if (!solo) solo = NewState();
    soloMoment at{std::string(BaseName(journals[j])), 0, false, owners[j]};
    for (const std::string& line : lines[j]) {
      ++at.line;
      ApplyLine(*all, line);
      ApplyLine(*solo, line);
      const std::string named = namedBy(line);
      if (named.empty()) continue;
      const std::string before = std::exchange(playing, named);
      if (!before.empty() && named != before) {
        at.switched = true;
        check(at, *all, *solo);
        at.switched = false;
      }
    }
    if (j + 1 == journals.size()) check(at, *all, *solo);
  }
}

}  // namespace ostrevane::ed::testing
