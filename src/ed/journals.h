#pragma once
// The journal files of the game: which files they are and in which order they
// were written.
//
// The game names a journal by the local time at which it began, but stamps every line
// with UTC. Where the local clock ran back (the night the clocks go back, a flight
// west, a clock set back) a newer journal can have the smaller name, so journals are
// ordered by the time stamp of their first line (the "Fileheader"), and by name only
// where that time says nothing.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/time.h"

namespace ostrevane::ed {

class GameFile;

// Whether a file's base name matches "Journal.*.log" (case matters).
bool IsJournalName(std::string_view name);

// The order key of a journal's base name. Old names ("Journal.210314120000.01.log",
// two-digit year) get the key of the new name of the same moment
// ("2021-03-14T120000.01.log"); keys compare as byte strings.
std::string JournalSortKey(std::string_view baseName);

// The last component of a path ('/' or, on Windows, '\\' separated).
std::string_view BaseName(std::string_view path);

// One journal of a folder, placed in journal order.
struct JournalFile {
  std::string path;
  std::string key;   // JournalSortKey of its name
  base::Time start;  // UTC time stamp of its first line; for a journal whose first line
                     // gives none, the start of the journal before it by name (zero for
                     // the first)
  // The file, still open from reading its first line when the listing was asked to keep
  // it: whoever reads every journal next opens each once.
  std::shared_ptr<GameFile> opened;
};

// Whether journal a was written after journal b: the later start, and between equal
// starts (the parts of one session) the later name.
bool JournalAfter(const JournalFile& a, const JournalFile& b);

// The time stamps of journals' first lines by base name, remembered so that each file is
// read once: nullopt for a first line that gives no time. A journal whose first line
// could not be read yet (a file the game has only just made) has no entry and is read
// again at the next listing.
using JournalStarts = std::unordered_map<std::string, std::optional<base::Time>>;

// Reads the time stamp of the journal's first line into start (nullopt when the line
// gives none); false when the file cannot be read or its first line is not there yet.
bool ReadJournalStart(const GameFile& journal, std::optional<base::Time>& start);

// The journals of dir, oldest first, in journal order. First lines not in starts are
// read and remembered there; entries of files no longer listed are dropped. Up to
// keepOpen of the files opened for that stay open in their JournalFile.
std::vector<JournalFile> ListJournals(const std::string& dir, JournalStarts& starts,
                                      std::size_t keepOpen = 0);

// Full paths of the journals in dir, oldest first; empty when there are none or the
// folder cannot be listed.
std::vector<std::string> Journals(const std::string& dir);

}  // namespace ostrevane::ed
