#include "ed/journals.h"

#include <algorithm>
#include <unordered_set>

#include "ed/event.h"
#include "ed/gamefiles.h"
#include "ed/padding.h"

namespace ostrevane::ed {

namespace {

constexpr std::string_view kPrefix = "Journal.";
constexpr std::string_view kSuffix = ".log";

// Enough for the time stamp, which the game writes first on every line.
constexpr std::size_t kFirstLineRead = 512;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsJournalName(std::string_view name) {
  return name.size() >= kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

std::string JournalSortKey(std::string_view baseName) {
  std::string_view r = baseName;
  if (r.starts_with(kPrefix)) r.remove_prefix(kPrefix.size());
  if (r.size() > 12 && r[4] != '-' && isDigit(r[0])) {
    std::string key = "20";
    key.append(r.substr(0, 2)).append("-").append(r.substr(2, 2)).append("-");
    key.append(r.substr(4, 2)).append("T").append(r.substr(6));
    return key;
  }
  return std::string(r);
}

std::string_view BaseName(std::string_view path) {
#ifdef _WIN32
  std::size_t slash = path.find_last_of("/\\");
#else
  std::size_t slash = path.find_last_of('/');
#endif
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool JournalAfter(const JournalFile& a, const JournalFile& b) {
  if (a.start != b.start) return a.start > b.start;
  if (a.key != b.key) return a.key > b.key;
  return a.path > b.path;  // equal keys: the order never depends on the listing
}

bool ReadJournalStart(const GameFile& journal, std::optional<base::Time>& start) {
  start.reset();
  char head[kFirstLineRead];
  std::optional<std::size_t> got = journal.ReadAt(0, head, sizeof head);
  if (!got) return false;
  std::string_view text = skipPadding(std::string_view(head, *got));
  std::size_t lf = text.find('\n');
  if (std::optional<std::string_view> stamp = rawStringField(text.substr(0, lf), "\"timestamp\"")) {
    if (std::expected<base::Time, std::string> t = base::ParseRfc3339(*stamp)) start = *t;
    return true;
  }
  // Without a time stamp: a whole first line gives none; an unfinished one may still.
  return lf != std::string_view::npos || *got == sizeof head;
}

std::vector<JournalFile> ListJournals(const std::string& dir, JournalStarts& starts,
                                      std::size_t keepOpen) {
  std::vector<JournalFile> journals;  // start: the first line's time, zero for none
  std::size_t remembered = 0;
  std::size_t kept = 0;
  for (std::string& name : ListFolder(dir)) {
    if (!IsJournalName(name)) continue;
    std::string path = JoinPath(dir, name);
    std::optional<base::Time> start;
    std::shared_ptr<GameFile> opened;
    if (auto known = starts.find(name); known != starts.end()) {
      start = known->second;
      ++remembered;
    } else if (std::optional<GameFile> file = GameFile::Open(path); file && ReadJournalStart(*file, start)) {
      starts.emplace(name, start);
      ++remembered;
      if (kept < keepOpen) {
        opened = std::make_shared<GameFile>(std::move(*file));
        ++kept;
      }
    }
    journals.push_back({std::move(path), JournalSortKey(name), start.value_or(base::Time()), std::move(opened)});
  }
  if (starts.size() > remembered) {  // journals that went: one made again under the name is read again
    std::unordered_set<std::string_view> listed;
    for (const JournalFile& j : journals) listed.insert(BaseName(j.path));
    std::erase_if(starts, [&](const auto& entry) { return !listed.contains(entry.first); });
  }

  // Name order first, so that a journal without a start takes the one before it by name.
  std::sort(journals.begin(), journals.end(), [](const JournalFile& a, const JournalFile& b) {
    return a.key != b.key ? a.key < b.key : a.path < b.path;
  });
  base::Time carried;
  for (JournalFile& j : journals) {
    if (j.start.IsZero()) j.start = carried;
    carried = j.start;
  }
  // Where the clock never ran back that is the order already.
  const auto written = [](const JournalFile& a, const JournalFile& b) { return a.start < b.start; };
  if (!std::is_sorted(journals.begin(), journals.end(), written)) {
    std::stable_sort(journals.begin(), journals.end(), written);
  }
  return journals;
}

std::vector<std::string> Journals(const std::string& dir) {
  JournalStarts starts;
  std::vector<std::string> paths;
  for (JournalFile& j : ListJournals(dir, starts)) paths.push_back(std::move(j.path));
  return paths;
}

}  // namespace ostrevane::ed
