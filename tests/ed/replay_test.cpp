// The start-up replay of real journals gives the same State as applying their lines one
// at a time, every field compared.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "ed/gamefiles.h"
#include "ed/journals.h"
#include "ed/journal_folder.h"
#include "ed/state.h"
#include "ed/state_dump.h"
#include "ed/watch.h"

namespace ostrevane::ed {
namespace {

const std::filesystem::path kRealJournals = OSTREVANE_REAL_JOURNALS;

// Sanitised and Wine builds run many times slower, so they replay every fourth journal
// (and the newest); the native build replays the whole folder.
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
constexpr std::size_t kEvery = 4;
#else
constexpr std::size_t kEvery = 1;
#endif

// The reference: every line of every journal handed to ApplyLine on its own, the newest
// journal up to its last line feed, as the watcher leaves an unfinished line.
std::unique_ptr<State> lineByLine(const std::vector<std::string>& journals) {
  std::unique_ptr<State> s = NewState();
  std::string content;
  for (std::size_t i = 0; i < journals.size(); ++i) {
    if (!ReadWhole(journals[i], content)) {
      ADD_FAILURE() << "cannot read " << journals[i];
      continue;
    }
    std::string_view text = content;
    std::size_t lf = text.rfind('\n');
    if (i + 1 == journals.size() && lf != std::string_view::npos) text = text.substr(0, lf + 1);
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (line.find_first_not_of(" \t\r\n\v\f") != std::string_view::npos) ApplyLine(*s, line);
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
  return s;
}

TEST(Replay, RealJournalsGiveTheSameStateAsLineByLine) {
  std::error_code ec;
  if (!std::filesystem::is_directory(kRealJournals, ec)) {
    GTEST_SKIP() << "no real journals in " << kRealJournals.string();
  }
  std::vector<std::string> all = Journals(base::PathToUtf8(kRealJournals));
  ASSERT_FALSE(all.empty());

  testing::JournalFolder folder;
  std::string dir = base::PathToUtf8(kRealJournals);
  std::vector<std::string> journals = all;
  if (kEvery > 1) {
    journals.clear();
    std::string content;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (i % kEvery != 0 && i + 1 != all.size()) continue;
      ASSERT_TRUE(ReadWhole(all[i], content)) << all[i];
      journals.push_back(folder.Write(BaseName(all[i]), content));
    }
    dir = folder.path();
  }

  std::unique_ptr<State> replayed = NewState();
  Watcher w = NewWatcher(dir, *replayed);
  w.Bootstrap();
  std::unique_ptr<State> reference = lineByLine(journals);

  std::string got = testing::StateDump::Of(*replayed);
  std::string want = testing::StateDump::Of(*reference);
  EXPECT_GT(reference->Version, 1000u) << "the folder replays into a real history";
  EXPECT_TRUE(reference->lockerKnown);
  EXPECT_EQ(got, want) << "first difference:\n  " << testing::firstDifference(got, want, "replay", "line by line");
}

}  // namespace
}  // namespace ostrevane::ed
