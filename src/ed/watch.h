#pragma once
// The journal watcher: replays every journal of the folder into the State once, then
// follows the newest journal and the six companion snapshots, and tells whether the
// game is live.
//
// One task at a time uses a Watcher (it has no lock of its own); it takes State's Mu
// itself, once around the whole replay, once per batch of appended lines and once
// per snapshot taken, so the caller must not hold it. Files are read outside the lock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/forward.h"
#include "ed/journals.h"

namespace ostrevane::ed {

class GameFile;

// How far the start-up replay is: journals done (read, or skipped when unreadable) of
// the journals listed.
using ReplayProgress = std::function<void(std::size_t done, std::size_t total)>;

// What the start-up replay read: the journals listed, those of them read, and their bytes.
struct ReplayRead {
  std::size_t listed = 0;
  std::size_t read = 0;
  std::uint64_t bytes = 0;
  bool operator==(const ReplayRead&) const = default;
};

// The snapshots beside the journals, in the order each pass reads them.
inline constexpr std::string_view kSnapshots[] = {"Status.json",     "NavRoute.json",
                                                  "Market.json",     "Cargo.json",
                                                  "ShipLocker.json", "Backpack.json"};

struct Watcher {
  std::string Dir;                      // the journal folder
  State* S = nullptr;                   // the state fed
  std::string cur;                      // full path of the journal followed; empty until known
  base::Time curStart;                  // cur's start in journal order
  // cur, kept open from one tick to the next (opened again after a failed read): a
  // size asked of the open file is current while the game writes, and opening it four
  // times a second costs more than the rest of a tick.
  std::shared_ptr<GameFile> curFile;
  int64_t off = 0;                      // offset in cur of the first byte not yet read
  std::string partial;                  // the unfinished last line held back from the last read
  std::map<std::string, base::Time, std::less<>> mods;  // snapshot name -> time last taken
  base::Time lastAct;                   // modification time of cur at the last read with news
  std::function<base::Time()> Now = base::Now;  // the wall clock (tests set their own)

  // The start-up replay of every journal, oldest first (in journal order), then a first
  // snapshot pass. progress, when given, hears of 0 journals done before the first is read
  // and of each one done after it, while State's lock is held (it must not take it).
  ReplayRead Bootstrap(const ReplayProgress& progress = {});
  // One tick: the lines appended to the newest journal in journal order and the changed
  // snapshots; true when a line changed Version or a snapshot was taken.
  bool Poll();
  // Whether the game is live: it runs, and "Status.json" changed within 2 minutes or
  // the journal within 15.
  bool Live();
  // Whether the files alone show the game at work, by the same windows: "Status.json"
  // changed within 2 minutes, or the journal newest by name within 15. It asks nothing
  // of State, so the start-up replay's progress may ask it while the replay holds Mu.
  bool FilesShowGame();

  // The snapshot pass; initial for the one at start-up.
  bool pollFiles(bool initial);

  // The journals of Dir, oldest first. A new journal changes the folder's modification
  // time, so the folder is listed again only when that time moved (or is too recent to
  // tell): listing years of journals four times a second would cost more than the rest
  // of a tick together. Each journal's first line is read once, at its first listing.
  const std::vector<JournalFile>& journalList();
  std::vector<JournalFile> listed;       // the last listing
  JournalStarts starts;                  // first-line time stamps of the journals listed
  std::optional<base::Time> listedMod;   // Dir's modification time at that listing
  base::Time listedAt;                   // when it was made
  // FilesShowGame's newest journal by name, found again only when Dir's modification time
  // moved, as for the listing above: it is asked at every repaint of the start-up replay.
  std::string shownNewest;
  std::optional<base::Time> shownMod;
  base::Time shownAt;

};

// A Watcher for the folder and the state.
Watcher NewWatcher(std::string dir, State& s);

// After trimming white space the text is at least two bytes, starts with "{" and
// ends with "}".
bool jsonOK(std::string_view text);

}  // namespace ostrevane::ed
