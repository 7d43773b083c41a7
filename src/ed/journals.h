#pragma once
// The journal files of the game: which files they are and in which order they
// were written.

#include <string>
#include <string_view>
#include <vector>

namespace ostrevane::ed {

// Whether a file's base name matches "Journal.*.log" (case matters).
bool IsJournalName(std::string_view name);

// The order key of a journal's base name. Old names ("Journal.210314120000.01.log",
// two-digit year) get the key of the new name of the same moment
// ("2021-03-14T120000.01.log"); keys compare as byte strings.
std::string JournalSortKey(std::string_view baseName);

// The last component of a path ('/' or, on Windows, '\\' separated).
std::string_view BaseName(std::string_view path);

// Full paths of the journals in dir, oldest first; empty when there are none or
// the folder cannot be listed.
std::vector<std::string> Journals(const std::string& dir);

}  // namespace ostrevane::ed
