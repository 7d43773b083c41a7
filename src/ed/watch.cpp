#include "ed/watch.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "ed/gamefiles.h"
#include "ed/journals.h"
#include "ed/locker.h"
#include "ed/padding.h"
#include "ed/route.h"
#include "ed/state.h"
#include "ed/status.h"
#include "ed/trade.h"

namespace ostrevane::ed {

namespace {

using std::chrono::seconds;

// A status snapshot older than this at start-up describes an earlier session.
constexpr base::Duration kStaleStatus = seconds(600);
constexpr base::Duration kLiveStatus = seconds(120);
constexpr base::Duration kLiveJournal = seconds(900);
// A folder's modification time can be as coarse as 2 s (FAT): one listed sooner than
// this after that time may change again without the time moving.
constexpr base::Duration kFolderClockSlack = seconds(3);

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

std::string_view trimmed(std::string_view s) {
  std::size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(kWhiteSpace);
  return s.substr(first, last - first + 1);
}

// Whether the newest journal of the list was written after the one followed.
bool newerThanFollowed(const std::vector<JournalFile>& journals, const Watcher& w) {
  if (w.cur.empty()) return true;
  // Listed, the followed journal stands before the newest; gone, it is placed by what
  // was known of it.
  for (const JournalFile& j : journals) {
    if (j.path == w.cur) return true;
  }
  return JournalAfter(journals.back(), {w.cur, JournalSortKey(BaseName(w.cur)), w.curStart});
}

// Whether "Status.json" in dir changed within the window that shows the game live.
bool statusRecent(const std::string& dir, base::Time now) {
  std::optional<base::Time> status = ModTime(JoinPath(dir, "Status.json"));
  return status && now.Sub(*status) < kLiveStatus;
}

// The journal of dir that comes last by name; empty when there is none. Without the first
// lines that the replay reads this is the newest one can tell.
std::string newestByName(const std::string& dir) {
  std::string newest, newestKey;
  for (std::string& name : ListFolder(dir)) {
    if (!IsJournalName(name)) continue;
    std::string key = JournalSortKey(name);
    if (newest.empty() || key > newestKey || (key == newestKey && name > newest)) {
      newest = std::move(name);
      newestKey = std::move(key);
    }
  }
  return newest.empty() ? newest : JoinPath(dir, newest);
}

// Whether a folder listed at listedAt, when its modification time was listedMod, still
// holds the same names now that its time is mod.
bool sameListing(std::optional<base::Time> mod, std::optional<base::Time> listedMod, base::Time listedAt) {
  return mod && listedMod && *mod == *listedMod && listedAt.Sub(*mod) > kFolderClockSlack;
}

// Applies text to the state under its lock; true when Version changed.
bool applyLocked(State& s, std::string_view text) {
  std::lock_guard lock(s.Mu);
  uint64_t before = s.Version;
  applyAll(s, text);
  return s.Version != before;
}

// Reads w.cur from w.off to its end and applies the complete lines. A finished journal
// (one left behind for a newer one) has its held last line applied too.
bool readCurrent(Watcher& w, bool finished) {
  // The size comes from the open file: the game keeps its journal open, and what a
  // folder listing says about such a file can lag until the game closes it.
  if (!w.curFile) {
    std::optional<GameFile> opened = GameFile::Open(w.cur);
    if (!opened) return false;
    w.curFile = std::make_shared<GameFile>(std::move(*opened));
  }
  const GameFile& file = *w.curFile;
  std::optional<FileStat> stat = file.Stat();
  if (!stat) {
    w.curFile.reset();
    return false;
  }
  std::string text;
  if (w.off < stat->Size) {
    text = std::move(w.partial);
    std::size_t held = text.size();
    if (!ReadRest(file, w.off, text)) {  // tried again on the next tick from the same offset
      w.partial = std::move(text);
      w.curFile.reset();
      return false;
    }
    w.off += static_cast<int64_t>(text.size() - held);
    w.lastAct = stat->ModTime;
  } else if (finished) {
    text = std::move(w.partial);
  } else {
    return false;
  }
  w.partial.clear();
  if (!finished && !text.empty() && text.back() != '\n') {
    std::size_t lf = text.rfind('\n');
    std::size_t keep = lf == std::string::npos ? 0 : lf + 1;
    w.partial = text.substr(keep);
    text.resize(keep);
  }
  return !text.empty() && applyLocked(*w.S, text);
}

// Hands one snapshot's content to its apply step under the lock; true when taken (for
// "Status.json": when applied). *changed tells whether it changed something.
bool takeSnapshot(Watcher& w, std::string_view name, std::string_view content, base::Time mod,
                  bool initial, bool& changed) {
  State& s = *w.S;
  std::lock_guard lock(s.Mu);
  if (name == "Status.json") {
    if (initial && !mod.After(w.Now().Add(-kStaleStatus))) return true;  // an earlier session's
    if (!jsonOK(content)) return false;
    changed = ApplyStatus(s, content);
    return true;
  }
  bool taken = false;
  if (name == "NavRoute.json") {
    if (content.find("\"NavRouteClear\"") != std::string_view::npos) {
      s.Route.clear();
      ++s.Version;
      taken = true;
    } else {
      taken = ApplyNavRoute(s, content);
    }
  } else if (name == "Market.json") {
    taken = ApplyMarket(s, content);
  } else if (name == "Cargo.json") {
    taken = ApplyCargo(s, content);
  } else if (name == "ShipLocker.json") {
    taken = ApplyShipLocker(s, content);
  } else if (name == "Backpack.json") {
    taken = ApplyBackpack(s, content);
  }
  changed = taken;
  return taken;
}

}  // namespace

Watcher NewWatcher(std::string dir, State& s) {
  Watcher w;
  w.Dir = std::move(dir);
  w.S = &s;
  return w;
}

bool jsonOK(std::string_view text) {
  std::string_view t = trimmed(skipPadding(text));
  return t.size() >= 2 && t.front() == '{' && t.back() == '}';
}

ReplayRead Watcher::Bootstrap(const ReplayProgress& progress) {
  std::vector<JournalFile> journals = ListJournals(Dir, starts, FilesToKeepOpen());
  ReplayRead got{.listed = journals.size()};
  {
    std::lock_guard lock(S->Mu);
    std::string content;  // one buffer for every journal
    lockerBatch lockers;  // the whole replay is one batch
    for (std::size_t i = 0; i < journals.size(); ++i) {
      if (progress) progress(i, journals.size());
      std::shared_ptr<GameFile> opened = std::move(journals[i].opened);
      if (!(opened ? ReadWhole(*opened, content) : ReadWhole(journals[i].path, content))) continue;
      ++got.read;
      got.bytes += content.size();
      std::string_view text = content;
      if (i + 1 == journals.size()) {
        // The newest journal is followed from here on; an unfinished last line is left
        // for the first tick.
        cur = journals[i].path;
        curStart = journals[i].start;
        curFile.reset();
        std::size_t lf = text.rfind('\n');
        if (lf != std::string_view::npos && lf + 1 != text.size()) text = text.substr(0, lf + 1);
        off = static_cast<int64_t>(text.size());
        partial.clear();
      }
      applyAll(*S, text, lockers);
      keepLockers(lockers);  // the buffer is read into again
    }
    settleLockers(*S, lockers);
    if (progress) progress(journals.size(), journals.size());
  }
  pollFiles(true);
  if (!cur.empty()) {
    if (std::optional<base::Time> mod = ModTime(cur)) lastAct = *mod;
  }
  return got;
}

const std::vector<JournalFile>& Watcher::journalList() {
  std::optional<base::Time> mod = ModTime(Dir);
  base::Time now = base::Now();
  if (!sameListing(mod, listedMod, listedAt)) {
    listed = ListJournals(Dir, starts);
    listedMod = mod;
    listedAt = now;
  }
  return listed;
}

bool Watcher::Poll() {
  const std::vector<JournalFile>& journals = journalList();
  bool journal = false;
  // Only a journal written after the one followed replaces it: a newest journal that
  // was deleted or moved away must not make an older one be read again.
  if (!journals.empty() && journals.back().path != cur && newerThanFollowed(journals, *this)) {
    if (!cur.empty()) journal = readCurrent(*this, true);  // the lines written before the switch
    cur = journals.back().path;
    curStart = journals.back().start;
    curFile.reset();
    off = 0;
    partial.clear();
  }
  if (!cur.empty()) journal = readCurrent(*this, false) || journal;
  bool snapshots = pollFiles(false);
  return journal || snapshots;
}

bool Watcher::pollFiles(bool initial) {
  bool result = false;
  for (std::string_view name : kSnapshots) {
    std::string path = JoinPath(Dir, std::string(name));
    std::optional<base::Time> mod = ModTime(path);
    if (!mod) continue;
    if (!initial) {
      auto it = mods.find(name);
      if (it != mods.end() && it->second == *mod) continue;
    }
    std::string content;
    if (!ReadWhole(path, content) || trimmed(content).empty()) continue;  // read again next tick
    bool changed = false;
    if (takeSnapshot(*this, name, content, *mod, initial, changed)) {
      mods.insert_or_assign(std::string(name), *mod);
    }
    result = result || changed;
  }
  return result;
}

bool Watcher::Live() {
  {
    std::lock_guard lock(S->Mu);
    if (!S->Running) return false;
  }
  base::Time now = Now();
  return statusRecent(Dir, now) || now.Sub(lastAct) < kLiveJournal;
}

bool Watcher::FilesShowGame() {
  base::Time now = Now();
  if (statusRecent(Dir, now)) return true;
  std::optional<base::Time> mod = ModTime(Dir);
  if (!sameListing(mod, shownMod, shownAt)) {
    shownNewest = newestByName(Dir);
    shownMod = mod;
    shownAt = base::Now();
  }
  if (shownNewest.empty()) return false;
  std::optional<base::Time> written = ModTime(shownNewest);
  return written && now.Sub(*written) < kLiveJournal;
}

}  // namespace ostrevane::ed
