#pragma once
// Whole-file reads and writes. Files the program owns are written whole: to a
// ".tmp" file beside the target first, then renamed over it.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ostrevane::base {

// The whole file; an error text when it cannot be read.
[[nodiscard]] std::expected<std::string, std::string> ReadFile(const std::filesystem::path& path);

// Writes data to path + ".tmp" and renames it over path. Returns false (and leaves
// any previous file untouched) when the write or the rename fails.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data);

// Opens path for appending (creating it), writes data in one write and closes it.
// Each call's bytes stay together, but calls at once on one file must take turns:
// under Wine each appends at the size it read, so one call's bytes can overwrite
// another's.
bool AppendToFile(const std::filesystem::path& path, std::string_view data);

// Renames from over to, replacing an existing file (on Windows as well).
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates the folder with its parents; true when it exists afterwards.
bool MakeDirs(const std::filesystem::path& dir);

// Paths from and to the program's UTF-8 text (Windows paths are UTF-16 underneath).
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// path with text appended to its last component ("vr.log" + ".old").
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);

}  // namespace ostrevane::base
