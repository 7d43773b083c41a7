// The demo evening as journals named by a local clock that ran back (or forward) between
// two sessions: replayed and followed, it gives the same State, and the same live line
// reaches it, as the same journals named in UTC.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/event.h"
#include "ed/journal_folder.h"
#include "ed/journal_lines.h"
#include "ed/sample_lines.h"
#include "ed/state.h"
#include "ed/state_dump.h"
#include "ed/watch.h"
#include "test_support/concat.h"

namespace ostrevane::ed {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

const std::filesystem::path kDemo =
    std::filesystem::path(OSTREVANE_FIXTURES) / "demo-evening" / "Journal.2026-12-14T180209.01.log";
// The evening's line (from 0) where the second session begins: after the mining, before the
// missions.
constexpr std::size_t kSecondSession = 40;
constexpr std::string_view kLiveSystem = "Live Jump System";

base::Time stampOf(std::string_view line) {
  std::optional<std::string_view> stamp = rawStringField(line, "\"timestamp\"");
  EXPECT_TRUE(stamp) << line;
  std::expected<base::Time, std::string> t = base::ParseRfc3339(stamp.value_or(""));
  EXPECT_TRUE(t) << line;
  return t.value_or(base::Time());
}

// The line with its time stamp moved by d.
std::string moved(std::string line, base::Duration d) {
  const std::string stamp = base::FormatRfc3339(stampOf(line));
  const std::size_t at = line.find(stamp);
  return line.replace(at, stamp.size(), base::FormatRfc3339(stampOf(line).Add(d)));
}

// The name the game gives a journal begun at start on a clock zone ahead of UTC.
std::string journalName(base::Time start, hours zone) {
  std::string local = base::FormatDateTime(start, zone);  // "2026-10-25 02:29:32"
  std::erase(local, ':');
  local[10] = 'T';
  return test::Concat("Journal.", local, ".01.log");
}

struct Session {
  const char* start;  // UTC time of its first line
  int zone;           // hours the local clock runs ahead of UTC
};

struct Journal {
  std::string name, content;
  base::Time end;  // of its last line
};

// The two sessions of the evening, each moved to begin at its start; the second begins
// with a header of its own, as every journal does.
std::vector<Journal> evening(const Session (&sessions)[2], bool localNames) {
  const std::vector<std::string> lines = linesOf(kDemo);
  EXPECT_GT(lines.size(), kSecondSession + 20);
  std::vector<Journal> journals;
  for (int i = 0; i < 2; ++i) {
    const std::size_t first = i == 0 ? 0 : kSecondSession;
    const std::size_t last = i == 0 ? kSecondSession : lines.size();
    const base::Time start = *base::ParseRfc3339(sessions[i].start);
    const base::Duration by = start.Sub(stampOf(lines[first]));
    Journal j{journalName(start, hours(localNames ? sessions[i].zone : 0)), "", {}};
    if (i > 0) j.content = test::Concat(moved(lines[0], start.Sub(stampOf(lines[0]))), "\r\n");
    for (std::size_t n = first; n < last; ++n) j.content.append(moved(lines[n], by)).append("\r\n");
    j.end = stampOf(lines[last - 1]).Add(by);
    journals.push_back(std::move(j));
  }
  return journals;
}

// When the journal of the second session appears.
enum class Newest { AtStart, AfterStart, EmptyAtStart };

struct Followed {
  std::string dump;
  std::string system;
};

// Replays the evening's journals, follows them for two ticks, appends a jump to the
// journal of the second session and follows that too.
Followed follow(const Session (&sessions)[2], bool localNames, Newest newest) {
  const std::vector<Journal> journals = evening(sessions, localNames);
  const Journal &older = journals[0], &live = journals[1];
  testing::JournalFolder folder;
  folder.Write(older.name, older.content);
  if (newest == Newest::AtStart) folder.Write(live.name, live.content);
  if (newest == Newest::EmptyAtStart) folder.Write(live.name, "");
  std::unique_ptr<State> s = NewState();
  Watcher w = NewWatcher(folder.path(), *s);
  w.Bootstrap();
  if (newest != Newest::AtStart) folder.Append(live.name, live.content);
  w.Poll();
  const std::string jump = testing::journalLineAt(
      live.end.Add(minutes(1)), "FSDJump",
      R"("StarSystem":"Live Jump System", "SystemAddress":7, "StarPos":[1.0, 2.0, 3.0], )"
      R"("JumpDist":9.5, "FuelUsed":0.8, "FuelLevel":21.5)");
  folder.Append(live.name, test::Concat(jump, "\r\n"));
  w.Poll();
  std::lock_guard lock(s->Mu);
  return {testing::StateDump::Of(*s), s->Sys ? s->Sys->Name : ""};
}

TEST(WatcherClock, JournalsNamedByALocalClockReplayAndFollowAsInUtc) {
  struct Case {
    const char* name;
    Session sessions[2];
  };
  const Case cases[] = {
      // Berlin: at 03:00 summer time the clocks go back to 02:00, and the second session
      // is named 02:05, before the first one's 02:29.
      {"the night the clocks go back", {{"2026-10-25T00:29:32Z", 2}, {"2026-10-25T01:05:10Z", 1}}},
      {"the night the clocks go forward", {{"2026-03-29T00:20:00Z", 1}, {"2026-03-29T01:05:10Z", 2}}},
      {"a flight west between two sessions", {{"2026-12-14T18:02:11Z", 1}, {"2026-12-14T19:00:00Z", -5}}},
      {"a clock set back an hour between two sessions",
       {{"2026-12-14T18:02:11Z", 1}, {"2026-12-14T18:40:00Z", 0}}},
  };
  const std::pair<Newest, const char*> newests[] = {
      {Newest::AtStart, "the newest journal there at start-up"},
      {Newest::AfterStart, "the newest journal begun after start-up"},
      {Newest::EmptyAtStart, "the newest journal empty at start-up"},
  };
  for (const Case& c : cases) {
    for (const auto& [newest, when] : newests) {
      SCOPED_TRACE(test::Concat(c.name, ", ", when));
      const Followed utc = follow(c.sessions, false, newest);
      const Followed local = follow(c.sessions, true, newest);
      EXPECT_EQ(utc.system, kLiveSystem) << "named in UTC, the live line is followed";
      EXPECT_EQ(local.system, kLiveSystem) << "named by the local clock, the live line is followed";
      EXPECT_TRUE(local.dump == utc.dump)
          << "first difference:\n  " << testing::firstDifference(local.dump, utc.dump, "local names", "UTC names");
    }
  }
}

}  // namespace
}  // namespace ostrevane::ed
